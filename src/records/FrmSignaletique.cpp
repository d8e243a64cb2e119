/*
 * Shows the record card of the pupil in CurrentEleve on five tabs. A pupil change or a tab switch
 * fills only the tab on screen, through FillActiveTab. Most fields are read only. The titular and
 * language combos are written when focus leaves them, which eventFilter catches through IsExit,
 * and the notes memo is written by its save button or through AskLeave when the page is left.
 * Writes that meet an EConcurrentChange show its message and refill the tab from the record as
 * read again. Printing goes through the owned TRecordCardPrinting, whose titles make the print
 * request.
 */
#include "records/FrmSignaletique.h"

#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/Adresses.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/Pays.h"
#include "model/Professeurs.h"
#include "model/TypesLibrarie.h"
#include "records/FrmSortieEleve.h"
#include "records/HistoriqueRows.h"
#include "records/RecordCardPrinting.h"
#include "records/ResponsableBox.h"
#include "widgets/ItemListWidgets.h"
#include "widgets/StoredAndTyped.h"
#include "widgets/TextLimits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The coded lists the card reads.
constexpr int FamilleSexe = 1;
constexpr int FamilleReligion = 2;
constexpr int FamilleLangue = 3;

// NOTES is a VARCHAR(4000): PostgreSQL refuses a longer text.
constexpr int MaxNotes = 4000;

// The history's columns: a hidden first one, then the year, class,
// sub-class, grid, result and diplomas.
enum HistoriqueColumn { ColVide, ColAnnee, ColClasse, ColSousClasse, ColOption, ColResultat, ColDiplomes };
// The widths are indexed by column from ColVide to ColResultat, six in all. ColVide's 0 keeps the
// first column out of sight. ColDiplomes has no entry, because lstHistoriqueResize gives it the
// width that is left.
constexpr int HistoriqueWidths[] = {0, 100, 70, 80, 80, 70};

const QString NoInscription = QStringLiteral("Cet élève n'a pas d'inscription enregistrée pour l'année "
                                             "scolaire affichée : la modification n'a pas été enregistrée.");

const QString NotesQuestion
    = QStringLiteral("Voulez-vous Sauvegarder les modifications apportées aux notes de cet élève ?");

const QString EleveSupprime
    = QStringLiteral("Cet élève n'existe plus : il a été supprimé sur un autre poste. "
                     "Ses notes n'ont pas été enregistrées.");

const QString NothingToPrint
    = QStringLiteral("Il n'y a rien à imprimer : aucun modèle de document n'est défini pour les élèves.");

// The language combos' items and the codes they stand for, in item order.
const QStringList LangueCodes{QStringLiteral("DE"), QStringLiteral("FR")};
const QStringList SectionCodes{QStringLiteral("DS"), QStringLiteral("BI")};

// No choice (index -1) or an index beyond the codes gives an empty code, which is what gets
// written for an unset combo.
QString CodeOfItem(const QComboBox* combo, const QStringList& codes)
{
    const int index = combo->currentIndex();
    return index >= 0 && index < codes.size() ? codes.at(index) : QString();
}

void SelectCode(QComboBox* combo, const QString& code, const QStringList& codes)
{
    // A code not in the list, an empty one included, gives indexOf -1, so the combo shows no item.
    combo->setCurrentIndex(static_cast<int>(codes.indexOf(code)));
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// A check box that shows a flag and cannot be changed, without looking
// disabled.
QCheckBox* ReadOnlyCheckBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // Mouse events pass through and keyboard focus never comes, so the user cannot toggle the box.
    // setChecked from code still works, and the box keeps its enabled look.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items = {})
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    // No item shows until the card selects one for the pupil.
    combo->setCurrentIndex(-1);
    return combo;
}

// form is an out parameter: the caller's next addRow calls go into this group, until the next
// Group call replaces it.
QGroupBox* Group(QWidget* parent, const QString& title, QFormLayout*& form)
{
    auto* group = new QGroupBox(title, parent);
    form = new QFormLayout(group);
    return group;
}

