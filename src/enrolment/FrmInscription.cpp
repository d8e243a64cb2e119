/*
 * Drives the enrolment wizard page, whose menu chooses between deleting the current pupil,
 * enrolling a new one, modifying the current one, passing pupils on, or closing the year. The
 * Next, Start, Last and Finish handlers move between the step pages. FormShow runs on the first
 * showing and fills the combos and document boxes from the global lists. SetField or
 * SetDefaultField then loads the steps, and FShownValues records what SetField showed, so
 * untouched dates are kept and a reread after a concurrent change can keep the user's edits. Each
 * step is judged by refusedField when it is left and again at the finish, which writes through
 * WriteInscription, selects the pupil and previews the checked documents.
 */
#include "enrolment/FrmInscription.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "enrolment/ComboChoice.h"
#include "enrolment/InscriptionDocuments.h"
#include "enrolment/InscriptionFields.h"
#include "enrolment/PassageClasse.h"
#include "model/Adresses.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Globals.h"
#include "model/Grilles.h"
#include "model/Localites.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"
#include "widgets/ControlHelpers.h"
#include "widgets/WizardFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QThread>

namespace {

// Coded-list families of the combos.
constexpr int FamilleSexe = 1;
constexpr int FamilleReligion = 2;
constexpr int FamilleLangue = 3;
constexpr int FamilleTitre = 4;
constexpr int FamilleQualite = 5;
// The module of the templates offered at the end of an enrolment.
constexpr int ModuleInscription = 1;

// A German course-language combo shows the item of the stored code, or
// none (an empty code is the blank item's only when the user chooses it).
void chooseGermanCode(QComboBox* combo, const QString& code)
{
    // Signals are blocked so that showing the stored code reaches no slot connected to the combo's
    // index change.
    const QSignalBlocker quiet(combo);
    // findData answers -1 when no item holds the code, so an unknown stored code also leaves no
    // item chosen. germanCode then writes the stored code back unchanged.
    combo->setCurrentIndex(code.isEmpty() ? -1 : combo->findData(code));
}

// The plausible birth dates of a pupil: from 1900 to today.
constexpr int FirstBirthYear = 1900;

// The static cast requires every object held by the combo to be a TTypeItem; when no object
// matches, the outcome is whatever ChooseComboObject does.
void chooseCode(QComboBox* combo, const QString& code)
{
    ChooseComboObject(combo,
        [&code](const TBaseObject* object) { return static_cast<const TTypeItem*>(object)->CODE == code; });
}

// Same as chooseCode for combos filled with the country list, matched on PAYS_CODE.
void chooseCountry(QComboBox* combo, const QString& code)
{
    ChooseComboObject(combo,
        [&code](const TBaseObject* object) { return static_cast<const TPays*>(object)->PAYS_CODE == code; });
}

void setComboText(QComboBox* combo, const QString& text)
{
    // findText answers -1 for a text that is not listed, which clears the choice.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    // setEditText still shows the text in an editable combo, so a class or grid code absent from
    // the list stays visible.
    combo->setEditText(text);
}

}  // namespace

