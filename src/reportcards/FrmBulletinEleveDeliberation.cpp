// The class council's deliberation on the report-card page: the pupil's
// banner, the session, the decision panels, the postponed subjects and the
// motivations of the synthesis.
#include "reportcards/FrmBulletinEleve.h"

#include "core/Clock.h"
#include "core/Constants.h"
#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/Attestations.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Professeurs.h"
#include "reportcards/AjourneState.h"
#include "reportcards/BulletinColumns.h"
#include "reportcards/DecisionButton.h"
#include "reportcards/DeliberationTexts.h"
#include "widgets/BandeauEleve.h"
#include "widgets/EcoleTree.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/StoredAndTyped.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The sizes of the study record's and the period's text columns.
constexpr int ConseilLength = 1000;
// The longest text the editor of cmbModeleA accepts.
constexpr int MentionLength = 500;
// The longest text each restriction combo's editor accepts.
constexpr int RestrictionLength = 500;
// The synthesis length chklstMotivationClickCheck refuses to exceed when it appends a motivation.
constexpr int SyntheseLength = 1000;
// The smallest column width of the first-degree decision buttons.
constexpr int PremierDegreeWidth = 230;
// The first displayed school year from which showDeliberationPanels shows the first-degree panel.
constexpr int PremierDegreeAnnee = 2008;
// For this type of teaching, BuildFirstDegreePanel adds no postponement button in session 1.
constexpr int TypeEnseignementSansAjournement = 8;
// The decision code of the postponement. rbAjourne carries it, and it is the only decision that
// keeps the postponed-subject column visible in session 1.
constexpr int CodeAjourne = 3;

bool IsGerman()
{
    // Read at each call, so a change of GlobalParams.Langue shows at the next display or store of
    // a decision.
    return IsGermanLanguage(GlobalParams.Langue);
}

QLabel* NewDelibLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Editable combos get NoInsert, so typed text stays as edit text instead of becoming a list item,
// and their line edit is capped at maxLength.
QComboBox* NewCombo(const char* name, bool editable, int maxLength, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    if (editable) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(maxLength);
    }
    return combo;
}

// The council's suggestions: the width of a line of the list, and the
// closed box's width in characters.
constexpr int SuggestionWidth = 520;
constexpr int SuggestionMinLength = 40;

// The text broken into lines no wider than `width` between words.
QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    // Runs of spaces collapse to one. The first word of a line is always taken, so a word wider
    // than width stands alone on its own line.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    // Empty or all-space text gives an empty string.
    return lines.join(u'\n');
}

// The council's suggestions: QComboBox sizes its list by each item's text
// on one line; the list of these sentences is as wide as its lines.
class TSuggestionBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // The base class opens the list first. The popup is then widened to the widest item plus the
    // view's frames and scroll bar, never narrower than the closed box.
    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        const int lines = view()->sizeHintForColumn(0) + 2 * view()->frameWidth()
            + view()->verticalScrollBar()->sizeHint().width();
        popup->resize(std::max(width(), lines), popup->height());
    }
};

TBulletinEleveMatiere* MatiereOf(TBaseObject* object)
{
    // Null when the cell holds no subject row, for instance an empty cell or another object.
    return dynamic_cast<TBulletinEleveMatiere*>(object);
}

}  // namespace

// ---------------------------------------------------------------- layout