QString LabelOfCode(int famille, const QString& code)
{
    // When the coded lists are not loaded, the label is empty rather than the raw code.
    return GlobalParams.TypesLibrarie ? GlobalParams.TypesLibrarie->LabelOfCode(famille, code) : QString();
}

QString PaysName(const QString& code)
{
    return GlobalParams.Pays ? GlobalParams.Pays->NameOfCode(code) : QString();
}

bool German()
{
    return IsGermanLanguage(GlobalParams.Langue);
}

// A focus leaving the control for good, as the user moves on; not the
// opening of its own drop-down nor another window taking the focus.
bool IsExit(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast is valid because an event of type FocusOut is always a QFocusEvent.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

}  // namespace

// ExecSortie is the callable btnCommunicationClick uses to run the leaving dialog, by default its
// modal exec(). The page owns FPrinting.
TFrmSignaletique::TFrmSignaletique(QWidget* parent)
    : TOrvoForm(parent)
    , ExecSortie([](TFrmSortieEleve& dialog) { return dialog.exec(); })
    , FPrinting(std::make_unique<TRecordCardPrinting>(this))
{
    setObjectName(QStringLiteral("FrmSignaletique"));
    setWindowTitle(QStringLiteral("Signalétique"));
    DeclareMessages({WM_ORVO_ELEVE_CHANGED, WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});
    TranslateWhenShown();
    buildLayout();
}

TFrmSignaletique::~TFrmSignaletique()
{
    // The controls outlive this part of the page while they are destroyed.
    const std::initializer_list<QObject*> watched{
        cmbTitulaire, cmbLangueGeo, cmbLangueHistoire, cmbSectionLangue, lstHistorique};
    // These are the five controls buildLayout installs the filter on.
    for (QObject* control : watched)
        control->removeEventFilter(this);
}

void TFrmSignaletique::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // The tab builders create btnSave and btnCommunication, so the connections below can only be
    // made after every tab is built.
    TabResponsable = buildResponsableTab();
    cxPageControl1->addTab(TabResponsable, QStringLiteral("Responsables légaux"));
    TabInfoGenerale = buildInfoGeneraleTab();
    cxPageControl1->addTab(TabInfoGenerale, QStringLiteral("Informations générales"));
    TabEtudeEnCours = buildEtudeEnCoursTab();
    cxPageControl1->addTab(TabEtudeEnCours, QStringLiteral("Etudes en cours"));
    TabNotes = buildNotesTab();
    cxPageControl1->addTab(TabNotes, QStringLiteral("Notes"));
    TabHistorique = buildHistoriqueTab();
    cxPageControl1->addTab(TabHistorique, QStringLiteral("Historique"));
    layout->addWidget(cxPageControl1);

    connect(cxPageControl1, &QTabWidget::currentChanged, this, &TFrmSignaletique::cxPageControl1Change);
    connect(btnSave, &QToolButton::clicked, this, &TFrmSignaletique::btnSaveClick);
    connect(btnCommunication, &QToolButton::clicked, this, &TFrmSignaletique::btnCommunicationClick);
    for (QComboBox* combo : {cmbTitulaire, cmbLangueGeo, cmbLangueHistoire, cmbSectionLangue})
        combo->installEventFilter(this);
    lstHistorique->installEventFilter(this);
}

QWidget* TFrmSignaletique::buildResponsableTab()
{
    // The tab is made without a parent, and addTab reparents it into cxPageControl1.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabResponsable"));
    auto* layout = new QVBoxLayout(tab);
    gbResponsable = new TResponsableBox(QStringLiteral("Domicile Légal"), QString(), tab);
    gbResponsable->setObjectName(QStringLiteral("gbResponsable"));
    gbResponsable2 = new TResponsableBox(QStringLiteral("Second Responsable"), QStringLiteral("2"), tab);
    gbResponsable2->setObjectName(QStringLiteral("gbResponsable2"));
    gbResponsable3 = new TResponsableBox(QStringLiteral("Troisième Responsable"), QStringLiteral("3"), tab);
    gbResponsable3->setObjectName(QStringLiteral("gbResponsable3"));
    layout->addWidget(gbResponsable);
    layout->addWidget(gbResponsable2);
    layout->addWidget(gbResponsable3);
    layout->addStretch();
    return tab;
}