// Builds the pages and starts on the menu with the steps enabled and the passage page disabled.
// activePageChanged is called once by hand so that Start and Last are hidden on the menu from the
// outset.
TFrmInscription::TFrmInscription(QWidget* parent)
    : TOrvoForm(parent)
    , Pause([](int milliseconds) {
        // Pending events other than user input are processed, so the red flash is painted before
        // the thread sleeps, and clicks wait in the queue rather than being handled mid-flash.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    })
    , PrintDocuments([this](const QList<const TDocument*>& documents, TEleve* eleve) {
        // The default preview; tests can replace PrintDocuments with their own function.
        PreviewInscriptionDocuments(documents, eleve, this);
    })
{
    setObjectName(QStringLiteral("FrmInscription"));
    // With WA_DeleteOnClose the close() in closePage frees the form, so nothing may touch its
    // members after closePage returns.
    setAttribute(Qt::WA_DeleteOnClose);
    // Subscribes to the pupil-changed message, which WMEleveChanged handles.
    DeclareMessages({WM_ORVO_ELEVE_CHANGED});
    TranslateWhenShown();
    buildPages();
    KWizard1->SetActivePage(wpMenu);
    placePassage(false);
    activePageChanged(wpMenu);
}

TFrmInscription::~TFrmInscription() = default;

void TFrmInscription::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // FormShow runs on the first show only; later shows keep the lists already filled.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFrmInscription::FormShow()
{
    FShown = true;
    // A failure to fill the lists is shown but does not stop the page: the menu still works with
    // whatever lists were filled.
    try {
        fillLists();
    } catch (const EOrvoError& error) {
        ShowInformation(error.message());
    }
    // The second and third guardians start collapsed, and the third stays hidden until the second
    // is checked (see cbResponsable2PropertiesChange).
    gbResponsable2->SetExpanded(false);
    gbResponsable3->SetExpanded(false);
    gbResponsable3->setVisible(false);
    KWizard1->SetActivePage(wpMenu);
    enableMenuChoices();
    const int current = GlobalParams.AnneeScolaire;
    // Appends the span of the next school year: with AnneeScolaire n the radio text gains " (n+1 -
    // n+2)".
    rbInscriptionNextYear->setText(rbInscriptionNextYear->text() + QStringLiteral(" (")
        + QString::number(current + 1) + QStringLiteral(" - ") + QString::number(current + 2)
        + QLatin1Char(')'));
    if (CurrentEcole) {
        rbCloture->setText(rbCloture->text() + QLatin1Char(' ') + CurrentEcole->SchoolYearLabel());
        try {
            // Prepares the passage for the school displayed now; activePageChanged prepares it
            // again if another school is displayed when that page opens.
            PassageClasse->Prepare(CurrentEcole, CurrentEcole->DataModule());
        } catch (const EOrvoError& error) {
            ShowInformation(error.message());
        }
    }
}

void TFrmInscription::fillLists()
{
    // A fresh TLocalites is built from the displayed school's data module. Without a school
    // FLocalites keeps any earlier one (null on the first fill), and the code and name lists are
    // left as they were.
    if (CurrentEcole)
        FLocalites = std::make_unique<TLocalites>(CurrentEcole->DataModule());
    FLists.AllLocalites = FLocalites.get();
    if (FLocalites) {
        FLocalites->FillCodes(FLists.Codes);
        FLocalites->FillNames(FLists.Localites);
    }
    if (GlobalParams.Pays) {
        // The nationality and birth-country combos share the one country list.
        GlobalParams.Pays->FillList(FLists.Pays);
        for (QComboBox* combo : {edNationalite, cbPaysNais})
            FillComboBox(combo, FLists.Pays);
    }
    if (const TTypesLibrarie* types = GlobalParams.TypesLibrarie) {
        TItemList list;
        types->FillFamily(FamilleSexe, list);
        FillComboBox(cmbSexe, list);
        types->FillFamily(FamilleLangue, list);
        // The three course-language combos share the language family.
        for (QComboBox* combo : {cmbLangue1, cmbLangue2, cmbLangue3})
            FillComboBox(combo, list);
        types->FillFamily(FamilleReligion, list);
        FillComboBox(cmbReligion, list);
        // Titles and qualities go into FLists rather than into a combo here: the guardian boxes
        // receive them through SetLists below.
        types->FillFamily(FamilleTitre, FLists.Titres);
        types->FillFamily(FamilleQualite, FLists.Qualites);
    }
    // SetLists runs after every FLists member is filled, so each guardian box sees the complete
    // lists.
    for (TResponsableEdit* box : {gbDomicile, gbResponsable2, gbResponsable3})
        box->SetLists(FLists);
    if (GlobalParams.MetaClasses) {
        TItemList classes;
        GlobalParams.MetaClasses->FillList(classes);
        // Signals are blocked while the class combo is refilled, so its index changes reach no
        // connected slot.
        const QSignalBlocker quiet(cmbClasse);
        FillComboBox(cmbClasse, classes);
    }
    buildDocumentBoxes();
}

// Rebuilds one check box per template of the enrolment module, stacked in the scroll area.
// DocumentBoxes and FDocuments stay parallel by index, and the finish relies on this to map a
// checked box to its template.
void TFrmInscription::buildDocumentBoxes()
{
    // Earlier boxes are freed so that a refill does not stack new boxes over the old ones.
    qDeleteAll(DocumentBoxes);
    DocumentBoxes.clear();
    FDocuments.clear();
    // Without a document list there are no boxes, and the finish prints nothing.
    if (!GlobalParams.Documents)
        return;
    TItemList documents;
    GlobalParams.Documents->FillByType(ModuleInscription, documents);
    QWidget* content = sbDocument->widget();
    QFont font(QStringLiteral("Tahoma"));
    int bottom = 0;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        auto* box = new QCheckBox(documents.at(i).Text, content);
        box->setObjectName(QStringLiteral("cbDocument%1").arg(i));
        box->setProperty("tag", static_cast<int>(i));
        box->setFont(font);
        const int height = box->sizeHint().height();
        // Each box sits 7 pixels below the one before it. With a hint height of 20, box i lies at
        // y = 10 + 27·i, so the third box (i = 2) starts at 64.
        box->setGeometry(20, static_cast<int>(i) * (height + 7) + 10, 230, height);
        bottom = box->geometry().bottom();
        DocumentBoxes.append(box);
        FDocuments.append(static_cast<const TDocument*>(documents.at(i).Object));
    }
    // The content is sized to the last box's bottom plus a 10-pixel margin so the scroll area can
    // reach it; with no documents bottom stays 0 and the content is 10 high.
    content->resize(270, bottom + 10);
}

void TFrmInscription::enableMenuChoices()
{
    // Modifying and deleting need a current pupil; the other choices stay available.
    rbModif->setEnabled(CurrentEleve != nullptr);
    rbSupprimer->setEnabled(CurrentEleve != nullptr);
}

void TFrmInscription::WMEleveChanged()
{
    // On the step pages the menu choices are left as they were.
    if (KWizard1->ActivePage() == wpMenu)
        enableMenuChoices();
}

void TFrmInscription::rbNewClick()
{
    // Forgetting the pupil and the shown values matters later: with FShownValues empty, typedDate
    // parses every date box, and with FEleve null, refusedField always judges a typed birth date.
    FEleve = nullptr;
    FShownValues.clear();
    ClearField();
}

void TFrmInscription::ClearField()
{
    // A new enrolment starts from empty pages: nothing of the previous
    // pupil's privacy, notes or documents stays either.
    for (TWizardPage* page : {wpIdentification, wpAdresse, wpEtude, wpConfidentialite, wpNotes})
        ClearControls(page);
    // The document page is not among the cleared pages, so its boxes are unchecked separately.
    btnSelectNoneClick();
}

void TFrmInscription::activePageChanged(TWizardPage* page)
{
    const bool step = page != wpMenu;
    // Start and Last are shown on every page but the menu.
    btnStart->setVisible(step);
    btnLast->setVisible(step);
    if (page == WpPassageClasse && CurrentEcole && PassageClasse->PreparedFor() != CurrentEcole) {
        // The displayed year changed since: the pupils sent now must show
        // in the tree the finish rebuilds.
        try {
            PassageClasse->Prepare(CurrentEcole, CurrentEcole->DataModule());
        } catch (const EOrvoError& error) {
            ShowInformation(error.message());
        }
    }
}

void TFrmInscription::placePassage(bool afterMenu)
{
    // The frame keeps its pages in one order: the passage page comes right
    // after the menu by leaving the steps out, and last by leaving itself
    // out of the steps' way.
    for (TWizardPage* page : {wpIdentification, wpAdresse, wpEtude, wpConfidentialite, wpNotes, wpDocument})
        page->SetPageEnabled(!afterMenu);
    // For the passage choice Next from the menu lands directly on the passage page, because all
    // six steps are disabled. For any other choice the passage page is disabled and the steps run
    // in order.
    WpPassageClasse->SetPageEnabled(afterMenu);
}

void TFrmInscription::StartButtonClick()
{
    // Jumps to whatever page the frame reports as the first enabled one.
    KWizard1->SetActivePage(KWizard1->FirstEnabledPage());
}

void TFrmInscription::LastButtonClick()
{
    // Scans backwards to the last enabled page; when no page is enabled the active page does not
    // move.
    for (int i = KWizard1->PageCount() - 1; i >= 0; --i) {
        if (KWizard1->Page(i)->IsPageEnabled()) {
            KWizard1->SetActivePage(KWizard1->Page(i));
            return;
        }
    }
}

void TFrmInscription::NextButtonClick()
{
    TWizardPage* page = KWizard1->ActivePage();
    // The menu handles its own Next. Identification and study move on only when their check
    // passes, and every other page moves on unchecked.
    if (page == wpMenu)
        wpMenuNextButtonClick();
    else if (page == wpIdentification ? wpIdentificationNextButtonClick()
            : page == wpEtude         ? wpEtudeNextButtonClick()
                                      : true)
        KWizard1->Next();
}

void TFrmInscription::wpMenuNextButtonClick()
{
    // Delete and close-year act from the menu and never enter the steps; the delete choice with no
    // current pupil does nothing and leaves the page open.
    if (rbSupprimer->isChecked()) {
        if (CurrentEleve)
            deleteInscription();
        return;
    }
    if (rbCloture->isChecked()) {
        closeYear();
        return;
    }
    // Modify loads the current pupil; every other choice, the passage included, loads the
    // defaults.
    if (rbModif->isChecked()) {
        if (!CurrentEleve)
            return;
        SetField();
    } else {
        SetDefaultField();
    }
    // A next-year enrolment displays the following year and a new enrolment brings back the
    // current one. Modify and passage leave the displayed year alone.
    if (rbInscriptionNextYear->isChecked())
        switchDisplayedYear(GlobalParams.AnneeScolaire + 1);
    else if (rbNew->isChecked())
        switchDisplayedYear(GlobalParams.AnneeScolaire);
    placePassage(rbPassageClasse->isChecked());
    KWizard1->Next();
}

bool TFrmInscription::wpIdentificationNextButtonClick()
{
    return CheckStep(wpIdentification);
}

bool TFrmInscription::wpEtudeNextButtonClick()
{
    return CheckStep(wpEtude);
}

bool TFrmInscription::CheckStep(TWizardPage* page)
{
    QString message;
    QWidget* field = refusedField(page, message);
    if (!field)
        return true;
    refuse(field, message);
    return false;
}

QWidget* TFrmInscription::refusedField(TWizardPage* page, QString& message) const
{
    message.clear();
    // Mandatory fields are judged first. The birth-date range is judged only after them, on the
    // identification page, and only for a non-blank date.
    if (QWidget* field = FirstRefusedField(page)) {
        message = RefusalMessage(field);
        return field;
    }
    if (page != wpIdentification || edDateNaissance->text().trimmed().isEmpty())
        return nullptr;
    // Only a typed date is judged: one stored earlier and left as shown is
    // kept as it is.
    const TDateTime stored = FEleve ? FEleve->DATE_NAISSANCE : 0;
    const TDateTime birth = typedDate(edDateNaissance, stored);
    if (FEleve && birth == stored)
        return nullptr;
    const TDateTime today = CurrentClock().Today();
    // Both bounds are inclusive: the first day of 1900 and today pass, while the day before 1900
    // and tomorrow are refused.
    if (birth >= EncodeDate(FirstBirthYear, 1, 1) && birth <= today)
        return nullptr;
    message = QStringLiteral("La date de naissance %1 n'est pas plausible pour un élève : "
                             "elle doit être comprise entre le %2 et aujourd'hui (%3).")
                  .arg(edDateNaissance->text().trimmed(), DateToStrOrEmpty(EncodeDate(FirstBirthYear, 1, 1)),
                      DateToStrOrEmpty(today));
    // The birth-date box is itself the refused field, so refuse flashes and focuses it.
    return edDateNaissance;
}

void TFrmInscription::refuse(QWidget* field, const QString& message)
{
    // A blank mandatory field is only flashed. A refusal with a message also shows the dialog and
    // then puts the focus back on the field.
    flash(field);
    if (!message.isEmpty()) {
        ShowInformation(message);
        field->setFocus();
    }
}

void TFrmInscription::flash(QWidget* field)
{
    // The palette is kept so that the field's own colours return once FlashMilliseconds have
    // passed.
    const QPalette before = field->palette();
    SetFieldColor(field, MissingColor);
    Pause(FlashMilliseconds);
    field->setPalette(before);
    field->setFocus();
}

void TFrmInscription::switchDisplayedYear(int year)
{
    // A broadcast is sent only on an actual change, so a second Next from the menu with the same
    // year sends nothing.
    if (AnneeAffichee == year)
        return;
    AnneeAffichee = year;
    BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
}

void TFrmInscription::deleteInscription()
{
    TEleve* eleve = CurrentEleve;
    const QString question = QStringLiteral("Confirmez-vous la suppression définitive de l'inscription de ")
        + eleve->NomPrenom() + QStringLiteral(" ?");
    // "Oui" is the confirmation's first button.
    if (ShowConfirmation(question) == mrCustom1) {
        // The pupil's own school: the one displayed unless the year was
        // switched since he was selected.
        TEcole* school = eleve->Owner() ? eleve->Owner() : CurrentEcole;
        try {
            // The removal is broadcast only after the delete succeeded.
            school->DeleteInscription(eleve);
            BroadcastMessage(WM_ORVO_ELEVE_REMOVED);
        } catch (const EOrvoError& error) {
            ShowInformation(error.message());
        }
    }
    // The page closes whether the user confirmed or not and whether the delete failed.
    closePage();
}

void TFrmInscription::closeYear()
{
    // Without a displayed school nothing happens and the page stays open.
    if (!CurrentEcole)
        return;
    const QString label = CurrentEcole->SchoolYearLabel();
    // The year is closed only when the displayed school's year is the current school year;
    // otherwise the confirmation leads nowhere and the page simply closes.
    if (ShowConfirmation(
            QStringLiteral("Confirmez-vous la clôture de l'année scolaire ") + label + QStringLiteral(" ?"))
            == mrCustom1
        && CurrentEcole->Year() == GlobalParams.AnneeScolaire) {
        try {
            // CloseYear answers false when the year was already closed. In that case the global
            // year is taken from the stored one if it reads above 0, and is left alone otherwise.
            if (CurrentEcole->CloseYear()) {
                GlobalParams.AnneeScolaire += 1;
            } else {
                ShowInformation(QStringLiteral("L'année scolaire ") + label
                    + QStringLiteral(" a déjà été clôturée sur un autre poste."));
                if (const int stored = StoredSchoolYear(CurrentEcole->DataModule()); stored > 0)
                    GlobalParams.AnneeScolaire = stored;
            }
            // Either way the displayed year follows the global one, and every page is told.
            AnneeAffichee = GlobalParams.AnneeScolaire;
            BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
        } catch (const EOrvoError& error) {
            ShowInformation(error.message());
        }
    }
    closePage();
}

void TFrmInscription::SetDefaultField()
{
    // The defaults of a new enrolment: the country coded BEL for nationality, birth and domicile,
    // the language code F as first course language, and today as enrolment date.
    const QString belgique = QStringLiteral("BEL");
    chooseCountry(edNationalite, belgique);
    chooseCountry(cbPaysNais, belgique);
    chooseCountry(gbDomicile->edPays, belgique);
    chooseCode(cmbLangue1, QStringLiteral("F"));
    dtInscription->setText(DateToStrOrEmpty(CurrentClock().Today()));
}

void TFrmInscription::SetField()
{
    // Requires CurrentEleve to be non-null with a study record, since Etude() is dereferenced
    // below.
    FEleve = CurrentEleve;
    TEleve& eleve = *FEleve;
    edMatricule->setText(eleve.CTI_ID);
    edNom->setText(eleve.NOM);
    edPrenom->setText(eleve.PRENOM);
    chooseCode(cmbSexe, eleve.SEXE_TYPE);
    chooseCountry(edNationalite, eleve.CODE_NATIONALITE);
    edRegNat->setText(eleve.NISS);
    edDateNaissance->setText(DateToStrOrEmpty(eleve.DATE_NAISSANCE));
    edLieuNaissance->setText(eleve.LIEU_NAISSANCE);
    chooseCountry(cbPaysNais, eleve.CODE_PAYS_NAISSANCE);
    edGsmEleve->setText(eleve.TELEPHONE);
    edEmail->setText(eleve.EMAIL);
    edCompteBancaire->setText(eleve.NUMERO_COMPTE);

    const TEtude& etude = *eleve.Etude();
    dtInscription->setText(DateToStrOrEmpty(etude.DATE_INSCRIPTION));
    setComboText(cmbClasse, etude.CLASSE_CODE);
    // The class is set before the options are refilled, because the grids are listed by the class
    // text; the grid code is set after the refill.
    cmbClassePropertiesChange();
    edSousClasse->setText(etude.SOUS_CLASSE);
    setComboText(cmbOption, etude.GRILLE_CODE);
    dtSortie->setText(DateToStrOrEmpty(etude.DATE_SORTIE));
    chooseCode(cmbReligion, etude.CODE_RELIGION);
    chooseCode(cmbLangue1, etude.CODE_LANGUE);
    chooseCode(cmbLangue2, etude.CODE_LANGUE_2);
    chooseCode(cmbLangue3, etude.CODE_LANGUE_3);
    chooseGermanCode(cmbLangueGeo, etude.LANGUE_GEOGRAPHIE);
    chooseGermanCode(cmbLangueHistoire, etude.LANGUE_HISTOIRE);
    chooseGermanCode(cmbSectionLangue, etude.SECTION_LANGUE);
    edNomEcolePrec->setText(eleve.ECOLE_PREC);
    edEtudePrec->setText(eleve.ETUDE_PREC);

    cbPasDroitImage->setChecked(eleve.NoPhoto);
    cbPasExportCoordonee->setChecked(eleve.NoExportData);
    memNotes->setPlainText(eleve.NOTES);

    TAdresses* adresses = eleve.Adresses();
    const TAdresse* domicile = adresses->FindByType(0);
    const TAdresse* second = adresses->FindByType(1);
    const TAdresse* third = adresses->FindByType(2);
    // Without a domicile row the domicile box keeps what it showed.
    if (domicile)
        gbDomicile->Fill(*domicile);
    // The check box's signals are blocked so that setting it does not run its change handler; Fill
    // or ClearFields alone decides the box's content.
    const auto show = [](TResponsableEdit* box, const TAdresse* adresse) {
        const QSignalBlocker quiet(box->cbResponsable);
        box->cbResponsable->setChecked(adresse != nullptr);
        box->SetExpanded(adresse != nullptr);
        if (adresse)
            box->Fill(*adresse);
        else
            box->ClearFields();
    };
    gbResponsable2->setVisible(true);
    show(gbResponsable2, second);
    show(gbResponsable3, third);
    // The third box shows when a second or a third address exists. With only a third address, the
    // second box is unchecked yet the third stays visible.
    gbResponsable3->setVisible(third || second);
    // The snapshot is taken after everything is shown, so typedDate and showStoredAgain compare
    // against exactly what SetField displayed.
    FShownValues = fieldValues();
}

void TFrmInscription::cmbClassePropertiesChange()
{
    if (!GlobalParams.Grilles)
        return;
    TItemList grilles;
    // The grids are looked up by the class text, which may be typed and absent from the list.
    GlobalParams.Grilles->FillGridsOfClass(grilles, cmbClasse->currentText());
    FillComboBox(cmbOption, grilles);
}

void TFrmInscription::cbResponsable2PropertiesChange()
{
    const bool checked = gbResponsable2->cbResponsable->isChecked();
    gbResponsable2->SetExpanded(checked);
    // Toggling the second guardian clears its fields either way and shows or hides the third box;
    // the third box's own check state is left as it was.
    gbResponsable2->ClearFields();
    gbResponsable3->setVisible(checked);
}

void TFrmInscription::cbResponsable3PropertiesChange()
{
    // The same for the third guardian: expanded as checked, cleared on every toggle.
    gbResponsable3->SetExpanded(gbResponsable3->cbResponsable->isChecked());
    gbResponsable3->ClearFields();
}

void TFrmInscription::btnSelectAllClick()
{
    for (QCheckBox* box : std::as_const(DocumentBoxes))
        box->setChecked(true);
}

void TFrmInscription::btnSelectNoneClick()
{
    for (QCheckBox* box : std::as_const(DocumentBoxes))
        box->setChecked(false);
}

void TFrmInscription::KWizard1CancelButtonClick()
{
    closePage();
}

void TFrmInscription::KWizard1FinishButtonClick()
{
    // The pupil of this page is stored: a second press, however quick,
    // would write him again.
    if (FWritten)
        return;
    // On the passage page the finish writes nothing: it rebuilds the tree and closes.
    if (KWizard1->ActivePage() == WpPassageClasse) {
        BroadcastMessage(WM_ORVO_REBUILD_TREE);
        closePage();
        return;
    }
    // Every step is checked, whichever way the user came here: a refused
    // step is shown with its field.
    for (TWizardPage* page : {wpIdentification, wpAdresse, wpEtude, wpConfidentialite, wpNotes, wpDocument}) {
        QString message;
        if (QWidget* field = refusedField(page, message)) {
            KWizard1->SetActivePage(page);
            refuse(field, message);
            return;
        }
    }
    // Any choice but modify writes a new pupil.
    const bool isNew = !rbModif->isChecked();
    // A modification whose pupil was never loaded writes nothing.
    if (!isNew && !FEleve)
        return;
    // On failure WriteInscription has already told the user, and the page stays open for another
    // try.
    if (!WriteInscription(isNew))
        return;
    // From here on the pupil is stored: whatever fails, the page closes.
    FWritten = true;
    // The guard closes the page on every return below and also when an exception leaves the
    // method.
    const auto closing = qScopeGuard([this] { closePage(); });
    // The tree is filled again with the pupil selected: a new one appears,
    // a modified one shows under his class, a class left empty goes.
    if (isNew || FEleve->Owner() == CurrentEcole) {
        CurrentEleve = FEleve;
        BroadcastMessage(WM_ORVO_SELECT_ELEVE);
    }
    QList<const TDocument*> checked;
    for (qsizetype i = 0; i < DocumentBoxes.size(); ++i) {
        // FDocuments.value(i) answers null past its end or for a null template, so such a box is
        // skipped.
        if (DocumentBoxes.at(i)->isChecked() && FDocuments.value(i))
            checked.append(FDocuments.at(i));
    }
    // Nothing is previewed when no box is checked or PrintDocuments was emptied.
    if (checked.isEmpty() || !PrintDocuments)
        return;
    try {
        PrintDocuments(checked, FEleve);
    } catch (const EOrvoError& error) {
        // A preview failure is reported after the pupil is written; the guard still closes the
        // page.
        ShowInformation(DocumentsNotPreparedMessage(*FEleve, error.message(), false));
    }
}

void TFrmInscription::closePage()
{
    close();
}
