#pragma once

#include "settings/SettingsGridPage.h"

class QComboBox;
class QLineEdit;

// "Gestion des Grilles - Options": the grids (options) of the classes (the
// shared GlobalParams.Grilles), each with its class, code and description.
// A grid needs a class chosen from the class list and a code that is not
// blank; codes and description are stored as typed.
class TFrmGrille2 : public TSettingsGridPage {
    Q_OBJECT
public:
    explicit TFrmGrille2(QWidget* parent = nullptr);

    QComboBox* cmbClasse = nullptr;
    QLineEdit* edCodeGrille = nullptr;
    QLineEdit* edDescription = nullptr;

protected:
    TDistributor& Collection() const override;
    QStringList RowTexts(const TBaseObject* record) const override;
    void FillChoices() override;
    void ShowRecord(const TBaseObject* record) override;
    void ClearDetails() override;
    QWidget* FirstField() const override;
    bool CanSave() const override;
    TBaseObject* CreateRecord() const override;
    void StoreDetails(TBaseObject* record) override;
};
