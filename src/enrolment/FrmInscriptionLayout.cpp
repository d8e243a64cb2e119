// The pages of the enrolment wizard and their controls.
#include "core/DateText.h"
#include "enrolment/FrmInscription.h"
#include "enrolment/InscriptionFields.h"
#include "enrolment/PassageClasse.h"
#include "widgets/TextLimits.h"
#include "widgets/WizardFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title heading of every page except the class-change page, which sets its own. setStepButtons
// re-applies it.
const QString Title = QStringLiteral("Rédaction d'une nouvelle inscription");

// Maximum lengths of the texts: their columns in ELEVES and ETUDES.
constexpr int MaxCode = 20;
// Each limit goes to setMaxLength or Memo, so a field refuses characters beyond that count.
// MaxCode covers the class, sub-class and option codes, MaxCti the matricule, MaxNiss the national
// register number and MaxCompte the bank account.
constexpr int MaxShort = 50;
constexpr int MaxLong = 250;
constexpr int MaxCti = 50;
constexpr int MaxNiss = 30;
constexpr int MaxCompte = 40;
constexpr int MaxNotes = 4000;

// The edit is owned by parent and deleted with it. Its object name is the member's name, and it
// accepts no more than maxLength characters.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// Ten characters at most. The placeholder shows the expected form. MarkDateField makes
// FirstRefusedField reject text that does not read as a date, and `called` opens the sentence that
// RefusalMessage builds.
QLineEdit* dateEdit(QWidget* parent, const char* name, const QString& called)
{
    QLineEdit* edit = lineEdit(parent, name, 10);
    edit->setPlaceholderText(DateInputForm());
    MarkDateField(edit, called);
    return edit;
}

QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

// A German course-language combo: a blank item first, with which a choice
// is taken back, then its choices with their codes as item data. It starts
// with nothing chosen: no language is anyone's default.
void germanChoices(QComboBox* combo, const QList<std::pair<QString, QString>>& choices)
{
    // The blank item carries an empty string as its data, so choosing it gives an empty code.
    combo->addItem(QString(), QString());
    for (const auto& [text, code] : choices)
        combo->addItem(text, code);
    // The first addItem on an empty combo makes index 0 current, so the index is reset to -1:
    // currentIndex is -1 and currentData is invalid until the user picks an item.
    combo->setCurrentIndex(-1);
}

// The form is laid out on the group box, so form->parentWidget() is the group. Callers use it as
// the parent of the fields they add to the form.
QGroupBox* groupBox(QWidget* parent, const QString& title, QFormLayout*& form)
{
    auto* group = new QGroupBox(title, parent);
    form = new QFormLayout(group);
    return group;
}

// Every button of a step page but Finish; the last step has Finish in place
// of Next.
void setStepButtons(TWizardPage* page, bool last)
{
    // Keeps the subtitle the page already has, so it must be called after the page's own
    // SetHeader. Back and Cancel are not touched and keep whatever state the frame gives them.
    page->SetHeader(Title, page->HeaderSubtitle());
    page->SetButtonVisible(TWizardButton::Next, !last);
    page->SetButtonVisible(TWizardButton::Finish, last);
    page->SetButtonEnabled(TWizardButton::Finish, last);
}

}  // namespace