QWidget* TFrmSignaletique::buildInfoGeneraleTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabInfoGenerale"));
    auto* layout = new QVBoxLayout(tab);
    QFormLayout* form = nullptr;

    layout->addWidget(Group(tab, QStringLiteral("Information de naissance"), form));
    edDateNais = ReadOnlyEdit(tab, "edDateNais");
    form->addRow(QStringLiteral("Date de naissance:"), edDateNais);
    edLieuNais = ReadOnlyEdit(tab, "edLieuNais");
    form->addRow(QStringLiteral("Lieu de naissance:"), edLieuNais);
    edPaysNais = ReadOnlyEdit(tab, "edPaysNais");
    form->addRow(QStringLiteral("Pays de naissance:"), edPaysNais);

    layout->addWidget(Group(tab, QStringLiteral("Information personelles"), form));
    edNationalite = ReadOnlyEdit(tab, "edNationalite");
    form->addRow(QStringLiteral("Nationalité:"), edNationalite);
    edRegistreNat = ReadOnlyEdit(tab, "edRegistreNat");
    form->addRow(QStringLiteral("N° registre national:"), edRegistreNat);
    edTelEleve = ReadOnlyEdit(tab, "edTelEleve");
    form->addRow(QStringLiteral("GSM de l'élève:"), edTelEleve);
    edSexe = ReadOnlyEdit(tab, "edSexe");
    form->addRow(QStringLiteral("Sexe:"), edSexe);
    edEmail = ReadOnlyEdit(tab, "edEmail");
    form->addRow(QStringLiteral("Adresse e-Mail:"), edEmail);
    edCompteBancaire = ReadOnlyEdit(tab, "edCompteBancaire");
    form->addRow(QStringLiteral("N° de compte bancaire:"), edCompteBancaire);

    layout->addWidget(Group(tab, QStringLiteral("Ecole Précédente"), form));
    edNomEcolePrec = ReadOnlyEdit(tab, "edNomEcolePrec");
    form->addRow(QStringLiteral("Nom de l'école:"), edNomEcolePrec);
    edEtudePrec = ReadOnlyEdit(tab, "edEtudePrec");
    form->addRow(QStringLiteral("Année et Options:"), edEtudePrec);

    layout->addWidget(Group(tab, QStringLiteral("Politique de confidentialité"), form));
    cbPasDroitImage = ReadOnlyCheckBox(
        tab, "cbPasDroitImage", QStringLiteral("Aucune image de l'élève ne peut être faite et publiée"));
    form->addRow(cbPasDroitImage);
    cbPasExportCoordonee = ReadOnlyCheckBox(tab, "cbPasExportCoordonee",
        QStringLiteral("Les coordonnées de l'étudiant ne peuvent pas être transmises"));
    form->addRow(cbPasExportCoordonee);
    layout->addStretch();
    return tab;
}

