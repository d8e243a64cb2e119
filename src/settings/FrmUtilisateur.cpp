/*
 * Fills the hooks of TSettingsGridPage for the user accounts held in AllUtilisateurs: one grid
 * column with the codes, and a details group with the code and a masked password field. The
 * password field is cleared at every display and after every store, so a typed password is used
 * once and a stored one never appears. MayStore and MayDelete refuse to rename or delete the
 * account of the session, and Saved warns after a new account was stored with no password.
 */
#include "settings/FrmUtilisateur.h"

#include "core/Dialogs.h"
#include "model/Utilisateurs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
constexpr int MaxCodeUtilisateur = 50;  // UTILISATEUR.CODE_UTILISATEUR

// Unchecked cast: every record here comes from AllUtilisateurs or from CreateRecord.
const TUtilisateur* AsUtilisateur(const TBaseObject* record)
{
    return static_cast<const TUtilisateur*>(record);
}

// Whether the record is the account of the session.
bool IsSessionAccount(const TBaseObject* record)
{
    // False when there is no session account. Otherwise the record matches the session account by
    // identity, or by an equal id when that id is zero or more.
    return LoggedUtilisateur && record
        && (record == LoggedUtilisateur || (record->Id >= 0 && record->Id == LoggedUtilisateur->Id));
}
}  // namespace

TFrmUtilisateur::TFrmUtilisateur(QWidget* parent)
    : TSettingsGridPage(parent, QStringLiteral("FrmUtilisateur"), QStringLiteral("Gestion des Utilisateurs"),
        {QStringLiteral("Code Utilisateur")}, {160})
{
    edCodeUtilisateur = new QLineEdit(grpDetail);
    edCodeUtilisateur->setObjectName(QStringLiteral("edCodeUtilisateur"));
    edCodeUtilisateur->setMaxLength(MaxCodeUtilisateur);
    edMotdePasse = new QLineEdit(grpDetail);
    edMotdePasse->setObjectName(QStringLiteral("edMotdePasse"));
    edMotdePasse->setEchoMode(QLineEdit::Password);
    edMotdePasse->setToolTip(QStringLiteral("Un mot de passe tapé ici remplace celui du compte ; "
                                            "laissé vide, le mot de passe actuel est gardé."));
    DetailLayout()->addRow(QStringLiteral("Code Utilisateur:"), edCodeUtilisateur);
    DetailLayout()->addRow(QStringLiteral("Mot de passe:"), edMotdePasse);
}

QString TFrmUtilisateur::OwnAccountDeletion()
{
    return QStringLiteral("Vous ne pouvez pas supprimer le compte avec lequel vous êtes connecté.");
}

QString TFrmUtilisateur::OwnCodeChange()
{
    return QStringLiteral("Vous ne pouvez pas modifier le code du compte avec lequel vous êtes connecté.");
}

QString TFrmUtilisateur::NoPassword(const QString& code)
{
    return QStringLiteral("L'utilisateur \u00AB %1 \u00BB a été enregistré sans mot de passe : il ne pourra "
                          "se connecter qu'après en avoir reçu un.")
        .arg(code);
}

TDistributor& TFrmUtilisateur::Collection() const
{
    return *AllUtilisateurs;
}

QStringList TFrmUtilisateur::RowTexts(const TBaseObject* record) const
{
    return {AsUtilisateur(record)->CODE_UTILISATEUR};
}

void TFrmUtilisateur::ShowRecord(const TBaseObject* record)
{
    edCodeUtilisateur->setText(AsUtilisateur(record)->CODE_UTILISATEUR);
    // The stored password is never displayed.
    edMotdePasse->clear();
}

void TFrmUtilisateur::ClearDetails()
{
    edCodeUtilisateur->clear();
    edMotdePasse->clear();
}

QWidget* TFrmUtilisateur::FirstField() const
{
    return edCodeUtilisateur;
}

bool TFrmUtilisateur::CanSave() const
{
    // A code made only of spaces counts as blank, so the base page stores nothing.
    return !edCodeUtilisateur->text().trimmed().isEmpty();
}

TBaseObject* TFrmUtilisateur::CreateRecord() const
{
    return new TUtilisateur;
}

bool TFrmUtilisateur::MayStore(const TBaseObject* record) const
{
    // The session would lose its account, and the administrator his role.
    if (IsSessionAccount(record) && edCodeUtilisateur->text() != AsUtilisateur(record)->CODE_UTILISATEUR) {
        ShowInformation(OwnCodeChange());
        return false;
    }
    return true;
}

void TFrmUtilisateur::StoreDetails(TBaseObject* record)
{
    auto* user = static_cast<TUtilisateur*>(record);
    user->CODE_UTILISATEUR = edCodeUtilisateur->text();
    // An empty field keeps the stored password.
    if (!edMotdePasse->text().isEmpty())
        user->SetPassword(edMotdePasse->text());
    edMotdePasse->clear();
}

void TFrmUtilisateur::AddRecord(TBaseObject* record)
{
    // Replaces the base page's AddOrTouch with the collection's Add.
    AllUtilisateurs->Add(static_cast<TUtilisateur*>(record));
}

bool TFrmUtilisateur::MayDelete(const TBaseObject* record) const
{
    if (IsSessionAccount(record)) {
        ShowInformation(OwnAccountDeletion());
        return false;
    }
    return true;
}

void TFrmUtilisateur::Saved(const TBaseObject* record, bool created)
{
    const TUtilisateur* user = AsUtilisateur(record);
    // Runs only after a successful save, and only for a new account whose password is empty.
    if (created && user->MOT_DE_PASSE.isEmpty())
        ShowInformation(NoPassword(user->CODE_UTILISATEUR));
}
