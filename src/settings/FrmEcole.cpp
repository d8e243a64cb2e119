/*
 * Edits the school's identity, twelve text settings, and its logo. Field maps the twelve fields
 * one to one onto settings 1 to 12, so loading and saving are loops over an index; FieldText and
 * SetFieldText hide that the tenth field is an editable combo box of civilities. Each show by the
 * program reloads the fields and the logo and locks the form. Edit unlocks it, and Save writes the
 * settings and any newly chosen logo in one transaction, then reloads the fields from what was
 * stored.
 */
#include "settings/FrmEcole.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Parametres.h"
#include "model/TypesLibrarie.h"
#include "widgets/ItemListWidgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int FamilleCivilite = 6;
// The fields hold settings 1 to FieldCount, in this order.
constexpr int FieldCount = 12;
// The logo preview is a square of this side in pixels, and each picture is scaled to fit inside
// it.
constexpr int LogoSide = 160;

QLineEdit* Edit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}
}  // namespace

TFrmEcole::TFrmEcole(QWidget* parent)
    : TFrmEcole(*Parametres, GlobalParams.TypesLibrarie, parent)
{
}

TFrmEcole::TFrmEcole(TParametres& parametres, const TTypesLibrarie* types, QWidget* parent)
    : TOrvoForm(parent)
    , FParametres(parametres)
    , FTypes(types)
{
    setObjectName(QStringLiteral("FrmEcole"));
    setWindowTitle(QStringLiteral("Informations relatives à l'établissement scolaire"));
    DeclareMessages({WM_ORVO_EDIT, WM_ORVO_SAVE});

    grpDetail = new QGroupBox(QStringLiteral("Détails"), this);
    grpDetail->setObjectName(QStringLiteral("grpDetail"));
    grpDetail->setMinimumWidth(420);
    edNomEcoleOfficiel = Edit(QStringLiteral("edNomEcoleOfficiel"), grpDetail);
    edAdresse = Edit(QStringLiteral("edAdresse"), grpDetail);
    edNumero = Edit(QStringLiteral("edNumero"), grpDetail);
    edBoite = Edit(QStringLiteral("edBoite"), grpDetail);
    edCP = Edit(QStringLiteral("edCP"), grpDetail);
    edLocalite = Edit(QStringLiteral("edLocalite"), grpDetail);
    edTelephone = Edit(QStringLiteral("edTelephone"), grpDetail);
    edFax = Edit(QStringLiteral("edFax"), grpDetail);
    edEmail = Edit(QStringLiteral("edEmail"), grpDetail);
    edTitreDir = new QComboBox(grpDetail);
    edTitreDir->setObjectName(QStringLiteral("edTitreDir"));
    // A civility of the list, or any title typed.
    edTitreDir->setEditable(true);
    // NoInsert keeps a typed title out of the list, but the title is still read back through
    // currentText.
    edTitreDir->setInsertPolicy(QComboBox::NoInsert);
    edNomDir = Edit(QStringLiteral("edNomDir"), grpDetail);
    edPrenomDir = Edit(QStringLiteral("edPrenomDir"), grpDetail);

    auto* form = new QFormLayout(grpDetail);
    form->addRow(QStringLiteral("Dénomination:"), edNomEcoleOfficiel);
    form->addRow(QStringLiteral("Adresse:"), edAdresse);
    form->addRow(QStringLiteral("Numéro:"), edNumero);
    form->addRow(QStringLiteral("Boîte:"), edBoite);
    form->addRow(QStringLiteral("Code Postal:"), edCP);
    form->addRow(QStringLiteral("Localité:"), edLocalite);
    form->addRow(QStringLiteral("Téléphone:"), edTelephone);
    form->addRow(QStringLiteral("Fax:"), edFax);
    form->addRow(QStringLiteral("Email:"), edEmail);
    form->addRow(QStringLiteral("Direction:"), edTitreDir);
    form->addRow(QStringLiteral("Nom:"), edNomDir);
    form->addRow(QStringLiteral("Prénom:"), edPrenomDir);

    grpLogo = new QGroupBox(QStringLiteral("Logo"), this);
    grpLogo->setObjectName(QStringLiteral("grpLogo"));
    Image1 = new QLabel(grpLogo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(LogoSide, LogoSide);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    btnEtape1 = new QPushButton(QStringLiteral("Sélectionner une image"), grpLogo);
    btnEtape1->setObjectName(QStringLiteral("btnEtape1"));
    auto* logo = new QVBoxLayout(grpLogo);
    logo->addWidget(Image1, 0, Qt::AlignHCenter);
    logo->addWidget(btnEtape1);
    connect(btnEtape1, &QPushButton::clicked, this, &TFrmEcole::btnEtape1Click);

    auto* column = new QVBoxLayout;
    column->addWidget(grpLogo);
    column->addStretch();
    auto* details = new QVBoxLayout;
    details->addWidget(grpDetail);
    details->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(details);
    layout->addLayout(column);
    layout->addStretch();
    // A new form opens read-only; only the Edit message enables the groups.
    SetEditing(false);
}

QString TFrmEcole::NotAPicture(const QString& path)
{
    // The message quotes only the file name, not its folder.
    return QStringLiteral("Le fichier \u00AB %1 \u00BB n'est pas une image : le logo n'a pas été changé.")
        .arg(QFileInfo(path).fileName());
}

void TFrmEcole::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    TOrvoForm::showEvent(event);
}