QWidget* TFrmSignaletique::buildEtudeEnCoursTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabEtudeEnCours"));
    auto* layout = new QVBoxLayout(tab);
    QFormLayout* form = nullptr;

    layout->addWidget(Group(tab, QStringLiteral("Information d'inscription"), form));
    edDateInscription = ReadOnlyEdit(tab, "edDateInscription");
    form->addRow(QStringLiteral("Date d'inscription dans l'année:"), edDateInscription);
    auto* sortie = new QHBoxLayout;
    edDateSortie = ReadOnlyEdit(tab, "edDateSortie");
    btnCommunication = new QToolButton(tab);
    btnCommunication->setObjectName(QStringLiteral("btnCommunication"));
    btnCommunication->setToolTip(QStringLiteral("Départ d'un élève"));
    btnCommunication->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // A leaving is recorded by the enrolment's exit date, not here.
    btnCommunication->hide();
    sortie->addWidget(edDateSortie);
    sortie->addWidget(btnCommunication);
    form->addRow(QStringLiteral("Date de Sortie:"), sortie);
    cbEleveLibre = new QCheckBox(QStringLiteral("Eleve Libre"), tab);
    cbEleveLibre->setObjectName(QStringLiteral("cbEleveLibre"));
    cbEleveLibre->hide();
    edDispenseCoursGeneraux = ReadOnlyEdit(tab, "edDispenseCoursGeneraux");
    edDispenseCoursGeneraux->setToolTip(QStringLiteral("Dispensé des cours généraux"));
    edDispenseCoursGeneraux->hide();

    layout->addWidget(Group(tab, QStringLiteral("Etude suivie"), form));
    edCodeClasse = ReadOnlyEdit(tab, "edCodeClasse");
    form->addRow(QStringLiteral("Code Classe:"), edCodeClasse);
    edCodeGrille = ReadOnlyEdit(tab, "edCodeGrille");
    form->addRow(QStringLiteral("Code Grille:"), edCodeGrille);
    edSousClasse = ReadOnlyEdit(tab, "edSousClasse");
    form->addRow(QStringLiteral("Sous Classe:"), edSousClasse);
    edOption = ReadOnlyEdit(tab, "edOption");
    form->addRow(QStringLiteral("Description:"), edOption);
    cmbTitulaire = Combo(tab, "cmbTitulaire");
    form->addRow(QStringLiteral("Titulaire:"), cmbTitulaire);

    layout->addWidget(Group(tab, QStringLiteral("Langues et choix philosophique"), form));
    edChoixPhilo = ReadOnlyEdit(tab, "edChoixPhilo");
    form->addRow(QStringLiteral("Religion:"), edChoixPhilo);
    edLangue1 = ReadOnlyEdit(tab, "edLangue1");
    form->addRow(QStringLiteral("Langue 1:"), edLangue1);
    edLangue2 = ReadOnlyEdit(tab, "edLangue2");
    form->addRow(QStringLiteral("Langue 2:"), edLangue2);
    edLangue3 = ReadOnlyEdit(tab, "edLangue3");
    form->addRow(QStringLiteral("Langue 3:"), edLangue3);
    // The item order matches LangueCodes: "Deutsch" is item 0 and stands for "DE".
    const QStringList langues{QStringLiteral("Deutsch"), QStringLiteral("Französisch")};
    const auto languageRow = [&](const char* labelName, const QString& text, QLabel*& label,
                                 QComboBox*& combo, const char* comboName, const QStringList& items) {
        label = new QLabel(text, tab);
        label->setObjectName(QLatin1String(labelName));
        combo = Combo(tab, comboName, items);
        label->setBuddy(combo);
        form->addRow(label, combo);
    };
    languageRow(
        "lblLangueGeo", QStringLiteral("Géographie:"), lblLangueGeo, cmbLangueGeo, "cmbLangueGeo", langues);
    languageRow("lblLangueHistoire", QStringLiteral("Histoire:"), lblLangueHistoire, cmbLangueHistoire,
        "cmbLangueHistoire", langues);
    languageRow("lblSectionLangue", QStringLiteral("Section:"), lblSectionLangue, cmbSectionLangue,
        "cmbSectionLangue", {QStringLiteral("deutschsprachig"), QStringLiteral("bilingual")});
    layout->addStretch();
    return tab;
}

QWidget* TFrmSignaletique::buildNotesTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabNotes"));
    auto* layout = new QVBoxLayout(tab);
    btnSave = new QToolButton(tab);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnSave->setAutoRaise(true);
    layout->addWidget(btnSave);
    memNotes = new QPlainTextEdit(tab);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    LimitPlainText(memNotes, MaxNotes);
    layout->addWidget(memNotes);
    return tab;
}

QWidget* TFrmSignaletique::buildHistoriqueTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabHistorique"));
    auto* layout = new QVBoxLayout(tab);
    lstHistorique = new QTreeWidget(tab);
    lstHistorique->setObjectName(QStringLiteral("lstHistorique"));
    lstHistorique->setRootIsDecorated(false);
    lstHistorique->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstHistorique->setSelectionMode(QAbstractItemView::SingleSelection);
    lstHistorique->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstHistorique->setHeaderLabels(
        {QString(), QStringLiteral("Année Scolaire"), QStringLiteral("Classe"), QStringLiteral("Sous Classe"),
            QStringLiteral("Option"), QStringLiteral("Resultat"), QStringLiteral("Diplôme & Certificat")});
    // A minimum of 0 lets ColVide really be 0 wide. Without a stretched last section,
    // lstHistoriqueResize alone sizes ColDiplomes.
    lstHistorique->header()->setMinimumSectionSize(0);
    lstHistorique->header()->setStretchLastSection(false);
    for (int col = ColVide; col <= ColResultat; ++col)
        lstHistorique->setColumnWidth(col, HistoriqueWidths[col]);
    layout->addWidget(lstHistorique);
    return tab;
}