void TFrmBulletinEleve::buildResultat()
{
    auto* layout = new QVBoxLayout(PanResultat);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // ShowSession replaces this title with the current session's one.
    Panel1 = NewDelibLabel(DecisionTitle(1), "Panel1", PanResultat);
    layout->addWidget(Panel1);

    const TDecisionCaptions captions = DecisionCaptions(GlobalParams.Langue);
    auto* buttons = new QHBoxLayout;
    // The buttons carry the codes 1, 2, 4 and CodeAjourne. decisionButton and checkDecision find
    // them by code, and SetDecision stores that code.
    RbAOA = new TDecisionButton(captions.A, 1, PanResultat);
    RbAOA->setObjectName(QStringLiteral("RbAOA"));
    rbAob = new TDecisionButton(captions.B, 2, PanResultat);
    rbAob->setObjectName(QStringLiteral("rbAob"));
    rbAoc = new TDecisionButton(captions.C, 4, PanResultat);
    rbAoc->setObjectName(QStringLiteral("rbAoc"));
    rbAjourne = new TDecisionButton(captions.Ajourne, CodeAjourne, PanResultat);
    rbAjourne->setObjectName(QStringLiteral("rbAjourne"));
    for (TDecisionButton* button : {RbAOA, rbAob, rbAoc, rbAjourne}) {
        // The callback receives the mouse button. decisionMouseDown treats the right button as a
        // request to remove the decision.
        button->OnMouseDown = [this](int code, Qt::MouseButton mouse) {
            RunGuarded([&] { decisionMouseDown(code, mouse); });
        };
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Hidden at first. ShowDecision and SetDecision show it only in German for code 1.
    cmbModeleA = NewCombo("cmbModeleA", true, MentionLength, PanResultat);
    cmbModeleA->addItems(ModelesA());
    cmbModeleA->hide();
    cmbCommentaireConseil = new TSuggestionBox(PanResultat);
    cmbCommentaireConseil->setObjectName(QStringLiteral("cmbCommentaireConseil"));
    cmbCommentaireConseil->hide();
    edConseil = new QPlainTextEdit(PanResultat);
    edConseil->setObjectName(QStringLiteral("edConseil"));
    // Three lines: the panel grows no taller than its controls need.
    edConseil->setFixedHeight(3 * edConseil->fontMetrics().lineSpacing() + 2 * edConseil->frameWidth() + 8);
    edConseil->hide();
    // This box grows with its widest sentence. showDeliberationPanels caps it at 550 or at its own
    // size hint, whichever is larger.
    cmbModeleA->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A suggestion can be wider than the page: its list shows it over
    // several lines, and the chosen one goes whole into edConseil.
    cmbCommentaireConseil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbCommentaireConseil->setMinimumContentsLength(SuggestionMinLength);
    // The plain delegate draws an item's lines; the style's menu look would
    // put them on one.
    cmbCommentaireConseil->setItemDelegate(new QStyledItemDelegate(cmbCommentaireConseil));
    for (QWidget* widget : {static_cast<QWidget*>(cmbModeleA), static_cast<QWidget*>(cmbCommentaireConseil),
             static_cast<QWidget*>(edConseil)})
        layout->addWidget(widget);

    // A grid with the teaching forms' list over two rows in column 1, and the section and
    // subdivision labels and combos in columns 2 and 3.
    PanRestriction = new QWidget(PanResultat);
    PanRestriction->setObjectName(QStringLiteral("PanRestriction"));
    {
        auto* restriction = new QGridLayout(PanRestriction);
        restriction->setContentsMargins(0, 0, 0, 0);
        lblForme = NewDelibLabel(QStringLiteral("Restriction:"), "lblForme", PanRestriction);
        cmbForme = new QListWidget(PanRestriction);
        cmbForme->setObjectName(QStringLiteral("cmbForme"));
        for (const QString& forme : FormesEnseignement()) {
            auto* item = new QListWidgetItem(forme, cmbForme);
            // Item i stands for bit i of the mask SetDecision builds and ShowDecision reads, so
            // the order of FormesEnseignement is the bit order.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // Every teaching form whole, with no scrolling.
        cmbForme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        cmbForme->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Fixed to the widest item and the height of all rows, so each form shows without
        // scrolling.
        cmbForme->setFixedSize(cmbForme->sizeHintForColumn(0) + 2 * cmbForme->frameWidth() + 4,
            cmbForme->sizeHintForRow(0) * cmbForme->count() + 2 * cmbForme->frameWidth() + 2);
        cmbRestrictionSection = NewCombo("cmbRestrictionSection", true, RestrictionLength, PanRestriction);
        cmbRestrictionSection->addItems(RestrictionSections());
        cmbRestrictionSubdivision
            = NewCombo("cmbRestrictionSubdivision", true, RestrictionLength, PanRestriction);
        // "/" is the value decisionMouseDown puts in both restriction combos when decision 2 is
        // newly chosen.
        cmbRestrictionSubdivision->addItem(QStringLiteral("/"));
        restriction->addWidget(lblForme, 0, 0);
        restriction->addWidget(cmbForme, 0, 1, 2, 1);
        restriction->addWidget(
            NewDelibLabel(QStringLiteral("Abteilung:"), "lblSection", PanRestriction), 0, 2);
        restriction->addWidget(cmbRestrictionSection, 0, 3);
        restriction->addWidget(
            NewDelibLabel(QStringLiteral("Studienrichtung:"), "lblSubdivision", PanRestriction), 1, 2);
        restriction->addWidget(cmbRestrictionSubdivision, 1, 3);
    }
    PanRestriction->hide();
    layout->addWidget(PanRestriction);
    layout->addStretch(1);

    // These flags are raised by typing only, because ShowDecision and decisionMouseDown block
    // signals while they fill the boxes. They are consumed on focus-out and on a session switch,
    // and cleared by SetDecision.
    connect(cmbModeleA, &QComboBox::editTextChanged, this, [this] { ModeleAModifie = true; });
    for (QComboBox* box : {cmbRestrictionSection, cmbRestrictionSubdivision})
        connect(box, &QComboBox::editTextChanged, this, [this] { RestrictionModifiee = true; });
    // An item's data holds the unwrapped sentence, which replaces edConseil's text. The index goes
    // back to −1 with signals blocked so the closed box stays empty, and the choice is then stored
    // under the checked decision.
    connect(cmbCommentaireConseil, &QComboBox::activated, this, [this](int index) {
        RunGuarded([&] {
            edConseil->setPlainText(cmbCommentaireConseil->itemData(index).toString());
            {
                const QSignalBlocker blocker(cmbCommentaireConseil);
                cmbCommentaireConseil->setCurrentIndex(-1);
            }
            edConseilExit();
        });
    });
    // Each check change stores decision 2 at once through cmbFormeChange. Changes made with
    // signals blocked store nothing.
    connect(cmbForme, &QListWidget::itemChanged, this, [this] {
        FormeModifiee = true;
        RunGuarded([this] { cmbFormeChange(); });
    });
    // Their focus-out reaches eventFilter, which hands it to deliberationEventFilter. The line
    // edits need the filter too because the focus sits in them, not in the combo.
    for (QWidget* editor : {static_cast<QWidget*>(cmbModeleA), static_cast<QWidget*>(cmbRestrictionSection),
             static_cast<QWidget*>(cmbRestrictionSubdivision), static_cast<QWidget*>(edConseil)})
        editor->installEventFilter(this);
    for (QComboBox* box : {cmbModeleA, cmbRestrictionSection, cmbRestrictionSubdivision})
        box->lineEdit()->installEventFilter(this);
    // Memo1 is filtered as well; deliberationEventFilter treats leaving it like leaving edConseil.
    Memo1->installEventFilter(this);
}

void TFrmBulletinEleve::buildResultat1Degre()
{
    auto* layout = new QVBoxLayout(PanResultat1Degre);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(NewDelibLabel(QStringLiteral("Décision de délibération"), "Panel7", PanResultat1Degre));
    // ScrollBox1 holds the buttons BuildFirstDegreePanel places at absolute positions.
    ScrollBox1Area = new QScrollArea(PanResultat1Degre);
    ScrollBox1Area->setObjectName(QStringLiteral("ScrollBox1Area"));
    ScrollBox1 = new QWidget;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1Area->setWidget(ScrollBox1);
    layout->addWidget(ScrollBox1Area, 1);
}

// ---------------------------------------------------------------- panels

void TFrmBulletinEleve::showDeliberationPanels(TBulletinEleve* bulletin)
{
    // PanResultat shows only in deliberation. The first-degree panel also needs a card, the
    // language "F", a year at least PremierDegreeAnnee and level 1 or 2.
    PanResultat->setVisible(FDeliberation);
    TClasse* classe = FShown ? FShown->Classe() : nullptr;
    const int niveau = classe ? classe->Niveau() : 0;
    const bool premierDegre = FDeliberation && bulletin && GlobalParams.Langue == QLatin1String("F") && FEcole
        && FEcole->Year() >= PremierDegreeAnnee && (niveau == 1 || niveau == 2);
    PanResultat1Degre->setVisible(premierDegre);
    if (!FDeliberation)
        return;
    // The boxes are 550 wide, wider when their sentences need it.
    cmbModeleA->setMaximumWidth(std::max(550, cmbModeleA->sizeHint().width()));
    cmbCommentaireConseil->setMaximumWidth(550);
    edConseil->setMaximumWidth(550 - 18);
    {
        // The index goes back with signals blocked so ModeleAModifie is not raised and nothing is
        // stored.
        const QSignalBlocker blocker(cmbModeleA);
        cmbModeleA->setCurrentIndex(-1);
    }
    PanResultat->raise();
    if (premierDegre) {
        // An unforced build keeps the existing buttons when the class is the one last built.
        BuildFirstDegreePanel(classe, false);
        PanResultat1Degre->raise();
    }
    ShowPupilInfo(FShown);
    ShowDecision(FShown);
    fitDeliberation();
}

void TFrmBulletinEleve::ShowPupilInfo(TEleve* eleve)
{
    // With a null pupil the labels keep the previous pupil's text.
    if (!eleve)
        return;
    LoadPhotoEleve(eleve, ImagePhoto);
    lblNom->setText(eleve->NOM + QLatin1Char(' ') + eleve->PRENOM);
    TClasse* classe = eleve->Classe();
    lblClasse->setText(classe ? classe->CLASSE_CODE + classe->SOUS_CLASSE : QString());
    // Empty for a pupil whose birth date is not known, as in the banner.
    lblAge->setText(AgeText(eleve->DATE_NAISSANCE, CurrentClock().Now()));
    const TProfesseur* titulaire = eleve->Titulaire();
    lblTitulaire->setText(titulaire ? titulaire->GetFullName() : QString());
    // The percentage comes from the page's card, not from eleve's. Without a card, lblPourcentage
    // keeps its text.
    if (FBulletin)
        lblPourcentage->setText(FBulletin->PourcentageText());
}

// ---------------------------------------------------------------- session

void TFrmBulletinEleve::ShowSession()
{
    btnSession->setText(SessionCaption(FSession));
    Panel1->setText(DecisionTitle(FSession));
    // The postponement is a session-1 decision, so its button shows only then.
    rbAjourne->setVisible(FSession == 1);
    if (!FBulletin || !FShown)
        return;
    TClasse* classe = FShown->Classe();
    // Forced, because the codes depend on the session: session 1 may add CodeAjourne.
    if (GlobalParams.Langue == QLatin1String("F") && classe && classe->Niveau() <= 2)
        BuildFirstDegreePanel(classe, true);
    ShowDecision(FShown);
}

void TFrmBulletinEleve::btnSessionClick()
{
    // Pending edits are stored under the session being left, before FSession changes, since
    // SetDecision stores for FSession. The model belongs to decision 1, the restriction to
    // decision 2.
    if (ModeleAModifie)
        SetDecision(1);
    if (RestrictionModifiee)
        SetDecision(2);
    // Toggles between 1 and 2; any other value becomes 1.
    FSession = FSession == 1 ? 2 : 1;
    FillMotivations();
    ShowSession();
    ShowCertificats(FShown);
}

// ---------------------------------------------------------------- decisions

TDecisionButton* TFrmBulletinEleve::decisionButton(int code) const
{
    // Null when no button carries the code, for instance 0.
    for (TDecisionButton* button : {RbAOA, rbAob, rbAoc, rbAjourne}) {
        if (button->Code() == code)
            return button;
    }
    return nullptr;
}

void TFrmBulletinEleve::checkDecision(int code)
{
    // Code 0, or any code no button carries, unchecks all four.
    for (TDecisionButton* button : {RbAOA, rbAob, rbAoc, rbAjourne})
        button->setChecked(button->Code() == code);
}

void TFrmBulletinEleve::setAjourneVisible(bool visible)
{
    // Nothing happens when the grid has no postponement column.
    const int col = grdBulletin->ColumnByName(BulletinPrefix::Ajourne);
    if (col >= 0)
        grdBulletin->SetColumnVisible(col, visible);
}

void TFrmBulletinEleve::FillCouncilComments(int code)
{
    // Signals are blocked so clearing and refilling trigger no choice. Items show the sentence
    // wrapped at SuggestionWidth and keep it whole as data.
    const QSignalBlocker blocker(cmbCommentaireConseil);
    cmbCommentaireConseil->clear();
    const QFontMetrics metrics = cmbCommentaireConseil->view()->fontMetrics();
    for (const QString& suggestion : CouncilComments(GlobalParams.Langue, code))
        cmbCommentaireConseil->addItem(WrapToWidth(suggestion, metrics, SuggestionWidth), suggestion);
    cmbCommentaireConseil->setCurrentIndex(-1);
}

void TFrmBulletinEleve::ShowDecision(TEleve* eleve)
{
    if (!eleve)
        return;
    const TEtude* etude = eleve->Etude();
    // etude is read without a check, so the pupil is expected to have a study record.
    const int r = FSession == 2 ? etude->RESULTAT_SESSION2 : etude->RESULTAT_SESSION1;
    const bool german = IsGerman();
    checkDecision(r);
    // Suggestions are refilled only for 1, 2 and 4; for another code the list keeps its previous
    // items.
    if (r == 1 || r == 2 || r == 4)
        FillCouncilComments(r);
    PanRestriction->setVisible(r == 2);
    {
        const QSignalBlocker blockers[] = {QSignalBlocker(cmbModeleA), QSignalBlocker(cmbForme),
            QSignalBlocker(cmbRestrictionSection), QSignalBlocker(cmbRestrictionSubdivision)};
        cmbModeleA->setEditText(etude->MENTION_BULLETIN);
        // The stored text becomes a mask: bit i checks item i. With a mask of 5, items 0 and 2 are
        // checked.
        const int formes = FormesFromText(etude->RESTRICTION_FORME);
        for (int i = 0; i < cmbForme->count(); ++i)
            cmbForme->item(i)->setCheckState(formes & (1 << i) ? Qt::Checked : Qt::Unchecked);
        cmbRestrictionSection->setEditText(etude->RESTRICTION_SECTION);
        cmbRestrictionSubdivision->setEditText(etude->RESTRICTION_SUBDIVIS);
    }
    cmbModeleA->setVisible(german && r == 1);
    // German keeps the council's text in CONSEIL; other languages use RESTRICTIONS. The same
    // choice is made in storedConseil and SetDecision.
    edConseil->setPlainText(german ? etude->CONSEIL : etude->RESTRICTIONS);
    const bool conseil = r == 2 || (german && (r == 1 || r == 4));
    edConseil->setVisible(conseil);
    cmbCommentaireConseil->setVisible(german && conseil);
    lblForme->setText(german ? QStringLiteral("Unterrichtsform:") : QStringLiteral("Restriction:"));
    // Outside German only lblForme of the restriction panel shows, and the restriction text itself
    // goes in edConseil.
    for (QWidget* box : PanRestriction->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (box != lblForme)
            box->setVisible(german);
    }
    CheckFirstDegree(r);
    // The postponed-subject column shows for a postponement and always in session 2.
    setAjourneVisible(r == CodeAjourne || FSession == 2);
    fitDeliberation();
}

void TFrmBulletinEleve::SetDecision(int code)
{
    // Visibility is set from the code before anything is stored. The modified flags are cleared
    // even when there is no pupil.
    const bool german = IsGerman();
    cmbModeleA->setVisible(german && code == 1);
    PanRestriction->setVisible(code == 2);
    edConseil->setVisible(german || code == 2);
    cmbCommentaireConseil->setVisible(german);
    setAjourneVisible(code == CodeAjourne);
    fitDeliberation();
    RestrictionModifiee = false;
    ModeleAModifie = false;
    if (!FShown)
        return;
    // Checked items 0 and 2 give 5, stored as the text "5".
    int formes = 0;
    for (int i = 0; i < cmbForme->count(); ++i) {
        if (cmbForme->item(i)->checkState() == Qt::Checked)
            formes |= 1 << i;
    }
    const QString conseil = edConseil->toPlainText().left(ConseilLength);
    // What was stored is read before storing. On a concurrent change, StoredAndTypedText can then
    // combine what was read, what was typed and what is stored now.
    const QString read = storedConseil();
    bool stored = false;
    try {
        // The language decides where the text goes: German fills the second text and the model,
        // other languages the first text. Code 0 is what a right-click removal stores.
        stored = FShown->SetDeliberation(FSession, code, german ? QString() : conseil,
            german ? conseil : QString(), german ? cmbModeleA->currentText() : QString(),
            QString::number(formes), cmbRestrictionSection->currentText(),
            cmbRestrictionSubdivision->currentText());
    } catch (const EConcurrentChange& change) {
        // The decision stored meanwhile is shown; the council's text typed
        // here stays below the stored one, written when the memo is left.
        showStoredDecision(change.message());
        if (edConseil->isVisibleTo(this))
            edConseil->setPlainText(StoredAndTypedText(read, conseil, storedConseil()));
        return;
    }
    // A false answer without an exception is reported as a pupil without enrolment.
    if (!stored)
        showStoredDecision(DeliberationMessage::SansInscription());
}

QString TFrmBulletinEleve::storedConseil() const
{
    // Empty when there is no pupil or no study record.
    const TEtude* etude = FShown ? FShown->Etude() : nullptr;
    if (!etude)
        return QString();
    return IsGerman() ? etude->CONSEIL : etude->RESTRICTIONS;
}

void TFrmBulletinEleve::showStoredDecision(const QString& message)
{
    ShowTaskDialog(TaskDialogIcon::Information, QString(), message);
    // The panel is redrawn from the record, so a choice that was not stored disappears.
    ShowDecision(FShown);
}

void TFrmBulletinEleve::decisionMouseDown(int code, Qt::MouseButton mouse)
{
    if (!FShown)
        return;
    const TEtude* etude = FShown->Etude();
    const int r1 = etude->RESULTAT_SESSION1;
    // r is the decision stored for the session shown; r1 is always session 1's.
    const int r = FSession == 2 ? etude->RESULTAT_SESSION2 : r1;
    const bool finale = code != CodeAjourne;
    // mrCustom2 is the refusal. In session 2 a decision other than the postponement asks first
    // when session 1 has no decision, then when session 1 was not a postponement. For example, r1
    // = 1 and a click on B asks the second question only.
    if (finale && FSession == 2 && r1 == 0
        && ShowConfirmation(DeliberationMessage::SansDecision1()) == mrCustom2)
        return;
    if (finale && FSession == 2 && r1 != CodeAjourne
        && ShowConfirmation(DeliberationMessage::NonAjourne1()) == mrCustom2)
        return;
    // Replacing a different stored decision asks once more. Clicking the decision already stored
    // asks nothing.
    if (r != 0 && r != code && ShowConfirmation(DeliberationMessage::Changement()) == mrCustom2)
        return;

    TDecisionButton* button = decisionButton(code);
    const bool wasChecked = button->isChecked();
    const bool german = IsGerman();
    // A newly chosen decision resets its editors with signals blocked, so nothing is stored before
    // SetDecision. Choosing 2 puts "/" back in both restriction combos.
    if (!wasChecked) {
        switch (code) {
        case 1:
            edConseil->clear();
            {
                const QSignalBlocker blocker(cmbModeleA);
                cmbModeleA->setEditText(QString());
            }
            checkDecision(code);
            FillCouncilComments(1);
            if (!german)
                cmbCommentaireConseil->hide();
            break;
        case 2: {
            edConseil->clear();
            const QSignalBlocker blockers[] = {QSignalBlocker(cmbForme),
                QSignalBlocker(cmbRestrictionSection), QSignalBlocker(cmbRestrictionSubdivision)};
            for (int i = 0; i < cmbForme->count(); ++i)
                cmbForme->item(i)->setCheckState(Qt::Unchecked);
            cmbRestrictionSection->setEditText(QStringLiteral("/"));
            cmbRestrictionSubdivision->setEditText(QStringLiteral("/"));
            checkDecision(code);
            FillCouncilComments(2);
            break;
        }
        case 4:
            checkDecision(code);
            edConseil->clear();
            FillCouncilComments(4);
            break;
        default:
            checkDecision(code);
            break;
        }
    }

    // The right button asks for removal. When refused, a button checked just above is unchecked
    // again by redrawing what is stored.
    if (mouse == Qt::RightButton) {
        if (ShowConfirmation(DeliberationMessage::Suppression()) == mrCustom2) {
            // Nothing was stored: the panel shows again what is.
            if (!wasChecked)
                ShowDecision(FShown);
            return;
        }
        // Code 0 is stored and the postponed subjects are cleared when the postponement is the one
        // removed.
        SetDecision(0);
        button->setChecked(false);
        cmbCommentaireConseil->hide();
        edConseil->hide();
        if (code == 2)
            PanRestriction->hide();
        if (code == CodeAjourne)
            ResetMatiereAjourne(FShown);
        fitDeliberation();
        return;
    }
    // A postponement stores no council text, so the memo is emptied and hidden before storing.
    if (code == CodeAjourne) {
        edConseil->clear();
        edConseil->hide();
    }
    SetDecision(code);
}

void TFrmBulletinEleve::edConseilExit()
{
    // A checked postponement stores nothing here.
    if (RbAOA->isChecked())
        SetDecision(1);
    else if (rbAob->isChecked())
        SetDecision(2);
    else if (rbAoc->isChecked())
        SetDecision(4);
}

void TFrmBulletinEleve::cmbFormeChange()
{
    // The flag is set by the itemChanged handler just before this call.
    if (!FormeModifiee)
        return;
    FormeModifiee = false;
    SetDecision(2);
}

bool TFrmBulletinEleve::deliberationEventFilter(QObject* watched, QEvent* event)
{
    // Only focus-out in deliberation is handled. It answers true for the editors it stores from,
    // and false for any other object so eventFilter can go on with it.
    if (event->type() != QEvent::FocusOut || !FDeliberation || !edConseil)
        return false;
    const auto inside = [watched](QComboBox* box) { return watched == box || watched == box->lineEdit(); };
    if (watched == edConseil || watched == Memo1) {
        edConseilExit();
    } else if (inside(cmbModeleA)) {
        // The combos store only when typed text raised their flag; edConseil and Memo1 store at
        // every exit.
        if (ModeleAModifie)
            SetDecision(1);
    } else if (inside(cmbRestrictionSection) || inside(cmbRestrictionSubdivision)) {
        if (RestrictionModifiee)
            SetDecision(2);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- first degree

void TFrmBulletinEleve::BuildFirstDegreePanel(TClasse* classe, bool forced)
{
    // The class is remembered before the null checks, so an unforced call for the same class, even
    // a null one, changes nothing.
    if (classe == ClassePremierDegre && !forced)
        return;
    ClassePremierDegre = classe;
    // Only radio buttons are deleted; the panel has no other children.
    qDeleteAll(ScrollBox1->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly));
    if (!classe || !FEcole)
        return;
    std::bitset<16> codes
        = FEcole->Attestations()->ResultTypesOf(classe->Niveau(), classe->TypeEnseignement());
    // Session 1 adds the postponement unless the class has TypeEnseignementSansAjournement.
    if (FSession == 1 && classe->TypeEnseignement() != TypeEnseignementSansAjournement)
        codes.set(CodeAjourne);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    QList<QRadioButton*> buttons;
    for (int code = 0; code <= 11; ++code) {
        if (!codes.test(static_cast<std::size_t>(code)))
            continue;
        auto* button
            = new QRadioButton(CodesDecision.at(static_cast<std::size_t>(code)).toString(), ScrollBox1);
        buttons.append(button);
        button->setObjectName(QStringLiteral("PremierDegre%1").arg(code));
        button->setProperty("code", code);
        // The buttons are not exclusive; CheckFirstDegree sets the one checked.
        button->setAutoExclusive(false);
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::WindowText, FirstDegreeColor(code));
        palette.setColor(QPalette::ButtonText, FirstDegreeColor(code));
        button->setPalette(palette);
        // A click checks the button and stores its code at once through SetDecision.
        connect(button, &QRadioButton::clicked, this, [this, code] {
            RunGuarded([&] {
                CheckFirstDegree(code);
                SetDecision(code);
            });
        });
        button->show();
    }
    // Columns of three, each as wide as its widest label needs.
    int width = PremierDegreeWidth;
    // A default button's height is the floor, and keeps three rows' height when no button is
    // built.
    int height = QRadioButton().sizeHint().height();
    for (const QRadioButton* button : std::as_const(buttons)) {
        width = std::max(width, button->sizeHint().width());
        height = std::max(height, button->sizeHint().height());
    }
    int right = 0;
    for (qsizetype k = 0; k < buttons.size(); ++k) {
        // Button k goes to column k/3 and row k%3. With five buttons 230 wide, buttons 3 and 4 sit
        // at x = 240 and the box is 470 wide.
        buttons[k]->setGeometry(int(k / 3) * width + 10, int(k % 3) * (height + 2) + 10, width, height);
        right = buttons[k]->x() + buttons[k]->width();
    }
    ScrollBox1->resize(right, 3 * (height + 2) + 10);
    // The three rows always show, a scroll bar below them when the columns
    // do not fit across.
    ScrollBox1Area->setMinimumHeight(ScrollBox1->height() + 2 * ScrollBox1Area->frameWidth()
        + ScrollBox1Area->horizontalScrollBar()->sizeHint().height());
    fitDeliberation();
}

void TFrmBulletinEleve::CheckFirstDegree(int code)
{
    // A code no button carries, such as 0, unchecks them all.
    for (QRadioButton* button : ScrollBox1->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        button->setChecked(button->property("code").toInt() == code);
}

// ---------------------------------------------------------------- postponed subjects

QPixmap TFrmBulletinEleve::grdBulletinGetCellImage(int col, int row)
{
    // An image shows only in deliberation, in the postponement column, from row 2 up to the row
    // before the last.
    if (!FDeliberation || col < 0 || col >= grdBulletin->ColCount() || row < 2
        || row >= grdBulletin->RowCount() - 1 || grdBulletin->Column(col).Name != BulletinPrefix::Ajourne)
        return QPixmap();
    const TBulletinEleveMatiere* matiere = MatiereOf(grdBulletin->CellObject(col, row));
    if (!matiere)
        return QPixmap();
    return AjourneImage(AjourneStateOf(matiere->Ajourne, matiere->Differe));
}

void TFrmBulletinEleve::grdBulletinMouseDown(QMouseEvent*, int col, int row)
{
    // Not on the periodic tab, and only from row 2 in the postponement column.
    if (!FDeliberation || !FBulletin || TabIndex() == TabPeriodique || col < 0
        || col >= grdBulletin->ColCount() || row < 2
        || grdBulletin->Column(col).Name != BulletinPrefix::Ajourne)
        return;
    TBulletinEleveMatiere* matiere = MatiereOf(grdBulletin->CellObject(col, row));
    if (!matiere || !matiere->Periode)
        return;
    // Each click moves the subject to the next state. The two flags never hold together because
    // each is set from one state.
    const TAjourneState next = NextAjourneState(AjourneStateOf(matiere->Ajourne, matiere->Differe));
    matiere->Ajourne = next == TAjourneState::Ajourne;
    matiere->Differe = next == TAjourneState::Differe;
    // The cell text is emptied so that only the state's image shows.
    grdBulletin->SetCell(col, row, QString());
    TBulletinEleveMatieres* rows = matiere->Periode->Matieres.get();
    // The row is added to its period's rows and saved. A concurrent change shows its message after
    // a repaint.
    try {
        rows->Add(matiere);
        rows->Save();
    } catch (const EConcurrentChange& change) {
        grdBulletin->viewport()->update();
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
        return;
    }
    grdBulletin->viewport()->update();
}

void TFrmBulletinEleve::ResetMatiereAjourne(TEleve* eleve)
{
    if (!eleve)
        return;
    TBulletinEleve* bulletin = eleve->Bulletin();
    // Only the first period's rows are looked at.
    if (!bulletin || bulletin->Periodes->Total() == 0)
        return;
    TBulletinEleveMatieres* rows = bulletin->Periodes->GetItem(0)->Matieres.get();
    if (!rows)
        return;
    bool touched = false;
    for (int i = 0; i < rows->Total(); ++i) {
        TBulletinEleveMatiere* matiere = rows->GetItem(i);
        // Rows with neither flag are skipped, and nothing is saved when no row was touched.
        if (!matiere->Ajourne && !matiere->Differe)
            continue;
        matiere->Ajourne = false;
        matiere->Differe = false;
        rows->Add(matiere);
        touched = true;
    }
    if (!touched)
        return;
    try {
        rows->Save();
    } catch (const EConcurrentChange& change) {
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
    }
    grdBulletin->viewport()->update();
}

// ---------------------------------------------------------------- motivations

void TFrmBulletinEleve::FillMotivations()
{
    // Signals are blocked while the list is refilled for the current session. Items are checkable
    // but not selectable, and all start unchecked.
    const QSignalBlocker blocker(chklstMotivation);
    chklstMotivation->clear();
    for (const QString& motivation : Motivations(FSession)) {
        auto* item = new QListWidgetItem(motivation, chklstMotivation);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFrmBulletinEleve::btnMotivationClick()
{
    // The list is placed before it shows, so it follows the page's current size.
    if (btnMotivation->isChecked()) {
        PlaceMotivations();
        chklstMotivation->show();
        chklstMotivation->raise();
    } else {
        chklstMotivation->hide();
    }
}

void TFrmBulletinEleve::PlaceMotivations()
{
    // The list starts past the synthesis label, the button panel and btnMotivation. Its bottom
    // sits 28 pixels above the page's bottom, and its height does not change.
    const int left = lblPanSynthese->width() + PanBoutonSupplement->width() + btnMotivation->width();
    const int top = height() - chklstMotivation->height() - 28;
    // With a label 100 wide, a panel 30 wide and a supplement 600 wide, the list is 430 wide. It
    // is never narrower than 50.
    const int width = PanSupplement->width() - lblPanSynthese->width() - PanBoutonSupplement->width() - 40;
    chklstMotivation->setGeometry(left, top, std::max(width, 50), chklstMotivation->height());
}

void TFrmBulletinEleve::chklstMotivationClickCheck(int index)
{
    QListWidgetItem* item = chklstMotivation->item(index);
    // Only a check appends; unchecking does nothing, and an accepted item stays checked.
    if (!item || item->checkState() != Qt::Checked)
        return;
    const auto uncheck = [this, item] {
        const QSignalBlocker blocker(chklstMotivation);
        item->setCheckState(Qt::Unchecked);
    };
    // A locked synthesis takes nothing: the sentence would not be stored.
    if (memSynthese->isReadOnly()) {
        uncheck();
        return;
    }
    const QString current = memSynthese->toPlainText();
    // The sentence goes on a new line. With 990 characters already there and a 15-character
    // sentence, the total of 1006 is over SyntheseLength and refused.
    const QString text = current.isEmpty() ? item->text() : current + QLatin1Char('\n') + item->text();
    if (text.size() > SyntheseLength) {
        uncheck();
        ShowTaskDialog(TaskDialogIcon::Information, QString(), DeliberationMessage::MotivationTropLongue());
        return;
    }
    memSynthese->setPlainText(text);
    // The synthesis is stored at once, as when its memo is left.
    memSyntheseExit();
}
