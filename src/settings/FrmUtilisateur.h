#pragma once

#include "settings/SettingsGridPage.h"

class QLineEdit;
class TUtilisateur;

// "Gestion des Utilisateurs": the administrative accounts (the shared
// AllUtilisateurs), the administrator's too. No password is ever shown: the
// password field stays empty and masked; a password typed there becomes the
// account's new one (stored as its hash), an empty field keeps the stored
// one. A new account saved without a password is stored so and cannot log
// in until it gets one, which the page says. The account of the session can
// be neither deleted nor renamed here.
class TFrmUtilisateur : public TSettingsGridPage {
    Q_OBJECT
public:
    explicit TFrmUtilisateur(QWidget* parent = nullptr);

    QLineEdit* edCodeUtilisateur = nullptr;
    QLineEdit* edMotdePasse = nullptr;

    static QString OwnAccountDeletion();
    static QString OwnCodeChange();
    static QString NoPassword(const QString& code);

protected:
    TDistributor& Collection() const override;
    QStringList RowTexts(const TBaseObject* record) const override;
    void ShowRecord(const TBaseObject* record) override;
    void ClearDetails() override;
    QWidget* FirstField() const override;
    bool CanSave() const override;
    TBaseObject* CreateRecord() const override;
    bool MayStore(const TBaseObject* record) const override;
    void StoreDetails(TBaseObject* record) override;
    void AddRecord(TBaseObject* record) override;
    bool MayDelete(const TBaseObject* record) const override;
    void Saved(const TBaseObject* record, bool created) override;
};