void TFrmSignaletique::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // A show that comes from the window system, such as restoring a minimised window, refreshes
    // nothing. A show by the program reloads the teachers, the documents and the language rows.
    if (event->spontaneous())
        return;
    gbResponsable2->hide();
    gbResponsable3->hide();
    TItemList teachers;
    if (AllProfesseurs)
        AllProfesseurs->FillList(teachers);
    // With AllProfesseurs null, the titular combo is left empty.
    FillComboBox(cmbTitulaire, teachers);
    FPrinting->FillDocuments(German());
    const bool german = German();
    // The language rows are offered only when the interface language is German, and
    // cmbLangueGeoExit then writes nothing otherwise.
    for (QWidget* control : std::initializer_list<QWidget*>{lblLangueGeo, cmbLangueGeo, lblLangueHistoire,
             cmbLangueHistoire, lblSectionLangue, cmbSectionLangue})
        control->setVisible(german);
    // The card always opens on the Responsables tab. If another tab was current, currentChanged
    // fills it through FillActiveTab.
    cxPageControl1->setCurrentWidget(TabResponsable);
}

void TFrmSignaletique::closeEvent(QCloseEvent* event)
{
    FPrinting->Clear();
    TOrvoForm::closeEvent(event);
}

bool TFrmSignaletique::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstHistorique && event->type() == QEvent::Resize)
        lstHistoriqueResize();
    else if (watched == cmbTitulaire && IsExit(event))
        cmbTitulaireExit();
    else if ((watched == cmbLangueGeo || watched == cmbLangueHistoire || watched == cmbSectionLangue)
        && IsExit(event))
        cmbLangueGeoExit();
    // Every event goes on to the base class: the filter only watches and never consumes.
    return TOrvoForm::eventFilter(watched, event);
}

void TFrmSignaletique::WMEleveChanged()
{
    // With no pupil, the tabs keep what they showed.
    if (!CurrentEleve)
        return;
    // The notes icon is set for every pupil change, whatever tab is on screen.
    SetNotesImage();
    FillActiveTab();
}

void TFrmSignaletique::cxPageControl1Change()
{
    FillActiveTab();
}

void TFrmSignaletique::lstHistoriqueResize()
{
    // For example, a list 600 wide: 100 + 70 + 80 + 80 + 70 = 400, so ColDiplomes gets 600 - 400 -
    // 20 = 180. ColVide is left out of the sum because its width is 0.
    int used = 0;
    for (int col = ColAnnee; col <= ColResultat; ++col)
        used += lstHistorique->columnWidth(col);
    lstHistorique->setColumnWidth(ColDiplomes, lstHistorique->width() - used - 20);
}

void TFrmSignaletique::FillActiveTab()
{
    if (!CurrentEleve)
        return;
    // A tab not on screen keeps the previous pupil's data until it is chosen, and is filled then.
    QWidget* tab = cxPageControl1->currentWidget();
    if (tab == TabNotes)
        FillNotes();
    else if (tab == TabHistorique)
        FillHistorique();
    else if (tab == TabInfoGenerale)
        FillInfoGenerale();
    else if (tab == TabEtudeEnCours)
        FillEtudeEnCours();
    else if (tab == TabResponsable)
        FillResponsables();
}

