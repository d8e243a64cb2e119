#pragma once

#include "settings/SettingsGridPage.h"

class QComboBox;
class QLineEdit;

// "Gestion des Classes": the classes of the class table (the shared
// GlobalParams.MetaClasses), each with its code, study year and teaching
// type. A code is stored as typed; a study year that is not a number is
// stored as 0; the teaching type is stored as the order of the chosen entry
// of the teaching types' coded list.
class TFrmClasse2 : public TSettingsGridPage {
    Q_OBJECT
public:
    explicit TFrmClasse2(QWidget* parent = nullptr);

    QLineEdit* edCodeClasse = nullptr;
    QComboBox* cmbAnnee = nullptr;
    QComboBox* cmbTypeEnseignement = nullptr;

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