// Builds the whole form once: the frame first, then the pages in the order AddPage is called, then
// the extra buttons and the frame's signals.
void TFrmInscription::buildPages()
{
    KWizard1 = new TWizardFrame(this);
    KWizard1->setObjectName(QStringLiteral("KWizard1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KWizard1);

    buildMenuPage();
    buildIdentificationPage();
    buildAdressePage();
    buildEtudePage();
    buildOtherPages();
    // Comes last, so that no activePageChanged handler can run while some page member is still
    // unset.
    addStartAndLastButtons();
}

// The first page: a single column of exclusive choices. Back and Finish are hidden here, so Next
// is how the user leaves this page.
void TFrmInscription::buildMenuPage()
{
    wpMenu = KWizard1->AddPage(QStringLiteral("wpMenu"));
    wpMenu->SetHeader(Title, QStringLiteral("Que voulez-vous faire ?"));
    wpMenu->SetButtonVisible(TWizardButton::Back, false);
    wpMenu->SetButtonVisible(TWizardButton::Finish, false);
    auto* column = new QVBoxLayout(wpMenu);
    // Every choice has the same parent, so Qt's auto-exclusivity among sibling radio buttons makes
    // them one group. Checking one unchecks the others.
    const auto choice = [this, column](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, wpMenu);
        button->setObjectName(QLatin1String(name));
        column->addWidget(button);
        return button;
    };
    rbSupprimer = choice("rbSupprimer", QStringLiteral("Supprimer une inscription"));
    rbNew = choice("rbNew", QStringLiteral("Nouvelle Inscription pour l'année scolaire en cours"));
    rbModif = choice("rbModif", QStringLiteral("Modifier une inscription existante"));
    rbInscriptionNextYear = choice(
        "rbInscriptionNextYear", QStringLiteral("Nouvelle Inscription pour l'année scolaire prochaine"));
    rbPassageClasse = choice("rbPassageClasse", QStringLiteral("Passage de Classe"));
    rbCloture = choice("rbCloture", QStringLiteral("Clôture de l'année scolaire"));
    column->addStretch();
    // Set through setChecked, which does not emit clicked, so rbNewClick does not run for this
    // default.
    rbNew->setChecked(true);
    // rbModif is not in this list, so clicking it does not call rbNewClick.
    for (QRadioButton* button : {rbSupprimer, rbNew, rbInscriptionNextYear, rbPassageClasse, rbCloture})
        connect(button, &QRadioButton::clicked, this, &TFrmInscription::rbNewClick);
}

// Step 1: three stacked group boxes. Only the name is mandatory, and the birth date must read as a
// date when it is filled in.
void TFrmInscription::buildIdentificationPage()
{
    wpIdentification = KWizard1->AddPage(QStringLiteral("wpIdentification"));
    wpIdentification->SetHeader(Title, QStringLiteral("Etape 1 : Identification de l'élève"));
    setStepButtons(wpIdentification, false);
    auto* column = new QVBoxLayout(wpIdentification);

    QFormLayout* form = nullptr;
    column->addWidget(groupBox(wpIdentification, QStringLiteral("Informations générales"), form));
    // FirstRefusedField scans children in creation order, so the order the fields are created
    // below is the order in which they are checked.
    QWidget* group = form->parentWidget();
    edMatricule = lineEdit(group, "edMatricule", MaxCti);
    edNom = lineEdit(group, "edNom", MaxLong);
    // edNom is the only mandatory field on this page; it is tagged and painted the mandatory
    // colour.
    MarkMandatory(edNom);
    edPrenom = lineEdit(group, "edPrenom", MaxLong);
    cmbSexe = comboBox(group, "cmbSexe");
    edNationalite = comboBox(group, "edNationalite");
    edRegNat = lineEdit(group, "edRegNat", MaxNiss);
    form->addRow(QStringLiteral("Matricule:"), edMatricule);
    form->addRow(QStringLiteral("Nom:"), edNom);
    form->addRow(QStringLiteral("Prénom:"), edPrenom);
    form->addRow(QStringLiteral("Sexe:"), cmbSexe);
    form->addRow(QStringLiteral("Nationalité:"), edNationalite);
    form->addRow(QStringLiteral("N° Reg. National:"), edRegNat);

    // groupBox repoints form at the new group's layout, so each following addRow goes into the new
    // box.
    column->addWidget(groupBox(wpIdentification, QStringLiteral("Informations de naissance"), form));
    group = form->parentWidget();
    edDateNaissance = dateEdit(group, "edDateNaissance", QStringLiteral("La date de naissance"));
    edLieuNaissance = lineEdit(group, "edLieuNaissance", MaxLong);
    cbPaysNais = comboBox(group, "cbPaysNais");
    form->addRow(QStringLiteral("Date de naissance:"), edDateNaissance);
    form->addRow(QStringLiteral("Lieu:"), edLieuNaissance);
    form->addRow(QStringLiteral("Pays de naissance:"), cbPaysNais);

    column->addWidget(groupBox(wpIdentification, QStringLiteral("Informations personnelles"), form));
    group = form->parentWidget();
    edGsmEleve = lineEdit(group, "edGsmEleve", MaxShort);
    edEmail = lineEdit(group, "edEmail", MaxLong);
    edCompteBancaire = lineEdit(group, "edCompteBancaire", MaxCompte);
    form->addRow(QStringLiteral("N° GSM de l'élève:"), edGsmEleve);
    form->addRow(QStringLiteral("Adresse e-Mail:"), edEmail);
    form->addRow(QStringLiteral("N° de compte:"), edCompteBancaire);
    column->addStretch();
}

// Step 2: the legal home and two more responsible persons, in a scroll area, because the three
// editors can be taller than the page.
void TFrmInscription::buildAdressePage()
{
    wpAdresse = KWizard1->AddPage(QStringLiteral("wpAdresse"));
    wpAdresse->SetHeader(
        Title, QStringLiteral("Etape 2 : Données relative au domicile et aux responsables de l'élève"));
    setStepButtons(wpAdresse, false);
    auto* scroll = new QScrollArea(wpAdresse);
    // Resizable, so the content widget follows the viewport's width and only scrolls vertically
    // when it is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    gbDomicile
        = new TResponsableEdit(QStringLiteral("Domicile Légal"), QString(), QString(), nullptr, content);
    gbDomicile->setObjectName(QStringLiteral("gbDomicile"));
    gbResponsable2 = new TResponsableEdit(
        QString(), QStringLiteral("2"), QStringLiteral("Second Responsable"), "btnRefresh", content);
    gbResponsable2->setObjectName(QStringLiteral("gbResponsable2"));
    gbResponsable3 = new TResponsableEdit(
        QString(), QStringLiteral("3"), QStringLiteral("Troisième Responsable"), "AdvGlowButton1", content);
    gbResponsable3->setObjectName(QStringLiteral("gbResponsable3"));
    column->addWidget(gbDomicile);
    column->addWidget(gbResponsable2);
    column->addWidget(gbResponsable3);
    column->addStretch();
    // setWidget places the content inside the scroll area's viewport, so content, its layout and
    // the three editors are owned by the scroll area.
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(wpAdresse);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // Checking or unchecking the box of the second or third responsible person calls that person's
    // own handler.
    connect(gbResponsable2->cbResponsable, &QCheckBox::toggled, this,
        &TFrmInscription::cbResponsable2PropertiesChange);
    connect(gbResponsable3->cbResponsable, &QCheckBox::toggled, this,
        &TFrmInscription::cbResponsable3PropertiesChange);
    // The copy buttons fill that responsible person's editor from gbDomicile. With this as the
    // context object, the connection ends when the form is destroyed.
    connect(gbResponsable2->btnCopy, &QPushButton::clicked, this,
        [this] { gbResponsable2->CopyDomicile(*gbDomicile); });
    connect(gbResponsable3->btnCopy, &QPushButton::clicked, this,
        [this] { gbResponsable3->CopyDomicile(*gbDomicile); });
}

// Step 3: class and options, languages, and previous school. The class and the option are
// mandatory; the enrolment and leaving dates must read as dates.
void TFrmInscription::buildEtudePage()
{
    wpEtude = KWizard1->AddPage(QStringLiteral("wpEtude"));
    wpEtude->SetHeader(Title, QStringLiteral("Etape 3 : Renseignements relatifs aux études"));
    setStepButtons(wpEtude, false);
    auto* column = new QVBoxLayout(wpEtude);

    QFormLayout* form = nullptr;
    column->addWidget(groupBox(wpEtude, QStringLiteral("Classe et Options"), form));
    QWidget* group = form->parentWidget();
    dtInscription = dateEdit(group, "dtInscription", QStringLiteral("La date d'inscription"));
    cmbClasse = comboBox(group, "cmbClasse");
    // A class code not in the class table is kept as typed.
    cmbClasse->setEditable(true);
    // The typed text is never added to the list, so choosing a class code that is not in the table
    // leaves the list unchanged.
    cmbClasse->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo has no length limit of its own, so it is set on its line edit. lineEdit()
    // exists only once setEditable(true) has run, so this order is required.
    cmbClasse->lineEdit()->setMaxLength(MaxCode);
    MarkMandatory(cmbClasse);
    edSousClasse = lineEdit(group, "edSousClasse", MaxCode);
    // textEdited fires only on user edits, not on setText, so writing the upper-case text back
    // does not fire it again.
    connect(edSousClasse, &QLineEdit::textEdited, edSousClasse, [this](const QString& text) {
        const int cursor = edSousClasse->cursorPosition();
        edSousClasse->setText(text.toUpper());
        // setText moves the cursor to the end; restoring it lets the user type in the middle. For
        // example, typing b in "A|C" gives "ABC" with the cursor after B.
        edSousClasse->setCursorPosition(cursor);
    });
    cmbOption = comboBox(group, "cmbOption");
    cmbOption->setEditable(true);
    cmbOption->setInsertPolicy(QComboBox::NoInsert);
    cmbOption->lineEdit()->setMaxLength(MaxCode);
    MarkMandatory(cmbOption);
    dtSortie = dateEdit(group, "dtSortie", QStringLiteral("La date de sortie"));
    form->addRow(QStringLiteral("Date d'inscription:"), dtInscription);
    form->addRow(QStringLiteral("Classe:"), cmbClasse);
    form->addRow(QStringLiteral("Sous Classe:"), edSousClasse);
    form->addRow(QStringLiteral("Options:"), cmbOption);
    form->addRow(QStringLiteral("Date de sortie:"), dtSortie);
    // In an editable combo currentTextChanged also fires for each character typed, not just when
    // an item is picked.
    connect(cmbClasse, &QComboBox::currentTextChanged, this, &TFrmInscription::cmbClassePropertiesChange);

    column->addWidget(groupBox(wpEtude, QStringLiteral("Langues et choix philosophique"), form));
    group = form->parentWidget();
    cmbReligion = comboBox(group, "cmbReligion");
    cmbLangue1 = comboBox(group, "cmbLangue1");
    cmbLangue2 = comboBox(group, "cmbLangue2");
    cmbLangue3 = comboBox(group, "cmbLangue3");
    cmbLangueGeo = comboBox(group, "cmbLangueGeo");
    cmbLangueHistoire = comboBox(group, "cmbLangueHistoire");
    // Geography and history share the same two choices, each with its own blank item; the section
    // has its own pair.
    for (QComboBox* langue : {cmbLangueGeo, cmbLangueHistoire})
        germanChoices(langue,
            {{QStringLiteral("Deutsch"), QStringLiteral("DE")},
                {QStringLiteral("Französisch"), QStringLiteral("FR")}});
    cmbSectionLangue = comboBox(group, "cmbSectionLangue");
    germanChoices(cmbSectionLangue,
        {{QStringLiteral("deutschsprachig"), QStringLiteral("DS")},
            {QStringLiteral("bilingual"), QStringLiteral("BI")}});
    form->addRow(QStringLiteral("Religion:"), cmbReligion);
    form->addRow(QStringLiteral("Langue 1:"), cmbLangue1);
    form->addRow(QStringLiteral("Langue 2:"), cmbLangue2);
    form->addRow(QStringLiteral("Langue 3:"), cmbLangue3);
    form->addRow(QStringLiteral("Géographie:"), cmbLangueGeo);
    form->addRow(QStringLiteral("Histoire:"), cmbLangueHistoire);
    form->addRow(QStringLiteral("Section:"), cmbSectionLangue);

    column->addWidget(groupBox(wpEtude, QStringLiteral("Ecole Précédente"), form));
    group = form->parentWidget();
    edNomEcolePrec = lineEdit(group, "edNomEcolePrec", MaxLong);
    edEtudePrec = lineEdit(group, "edEtudePrec", MaxLong);
    form->addRow(QStringLiteral("Nom de l'école:"), edNomEcolePrec);
    form->addRow(QStringLiteral("Année et Options:"), edEtudePrec);
    column->addStretch();
}

// Steps 4 to 6, then the class-change page, which sits outside the steps and has buttons of its
// own.
void TFrmInscription::buildOtherPages()
{
    wpConfidentialite = KWizard1->AddPage(QStringLiteral("wpConfidentialite"));
    wpConfidentialite->SetHeader(Title, QStringLiteral("Etape 4 : Politique de confidentialité"));
    setStepButtons(wpConfidentialite, false);
    auto* privacy = new QGroupBox(QStringLiteral("Politique de confidentialité"), wpConfidentialite);
    auto* boxes = new QVBoxLayout(privacy);
    cbPasDroitImage
        = new QCheckBox(QStringLiteral("Aucune image de l'élève ne peut être faite et publiée"), privacy);
    cbPasDroitImage->setObjectName(QStringLiteral("cbPasDroitImage"));
    cbPasExportCoordonee = new QCheckBox(
        QStringLiteral("Les coordonnées de l'étudiant ne peuvent pas être transmises"), privacy);
    cbPasExportCoordonee->setObjectName(QStringLiteral("cbPasExportCoordonee"));
    boxes->addWidget(cbPasDroitImage);
    boxes->addWidget(cbPasExportCoordonee);
    auto* privacyPage = new QVBoxLayout(wpConfidentialite);
    privacyPage->addWidget(privacy);
    privacyPage->addStretch();

    // Step 5: a single notes box, limited to MaxNotes characters by Memo.
    wpNotes = KWizard1->AddPage(QStringLiteral("wpNotes"));
    wpNotes->SetHeader(Title, QStringLiteral("Etape 5 : Notes complémentaires"));
    setStepButtons(wpNotes, false);
    auto* notes = new QGroupBox(QStringLiteral("Notes"), wpNotes);
    memNotes = Memo(notes, "memNotes", MaxNotes);
    (new QVBoxLayout(notes))->addWidget(memNotes);
    (new QVBoxLayout(wpNotes))->addWidget(notes);

    // Step 6, the last step: Finish is shown and enabled in place of Next.
    wpDocument = KWizard1->AddPage(QStringLiteral("wpDocument"));
    wpDocument->SetHeader(Title, QStringLiteral("Etape 6 : Impression de documents"));
    setStepButtons(wpDocument, true);
    auto* documents = new QGroupBox(QStringLiteral("Liste des documents disponibles"), wpDocument);
    sbDocument = new QScrollArea(documents);
    sbDocument->setObjectName(QStringLiteral("sbDocument"));
    // It holds an empty widget. widgetResizable stays false, unlike on the address page, so the
    // held widget keeps its own size inside the scroll area.
    sbDocument->setWidget(new QWidget(sbDocument));
    btnSelectAll = new QToolButton(documents);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectAll->setText(QStringLiteral("+"));
    btnSelectAll->setToolTip(QStringLiteral("Tous sélectionner"));
    btnSelectNone = new QToolButton(documents);
    btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
    btnSelectNone->setText(QStringLiteral("-"));
    btnSelectNone->setToolTip(QStringLiteral("Ne rien sélectionner"));
    auto* side = new QVBoxLayout;
    side->addWidget(btnSelectAll);
    side->addWidget(btnSelectNone);
    side->addStretch();
    auto* documentRow = new QHBoxLayout(documents);
    // Stretch 1 gives all spare width to the list, so the + and - column stays as narrow as its
    // buttons.
    documentRow->addWidget(sbDocument, 1);
    documentRow->addLayout(side);
    (new QVBoxLayout(wpDocument))->addWidget(documents);
    connect(btnSelectAll, &QToolButton::clicked, this, &TFrmInscription::btnSelectAllClick);
    connect(btnSelectNone, &QToolButton::clicked, this, &TFrmInscription::btnSelectNoneClick);

    // The class-change page does not use Title. Next and Cancel are hidden and Finish is enabled;
    // Back and Finish's visibility are left as the frame sets them.
    WpPassageClasse = KWizard1->AddPage(QStringLiteral("WpPassageClasse"));
    WpPassageClasse->SetHeader(QStringLiteral("Passage de Classe"),
        QStringLiteral("Transférer les élèves vers leur nouvelle classe"));
    WpPassageClasse->SetButtonVisible(TWizardButton::Next, false);
    WpPassageClasse->SetButtonVisible(TWizardButton::Cancel, false);
    WpPassageClasse->SetButtonEnabled(TWizardButton::Finish, true);
    PassageClasse = new TPassageClasse(WpPassageClasse);
    auto* passage = new QVBoxLayout(WpPassageClasse);
    passage->setContentsMargins(0, 0, 0, 0);
    passage->addWidget(PassageClasse);
}

namespace {
// Searches the layout tree depth first and returns the layout that directly holds the widget, but
// only if it is horizontal. A holder of any other kind gives null there and the search goes on.
// Items that are widgets have no layout, so the recursion stops at them.
QHBoxLayout* layoutHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return qobject_cast<QHBoxLayout*>(layout);
        if (QHBoxLayout* found = layoutHolding(item->layout(), widget))
            return found;
    }
    return nullptr;
}
}  // namespace