void TFrmSignaletique::FillResponsables()
{
    gbResponsable2->hide();
    gbResponsable3->hide();
    const TAdresses* adresses = CurrentEleve->Adresses();
    // Each box shows its type's address or nothing: never the previous
    // pupil's.
    TResponsableBox* boxes[] = {gbResponsable, gbResponsable2, gbResponsable3};
    // Address types 0, 1 and 2 go to the three boxes in order. Only boxes 2 and 3 are hidden
    // above, so gbResponsable stays visible even when it is cleared.
    for (int type = 0; type < 3; ++type) {
        TResponsableBox* box = boxes[type];
        const TAdresse* adresse = adresses->FindByType(type);
        if (!adresse) {
            box->Clear();
            continue;
        }
        box->Fill(*adresse, GlobalParams.TypesLibrarie, GlobalParams.Pays);
        box->show();
    }
}

void TFrmSignaletique::FillInfoGenerale()
{
    const TEleve& eleve = *CurrentEleve;
    edDateNais->setText(FormatDateOrEmpty(eleve.DATE_NAISSANCE));
    edLieuNais->setText(eleve.LIEU_NAISSANCE);
    edPaysNais->setText(PaysName(eleve.CODE_PAYS_NAISSANCE));
    edNationalite->setText(PaysName(eleve.CODE_NATIONALITE));
    edRegistreNat->setText(eleve.NISS);
    edTelEleve->setText(eleve.TELEPHONE);
    edSexe->setText(LabelOfCode(FamilleSexe, eleve.SEXE_TYPE));
    edEmail->setText(eleve.EMAIL);
    edCompteBancaire->setText(eleve.NUMERO_COMPTE);
    edNomEcolePrec->setText(eleve.ECOLE_PREC);
    edEtudePrec->setText(eleve.ETUDE_PREC);
    cbPasDroitImage->setChecked(eleve.NoPhoto);
    cbPasExportCoordonee->setChecked(eleve.NoExportData);
}

void TFrmSignaletique::FillEtudeEnCours()
{
    const TEtude& etude = *CurrentEleve->Etude();
    edDateInscription->setText(FormatDateOrEmpty(etude.DATE_INSCRIPTION));
    edDateSortie->setText(FormatDateOrEmpty(etude.DATE_SORTIE));
    edCodeClasse->setText(etude.CLASSE_CODE);
    edCodeGrille->setText(etude.GRILLE_CODE);
    edSousClasse->setText(etude.SOUS_CLASSE);
    // Grids are looked up by class code and grid code together. No grid list, or no match, leaves
    // the description empty.
    const TGrille* grille
        = GlobalParams.Grilles ? GlobalParams.Grilles->Find(etude.CLASSE_CODE, etude.GRILLE_CODE) : nullptr;
    edOption->setText(grille ? grille->DESCRIPTION : QString());
    edChoixPhilo->setText(LabelOfCode(FamilleReligion, etude.CODE_RELIGION));
    edLangue1->setText(LabelOfCode(FamilleLangue, etude.CODE_LANGUE));
    edLangue2->setText(LabelOfCode(FamilleLangue, etude.CODE_LANGUE_2));
    edLangue3->setText(LabelOfCode(FamilleLangue, etude.CODE_LANGUE_3));
    FillTitulaire();
    FillLangues();
}

void TFrmSignaletique::FillTitulaire()
{
    // The teacher is matched by Id, not by pointer. With no titular, or one not in the combo,
    // index stays -1 and the combo shows nothing.
    const TProfesseur* titulaire = CurrentEleve->Titulaire();
    int index = -1;
    for (int i = 0; titulaire && i < cmbTitulaire->count(); ++i) {
        const TBaseObject* professeur = ComboBoxObject(cmbTitulaire, i);
        if (professeur && professeur->Id == titulaire->Id) {
            index = i;
            break;
        }
    }
    cmbTitulaire->setCurrentIndex(index);
}

void TFrmSignaletique::FillLangues()
{
    const TEtude& etude = *CurrentEleve->Etude();
    SelectCode(cmbLangueHistoire, etude.LANGUE_HISTOIRE, LangueCodes);
    SelectCode(cmbLangueGeo, etude.LANGUE_GEOGRAPHIE, LangueCodes);
    SelectCode(cmbSectionLangue, etude.SECTION_LANGUE, SectionCodes);
}