void TFrmEcole::FormShow()
{
    // A logo that was chosen but not saved before this show is dropped. The stored logo is
    // reloaded, and Save writes a logo only once a new one is picked.
    FLogoChosen = false;
    TItemList civilites;
    if (FTypes)
        FTypes->FillFamily(FamilleCivilite, civilites);
    FillComboBox(edTitreDir, civilites);
    // The civility list is filled before the texts are set, and the title goes in as edit text.
    // The stored title therefore shows even when it is not one of the listed civilities.
    for (int index = 0; index < FieldCount; ++index)
        SetFieldText(index, FParametres.Find(index + 1)->VALEUR);
    FLogo = FParametres.LoadLogo();
    ShowLogo();
    SetEditing(false);
}

void TFrmEcole::btnEtape1Click()
{
    FileDialogOptions options;
    options.filter = QStringLiteral("*.bmp (*.bmp)");
    options.defaultSuffix = QStringLiteral("bmp");
    // An empty path means the dialog was cancelled, and nothing changes.
    const QString path = Dialogs().openFileName(options);
    if (path.isEmpty())
        return;
    // Refused here, so that a save never writes it; what was typed stays.
    const QImage picture(path);
    if (picture.isNull()) {
        ShowInformation(NotAPicture(path));
        return;
    }
    FLogo = picture;
    FLogoChosen = true;
    ShowLogo();
}

void TFrmEcole::WMEdit()
{
    SetEditing(true);
    edNomEcoleOfficiel->setFocus();
}

void TFrmEcole::WMSave()
{
    // The groups are enabled only while editing, so a Save message outside Edit writes nothing.
    if (!grpDetail->isEnabled())
        return;
    TDataModule1& dm = FParametres.DataModule();
    dm.BeginTransaction();
    try {
        for (int index = 0; index < FieldCount; ++index)
            FParametres.SetValue(index + 1, FieldText(index).trimmed());
        FParametres.Save();
        if (FLogoChosen)
            FParametres.SaveLogo(FLogo);
        dm.Commit();
    } catch (...) {
        // On any failure the transaction is undone if it is still open, and the error goes on to
        // the caller. The form stays in edit mode, keeping the typed text and the chosen logo.
        if (dm.InTransaction())
            dm.Rollback();
        throw;
    }
    FLogoChosen = false;
    // The fields are read back from the parameters, so they show what the parameters hold after
    // saving, trimmed text included.
    for (int index = 0; index < FieldCount; ++index)
        SetFieldText(index, FParametres.Find(index + 1)->VALEUR);
    SetEditing(false);
}

void TFrmEcole::SetEditing(bool editing)
{
    grpDetail->setEnabled(editing);
    grpLogo->setEnabled(editing);
}

void TFrmEcole::ShowLogo()
{
    // A null image empties the preview. Any other image is scaled with its proportions kept, so a
    // 320×160 picture shows as 160×80.
    if (FLogo.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(
        QPixmap::fromImage(FLogo.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QWidget* TFrmEcole::Field(int index) const
{
    // The order here must match settings 1 to 12. The index must be 0 to FieldCount - 1, because
    // nothing checks it.
    QWidget* const fields[FieldCount] = {edNomEcoleOfficiel, edAdresse, edNumero, edBoite, edCP, edLocalite,
        edTelephone, edFax, edEmail, edTitreDir, edNomDir, edPrenomDir};
    return fields[index];
}

QString TFrmEcole::FieldText(int index) const
{
    // The tenth field, the title, is a combo box; every other field is a line edit.
    if (const auto* combo = qobject_cast<const QComboBox*>(Field(index)))
        return combo->currentText();
    return static_cast<const QLineEdit*>(Field(index))->text();
}

void TFrmEcole::SetFieldText(int index, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(Field(index)))
        combo->setEditText(text);
    else
        static_cast<QLineEdit*>(Field(index))->setText(text);
}