void TFrmInscription::addStartAndLastButtons()
{
    // The frame has Back, Next, Finish and Cancel; this wizard also jumps to
    // its first and last page.
    QPushButton* back = KWizard1->Button(TWizardButton::Back);
    btnStart = new QPushButton(QStringLiteral("<< &Début"), KWizard1);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnLast = new QPushButton(QStringLiteral("&Fin >>"), KWizard1);
    btnLast->setObjectName(QStringLiteral("btnLast"));
    // Neither jump button becomes the default button that Return presses when it has focus.
    for (QPushButton* button : {btnStart, btnLast})
        button->setAutoDefault(false);
    if (QHBoxLayout* row = layoutHolding(KWizard1->layout(), back)) {
        // Inserting Start before Back pushes Back one place to the right. For example, if Back is
        // at index 1 and Next at 2, Start takes index 1, Back moves to 2, and Last is inserted at
        // 4, just after Next.
        row->insertWidget(row->indexOf(back), btnStart);
        row->insertWidget(row->indexOf(back) + 2, btnLast);
    }
    connect(btnStart, &QPushButton::clicked, this, &TFrmInscription::StartButtonClick);
    connect(btnLast, &QPushButton::clicked, this, &TFrmInscription::LastButtonClick);
    // Next runs the step's check before the frame moves on.
    QPushButton* next = KWizard1->Button(TWizardButton::Next);
    // disconnect with a receiver removes only the connections from Next to slots of KWizard1, so
    // the frame no longer advances by itself. It must come before the connect below, which adds
    // NextButtonClick.
    next->disconnect(KWizard1);
    connect(next, &QPushButton::clicked, this, &TFrmInscription::NextButtonClick);
    connect(KWizard1, &TWizardFrame::finishClicked, this, &TFrmInscription::KWizard1FinishButtonClick);
    connect(KWizard1, &TWizardFrame::cancelClicked, this, &TFrmInscription::KWizard1CancelButtonClick);
    connect(KWizard1, &TWizardFrame::activePageChanged, this, &TFrmInscription::activePageChanged);
}