void TFrmSignaletique::FillNotes()
{
    // Typed notes stay on screen until they are saved or dropped.
    if (NotesPending())
        return;
    // FNotesEleveId ties the memo to this pupil. Clearing the modified flag makes the text just
    // loaded count as not typed, so NotesPending stays false until the user types.
    memNotes->setPlainText(CurrentEleve->NOTES);
    memNotes->document()->setModified(false);
    FNotesEleveId = CurrentEleve->Id;
}

void TFrmSignaletique::FillHistorique()
{
    lstHistorique->clear();
    const TEtudesAll* etudes = CurrentEleve->EtudesAll();
    const QList<TDiplome*>& diplomes = CurrentEleve->DiplomesList();
    QList<QTreeWidgetItem*> rows;
    // Each study in EtudesAll gives one row in the same order, with the diplomas of that row's
    // school year.
    for (int i = 0; i < etudes->Total(); ++i) {
        const TEtude* etude = etudes->GetItem(i);
        auto* row = new QTreeWidgetItem;
        row->setText(ColAnnee, AnneeScolaireText(etude->ANNEE));
        row->setText(ColClasse, etude->CLASSE_CODE);
        row->setText(ColSousClasse, etude->SOUS_CLASSE);
        row->setText(ColOption, etude->GRILLE_CODE);
        row->setText(ColResultat, ResultatText(etude->RESULTAT_SESSION1, etude->RESULTAT_SESSION2));
        row->setText(ColDiplomes, DiplomesText(diplomes, etude->ANNEE));
        rows.append(row);
    }
    // All rows are added at once, after they are built.
    lstHistorique->addTopLevelItems(rows);
}

void TFrmSignaletique::SetNotesImage()
{
    const int index = cxPageControl1->indexOf(TabNotes);
    const bool notes = CurrentEleve && CurrentEleve->HasNotes();
    // An empty icon removes the mark from a pupil without notes.
    cxPageControl1->setTabIcon(index, notes ? style()->standardIcon(QStyle::SP_FileDialogInfoView) : QIcon());
}

const QStringList& TFrmSignaletique::PrintableDocuments() const
{
    return FPrinting->Titles();
}

void TFrmSignaletique::WMPrint()
{
    if (PrintableDocuments().isEmpty()) {
        ShowInformation(NothingToPrint);
        return;
    }
    TPrintRequest request;
    request.AskWho = 1;
    // Reports points at FPrinting's own list, which lives as long as the page does.
    request.Reports = &PrintableDocuments();
    request.AskDates = 0;
    request.Requester = this;
    BroadcastRecord(request);
}

void TFrmSignaletique::WMPrintReply(const TPrintReply& reply)
{
    // The chosen documents and pupils in the reply are printed by FPrinting.
    FPrinting->Print(reply);
}

void TFrmSignaletique::ShowNoInscription()
{
    ShowInformation(NoInscription);
}

void TFrmSignaletique::cmbTitulaireExit()
{
    // The combo holds only objects filled from AllProfesseurs, hence the cast. With no choice,
    // nothing is written, so an emptied combo changes nothing.
    const auto* professeur = static_cast<const TProfesseur*>(CurrentComboBoxObject(cmbTitulaire));
    if (!CurrentEleve || !professeur)
        return;
    try {
        // A false answer means the shown school year has no enrolment. The combo goes back to the
        // stored titular.
        if (!CurrentEleve->SetTitulaire(professeur)) {
            ShowNoInscription();
            FillTitulaire();
        }
    } catch (const EConcurrentChange& error) {
        // The record was read again: show what it now holds.
        ShowInformation(error.message());
        // The whole study tab is refilled, because the record read again may differ in more than
        // the titular.
        FillEtudeEnCours();
    }
}

void TFrmSignaletique::cmbLangueGeoExit()
{
    // All three combos lead here, and all three codes are written together, an unset combo as an
    // empty code. Outside German, the combos are hidden and nothing is written.
    if (!CurrentEleve || !German())
        return;
    try {
        if (!CurrentEleve->SetLanguesCours(CodeOfItem(cmbLangueHistoire, LangueCodes),
                CodeOfItem(cmbLangueGeo, LangueCodes), CodeOfItem(cmbSectionLangue, SectionCodes))) {
            ShowNoInscription();
            // Refused: the combos go back to the stored codes.
            FillLangues();
        }
    } catch (const EConcurrentChange& error) {
        ShowInformation(error.message());
        FillEtudeEnCours();
    }
}

bool TFrmSignaletique::NotesPending() const
{
    // A pupil the school no longer lists lost his row elsewhere: nothing
    // typed for him can be written any more.
    return CurrentEleve && CurrentEcole && CurrentEleve->Id == FNotesEleveId
        && memNotes->document()->isModified() && CurrentEcole->IndexOf(CurrentEleve) >= 0;
}

// Nothing pending gives a default answer, with none of Save, Drop or Stay set.
TLeaveAnswer TFrmSignaletique::AskLeave()
{
    TLeaveAnswer answer;
    if (!NotesPending())
        return answer;
    switch (Dialogs().questionBox(NotesQuestion, QuestionButtons::YesNoCancel)) {
    case mrYes:
        // A refused save keeps the user with what he typed.
        answer.Save = [this] {
            SaveNotes();
            return !NotesPending();
        };
        break;
    case mrNo:
        // The flag is cleared first, so that NotesPending is false and FillNotes reloads the
        // stored notes over the typed ones.
        answer.Drop = [this] {
            memNotes->document()->setModified(false);
            FillNotes();
        };
        break;
    default:
        // Cancel, and any other answer, keep the user on the page.
        answer.Stay = true;
        break;
    }
    return answer;
}

void TFrmSignaletique::SaveNotes()
{
    // The notes as read are kept so that, after a conflict, ShowStoredAndTyped can set them
    // against the typed text and the notes now stored.
    const QString read = CurrentEleve->NOTES;
    const QString typed = memNotes->toPlainText();
    CurrentEleve->NOTES = typed;
    try {
        // The pupil is handed to the school before the school is saved. The memo counts as saved
        // only when Save does not throw.
        CurrentEcole->AddEleve(CurrentEleve);
        CurrentEcole->Save();
        memNotes->document()->setModified(false);
    } catch (const EConcurrentChange& error) {
        // The school was read again: the memo shows the notes stored now,
        // with what was typed below them, for the user to settle before a
        // save writes over them. A pupil whose row is gone keeps only the
        // typed text: nothing can be written for him any more.
        const bool gone = CurrentEcole->IndexOf(CurrentEleve) < 0;
        if (!gone)
            ShowStoredAndTyped(memNotes, read, typed, CurrentEleve->NOTES);
        ShowInformation(gone ? EleveSupprime : error.message());
    }
    // The tab's icon follows the notes whether the save succeeded or not.
    SetNotesImage();
}

void TFrmSignaletique::btnSaveClick()
{
    if (!CurrentEleve || !CurrentEcole)
        return;
    // A save from the button ties the memo to the pupil on screen, so the typed text is written
    // for that pupil.
    FNotesEleveId = CurrentEleve->Id;
    SaveNotes();
}

void TFrmSignaletique::btnCommunicationClick()
{
    if (!CurrentEleve)
        return;
    TFrmSortieEleve dialog(CurrentEleve->NomPrenom(), this);
    // Anything other than acceptance, such as a closed dialog, leaves the date unchanged.
    if (ExecSortie(dialog) != QDialog::Accepted)
        return;
    TEtude* etude = CurrentEleve->Etude();
    // The empty record that stands for a missing one must not be stored.
    if (etude->State() == osNew) {
        ShowNoInscription();
        return;
    }
    // The date goes into the pupil's study record itself, which SetEtude then writes.
    etude->DATE_SORTIE = dialog.DateSortie();
    try {
        CurrentEleve->SetEtude(etude);
    } catch (const EConcurrentChange& error) {
        // The record was read again: the tab shows what it now holds, the
        // date chosen is to be given again.
        ShowInformation(error.message());
        FillEtudeEnCours();
        return;
    }
    // The field shows the date as the study record holds it after the write.
    edDateSortie->setText(FormatDateOrEmpty(CurrentEleve->Etude()->DATE_SORTIE));
}
