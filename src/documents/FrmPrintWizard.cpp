/*
 * A print wizard window of three pages: the report title, the pupils or classes it covers, and its
 * dates. Each print request sets which pages take part, rebuilds the title buttons, sets the
 * navigation buttons, keeps or falls back on the last pupil choice and then waits in runModal
 * until the window is hidden or destroyed. "Imprimer" gathers the choices into FSelEleves and
 * FSelClasses, the checked title's index and the date range, and sends a TPrintReply to the
 * requester. The reply points at those member lists rather than copying them. The pupil and class
 * lists are filled when the wizard is shown and refilled when the pupils change, with their checks
 * carried over by id or key.
 */
#include "documents/FrmPrintWizard.h"

#include "core/Clock.h"
#include "core/DateParts.h"
#include "core/Dialogs.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "widgets/ControlHelpers.h"
#include "widgets/WizardFrame.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The wizard in use; its destructor clears this only when it points to that wizard.
TFrmPrintWizard* FrmPrintWizard = nullptr;

namespace {

// The pupil's id in his item, beside the pupil himself.
constexpr int IdRole = Qt::UserRole + 1;

// Title button i sits at y = 32 × i, x 10, 420 wide; three titles take y 0, 32 and 64 in content
// 430 × 96.
constexpr int ReportButtonStep = 32;
constexpr int ReportButtonLeft = 10;
constexpr int ReportButtonWidth = 420;

QLabel* PromptLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QRadioButton* Choice(const char* name, const QString& caption, QWidget* parent)
{
    auto* choice = new QRadioButton(caption, parent);
    choice->setObjectName(QLatin1String(name));
    return choice;
}

QLabel* BoldLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so a pupil or class name is shown exactly as stored.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QDateEdit* DatePicker(const char* name, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    // Language "D" gives German names and format for the days and months; any other value gives
    // French.
    const bool german = GlobalParams.Langue == u"D";
    picker->setLocale(QLocale(german ? QLocale::German : QLocale::French));
    picker->setDisplayFormat(
        german ? QStringLiteral("dddd, d. MMMM yyyy") : QStringLiteral("dddd d MMMM yyyy"));
    return picker;
}

// A read-only list of check boxes, one row selected at a time.
QTreeWidget* CheckList(const char* name, const QStringList& columns, int columnWidth, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(columns);
    for (int column = 0; column < columns.size(); ++column)
        list->header()->resizeSection(column, columnWidth);
    // Hidden until its choice on the pupil page is checked (RbEleveClick). Every column gets the
    // same width.
    list->hide();
    return list;
}

QTreeWidgetItem* CheckItem(QTreeWidget* list, const QStringList& texts, const QVariant& object)
{
    auto* item = new QTreeWidgetItem(list, texts);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // The pupil or class itself, read back by CheckedObjects.
    item->setData(0, Qt::UserRole, object);
    return item;
}

// Objects of the checked rows, in list order.
template <class T> QList<T*> CheckedObjects(const QTreeWidget* list)
{
    QList<T*> objects;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            objects.append(item->data(0, Qt::UserRole).value<T*>());
    }
    return objects;
}

TDateTime PickedDate(const QDateEdit* picker)
{
    return DateTimeFromQDate(picker->date());
}

}  // namespace

TFrmPrintWizard::TFrmPrintWizard(QWidget* parent)
    : TOrvoForm(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmPrintWizard"));
    setWindowTitle(QStringLiteral("Assistant d'impression"));
    // Closing this window does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(735, 501);
    DeclareMessages({WM_ORVO_PRINT_REQUEST, WM_ORVO_ANNEE_CHANGED, WM_ORVO_SELECT_ELEVE, WM_ORVO_REBUILD_TREE,
        WM_ORVO_ELEVE_REMOVED});

    KWizard1 = new TWizardFrame(this);
    KWizard1->setObjectName(QStringLiteral("KWizard1"));
    KWizard1->SetButtonCaption(TWizardButton::Finish, QStringLiteral("&Imprimer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KWizard1);

    wpListeRapport = KWizard1->AddPage(QStringLiteral("wpListeRapport"));
    wpWho = KWizard1->AddPage(QStringLiteral("wpWho"));
    wpDate = KWizard1->AddPage(QStringLiteral("wpDate"));
    const QPixmap image = style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48);
    for (TWizardPage* page : {wpListeRapport, wpWho, wpDate}) {
        page->SetHeader(QStringLiteral("Assistant d'impression de documents et de rapports"),
            QStringLiteral(
                "Cet assistant vous permet d'imprimer les documents relatifs au module actuellement "
                "sélectionné."),
            image);
    }
    // Starting button states; setButtons overwrites the Next and Finish states at each request.
    wpListeRapport->SetButtonVisible(TWizardButton::Back, false);
    wpListeRapport->SetButtonEnabled(TWizardButton::Finish, false);
    wpWho->SetButtonEnabled(TWizardButton::Next, false);
    wpDate->SetButtonEnabled(TWizardButton::Next, false);
    wpWho->SetButtonEnabled(TWizardButton::Finish, true);
    wpDate->SetButtonEnabled(TWizardButton::Finish, true);

    buildReportPage();
    buildWhoPage();
    buildDatePage();

    connect(KWizard1, &TWizardFrame::finishClicked, this, &TFrmPrintWizard::KWizard1FinishButtonClick);
    connect(KWizard1, &TWizardFrame::cancelClicked, this, &TFrmPrintWizard::KWizard1CancelButtonClick);

    // FormCreate: the pickers start on today.
    const QDate today = CalendarDate(CurrentClock().Today());
    for (QDateEdit* picker : {dtDateJour, dtDate1, dtDate2})
        picker->setDate(today);
    rbJour->setChecked(true);
    // Called directly as well, so only the day picker is enabled from the start.
    rbJourClick();
}

TFrmPrintWizard::~TFrmPrintWizard()
{
    // Ends a wait in runModal, which then leaves the destroyed wizard's members alone.
    if (FModalLoop)
        FModalLoop->quit();
    if (FrmPrintWizard == this)
        FrmPrintWizard = nullptr;
}

void TFrmPrintWizard::buildReportPage()
{
    auto* layout = new QVBoxLayout(wpListeRapport);
    layout->addWidget(PromptLabel(
        QStringLiteral("Veuillez choisir le rapport que vous souhaitez imprimer:"), wpListeRapport));
    ScrollBox1 = new QScrollArea(wpListeRapport);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Not resizable, so the title buttons keep the size buildReportButtons gives them and the box
    // scrolls when they are taller.
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1, 1);
}

void TFrmPrintWizard::buildWhoPage()
{
    auto* layout = new QVBoxLayout(wpWho);
    layout->addWidget(
        PromptLabel(QStringLiteral("Veuillez choisir le ou les élèves concernés par ce rapport:"), wpWho));
    RbEleve = Choice("RbEleve", QStringLiteral("L'élève actuellement sélectionné :"), wpWho);
    lblEleve = BoldLabel("lblEleve", wpWho);
    rbClasse = Choice("rbClasse", QStringLiteral("La classe actuellement sélectionnée :"), wpWho);
    lblClasse = BoldLabel("lblClasse", wpWho);
    rbEleves = Choice("rbEleves", QStringLiteral("Les élèves suivants:"), wpWho);
    rbClasses = Choice("rbClasses", QStringLiteral("Les classes suivantes:"), wpWho);
    auto* choices = new QGridLayout;
    choices->addWidget(RbEleve, 0, 0);
    choices->addWidget(lblEleve, 0, 1);
    choices->addWidget(rbClasse, 1, 0);
    choices->addWidget(lblClasse, 1, 1);
    choices->addWidget(rbEleves, 2, 0);
    choices->addWidget(rbClasses, 3, 0);
    choices->setColumnStretch(1, 1);
    layout->addLayout(choices);
    auto* group = new QButtonGroup(wpWho);
    for (QRadioButton* choice : {RbEleve, rbClasse, rbEleves, rbClasses}) {
        group->addButton(choice);
        // toggled fires for the choice left as well as the one taken; RbEleveClick reads all the
        // states, so the order of the two calls does not matter.
        connect(choice, &QRadioButton::toggled, this, &TFrmPrintWizard::RbEleveClick);
    }

    auto toolButton = [this](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(wpWho);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(icon));
        // Hidden until a list choice is checked.
        button->hide();
        return button;
    };
    btnSelectAll
        = toolButton("btnSelectAll", QStringLiteral("Tous sélectionner"), QStyle::SP_DialogYesButton);
    btnSelectNone
        = toolButton("btnSelectNone", QStringLiteral("Ne rien sélectionner"), QStyle::SP_DialogNoButton);
    connect(btnSelectAll, &QToolButton::clicked, this, &TFrmPrintWizard::btnSelectAllClick);
    connect(btnSelectNone, &QToolButton::clicked, this, &TFrmPrintWizard::btnSelectNoneClick);
    auto* selectButtons = new QVBoxLayout;
    selectButtons->addWidget(btnSelectAll);
    selectButtons->addWidget(btnSelectNone);
    selectButtons->addStretch();

    LstEleve
        = CheckList("LstEleve", {QStringLiteral("Nom de l'élève"), QStringLiteral("Classe")}, 200, wpWho);
    LstClasse = CheckList("LstClasse", {QStringLiteral("Nom de la classe")}, 250, wpWho);
    auto* lists = new QHBoxLayout;
    lists->addLayout(selectButtons);
    lists->addWidget(LstEleve, 1);
    lists->addWidget(LstClasse, 1);
    layout->addLayout(lists, 1);
}

void TFrmPrintWizard::buildDatePage()
{
    auto* layout = new QVBoxLayout(wpDate);
    layout->addWidget(
        PromptLabel(QStringLiteral("Veuillez choisir la période concernées par ce rapport:"), wpDate));
    rbJour = Choice("rbJour", QStringLiteral("Le jour précisé :"), wpDate);
    dtDateJour = DatePicker("dtDateJour", wpDate);
    rbPeriode = Choice("rbPeriode", QStringLiteral("La période du :"), wpDate);
    dtDate1 = DatePicker("dtDate1", wpDate);
    lblau = new QLabel(QStringLiteral("au"), wpDate);
    lblau->setObjectName(QStringLiteral("lblau"));
    dtDate2 = DatePicker("dtDate2", wpDate);
    rbAnnee = Choice("rbAnnee", QStringLiteral("L'année scolaire"), wpDate);
    auto* grid = new QGridLayout;
    grid->addWidget(rbJour, 0, 0);
    grid->addWidget(dtDateJour, 0, 1);
    grid->addWidget(rbPeriode, 1, 0);
    grid->addWidget(dtDate1, 1, 1);
    grid->addWidget(lblau, 1, 2);
    grid->addWidget(dtDate2, 1, 3);
    grid->addWidget(rbAnnee, 2, 0);
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    layout->addStretch();
    auto* group = new QButtonGroup(wpDate);
    for (QRadioButton* choice : {rbJour, rbPeriode, rbAnnee})
        group->addButton(choice);
    // Only the choice turned on acts; the one turned off in the same group is ignored.
    connect(rbJour, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbJourClick();
    });
    connect(rbPeriode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbPeriodeClick();
    });
    connect(rbAnnee, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbAnneeClick();
    });
}

QList<QRadioButton*> TFrmPrintWizard::ReportButtons() const
{
    // The title buttons in creation order, so position i matches title i of the request; empty
    // before the first request.
    return FReportButtons ? FReportButtons->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)
                          : QList<QRadioButton*>();
}

void TFrmPrintWizard::SchoolReplaced()
{
    FSelEleves.clear();
    FSelClasses.clear();
    // The lists are refilled by FormShow at the next showing, since it fills only empty lists.
    LstEleve->clear();
    LstClasse->clear();
}

void TFrmPrintWizard::ElevesChanged()
{
    // The reply lists may point to a pupil or class no longer there.
    FSelEleves.clear();
    FSelClasses.clear();
    // Only lists already filled are refilled now; empty ones wait for the next showing.
    if (LstEleve->topLevelItemCount() > 0)
        fillEleves();
    if (LstClasse->topLevelItemCount() > 0)
        fillClasses();
}

void TFrmPrintWizard::FormShow()
{
    // Lists already filled keep their checks between showings.
    if (LstEleve->topLevelItemCount() == 0)
        fillEleves();
    if (LstClasse->topLevelItemCount() == 0)
        fillClasses();
}

void TFrmPrintWizard::fillEleves()
{
    // Checked pupils are known by id: the objects of the old items may be
    // gone.
    QSet<int> checked;
    for (int i = 0; i < LstEleve->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LstEleve->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            checked.insert(item->data(0, IdRole).toInt());
    }
    LstEleve->clear();
    // Without a school the list stays empty and the earlier checks are dropped.
    if (!CurrentEcole)
        return;
    QList<TEleve*> eleves;
    for (int i = 0; i < CurrentEcole->Total(); ++i) {
        TEleve* eleve = CurrentEcole->GetEleve(i);
        // Pupils for whom IsSorti holds are left out.
        if (!eleve->IsSorti())
            eleves.append(eleve);
    }
    // The school's order, which a pupil enrolled or moved during the session
    // takes too: by class, then by name.
    std::stable_sort(eleves.begin(), eleves.end(), [](const TEleve* a, const TEleve* b) {
        for (const auto& [x, y] :
            {std::pair(&a->CLASSE_CODE, &b->CLASSE_CODE), std::pair(&a->SOUS_CLASSE, &b->SOUS_CLASSE),
                std::pair(&a->NOM, &b->NOM), std::pair(&a->PRENOM, &b->PRENOM)}) {
            if (const int order = CompareFrench(*x, *y))
                return order < 0;
        }
        // Equal class, sub-class, name and first name fall back on the id, so the order is total.
        return a->Id < b->Id;
    });
    for (TEleve* eleve : std::as_const(eleves)) {
        QTreeWidgetItem* item
            = CheckItem(LstEleve, {eleve->NomPrenom(), eleve->Classe() ? eleve->Classe()->Key : QString()},
                QVariant::fromValue(eleve));
        item->setData(0, IdRole, eleve->Id);
        // Example: pupil 17 checked before the refill is checked again, even if his item now holds
        // another object.
        if (checked.contains(eleve->Id))
            item->setCheckState(0, Qt::Checked);
    }
}

void TFrmPrintWizard::fillClasses()
{
    // Checked classes are known by their key, the item's text.
    QSet<QString> checked;
    for (int i = 0; i < LstClasse->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LstClasse->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            checked.insert(item->text(0));
    }
    LstClasse->clear();
    if (!CurrentEcole)
        return;
    QList<TClasse*> classes;
    for (int i = 0; i < CurrentEcole->ClasseCount(); ++i)
        classes.append(CurrentEcole->GetClasse(i));
    std::stable_sort(classes.begin(), classes.end(), [](const TClasse* a, const TClasse* b) {
        if (const int order = CompareFrench(a->CLASSE_CODE, b->CLASSE_CODE))
            return order < 0;
        return FrenchLess(a->SOUS_CLASSE, b->SOUS_CLASSE);
    });
    for (TClasse* classe : std::as_const(classes)) {
        QTreeWidgetItem* item = CheckItem(LstClasse, {classe->Key}, QVariant::fromValue(classe));
        if (checked.contains(classe->Key))
            item->setCheckState(0, Qt::Checked);
    }
}

void TFrmPrintWizard::showEvent(QShowEvent* event)
{
    // Filled before the window appears, so the lists are ready on its first paint.
    FormShow();
    TOrvoForm::showEvent(event);
}

void TFrmPrintWizard::hideEvent(QHideEvent* event)
{
    TOrvoForm::hideEvent(event);
    // Hiding, by Cancel or by closing the window, ends the wait in runModal.
    if (FModalLoop)
        FModalLoop->quit();
}

void TFrmPrintWizard::WMPrintRequest(const TPrintRequest& request)
{
    const bool reports = request.Reports && !request.Reports->isEmpty();
    // The pupil page takes part for any AskWho above zero, but the date page only for AskDates
    // exactly 1; a missing or empty title list leaves the title page out.
    wpWho->SetPageEnabled(request.AskWho > 0);
    wpListeRapport->SetPageEnabled(reports);
    FRequester = request.Requester;
    wpDate->SetPageEnabled(request.AskDates == 1);

    // Each "current" choice is disabled when nothing is selected, and its label emptied.
    RbEleve->setEnabled(CurrentEleve != nullptr);
    rbClasse->setEnabled(CurrentClasse != nullptr);
    lblEleve->setText(CurrentEleve ? CurrentEleve->NomPrenom() : QString());
    lblClasse->setText(CurrentClasse ? CurrentClasse->Key : QString());

    buildReportButtons(reports ? request.Reports : nullptr);
    // Without titles the wizard stays on the page it was on, unless that
    // page is now left out.
    if (reports)
        KWizard1->SetActivePage(wpListeRapport);
    else if (!KWizard1->ActivePage()->IsPageEnabled() && KWizard1->FirstEnabledPage())
        KWizard1->SetActivePage(KWizard1->FirstEnabledPage());

    // Run after the pages are enabled, since the button states follow from them.
    setButtons();

    // The choice kept from the last request, unless it cannot apply now.
    QRadioButton* checked = nullptr;
    for (QRadioButton* choice : {RbEleve, rbClasse, rbEleves, rbClasses}) {
        if (choice->isChecked())
            checked = choice;
    }
    if (!checked || !checked->isEnabled()) {
        // Example: rbClasse kept from the last request but no class current now: RbEleve if a
        // pupil is current, else rbEleves. rbClasses is never taken by this fallback.
        for (QRadioButton* choice : {RbEleve, rbClasse, rbEleves}) {
            if (choice->isEnabled()) {
                choice->setChecked(true);
                break;
            }
        }
    }

    // Shown again when titles precede the page, as they may at the next
    // request.
    wpWho->SetButtonVisible(TWizardButton::Back, KWizard1->FirstEnabledPage() != wpWho);

    // Returns only once the wizard is hidden or destroyed.
    runModal();
}

void TFrmPrintWizard::buildReportButtons(const QStringList* reports)
{
    // The title buttons live in a content widget of their own, replaced at
    // every request, so that the scroll box frees the previous ones.
    delete ScrollBox1->takeWidget();
    FReportButtons = new QWidget;
    FReportButtons->setObjectName(QStringLiteral("reportButtons"));
    const int count = reports ? static_cast<int>(reports->size()) : 0;
    for (int i = 0; i < count; ++i) {
        // Radio buttons sharing a parent exclude one another, so one title at most is checked; the
        // first starts checked.
        auto* button = new QRadioButton(reports->at(i), FReportButtons);
        button->setGeometry(
            ReportButtonLeft, ReportButtonStep * i, ReportButtonWidth, button->sizeHint().height());
        button->setChecked(i == 0);
    }
    // No titles give content of zero height; Finish then replies with ReportIndex -1.
    FReportButtons->resize(ReportButtonLeft + ReportButtonWidth, ReportButtonStep * count);
    ScrollBox1->setWidget(FReportButtons);
}

void TFrmPrintWizard::setButtons()
{
    const bool who = wpWho->IsPageEnabled();
    const bool dates = wpDate->IsPageEnabled();
    // Pupil page: Next only when the dates follow, else Finish. Title page: Next when either page
    // follows, Finish only when neither does.
    wpWho->SetButtonEnabled(TWizardButton::Next, dates);
    wpWho->SetButtonEnabled(TWizardButton::Finish, !dates);
    // Without the pupil page the titles lead on to the dates when they are
    // asked for, rather than printing without them.
    wpListeRapport->SetButtonEnabled(TWizardButton::Next, who || dates);
    wpListeRapport->SetButtonEnabled(TWizardButton::Finish, !who && !dates);
}

void TFrmPrintWizard::runModal()
{
    if (ShowModal) {
        // The hook replaces the whole showing: no centring, no modality and no loop of its own.
        ShowModal(*this);
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    FModalLoop = &loop;
    show();
    raise();
    activateWindow();
    // The loop also ends when the wizard goes with its window.
    const QPointer<TFrmPrintWizard> alive(this);
    // A window not visible after show() would never be hidden to end the loop, so the loop is not
    // entered.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The wizard may have been destroyed inside the loop; its members are then not touched.
    if (alive)
        FModalLoop = nullptr;
}

void TFrmPrintWizard::RbEleveClick()
{
    LstEleve->setVisible(rbEleves->isChecked());
    LstClasse->setVisible(rbClasses->isChecked());
    const bool list = rbEleves->isChecked() || rbClasses->isChecked();
    btnSelectAll->setVisible(list);
    btnSelectNone->setVisible(list);
}

void TFrmPrintWizard::btnSelectAllClick()
{
    // Acts on the class list when classes are chosen, else on the pupil list.
    SetAllListItemsChecked(rbClasses->isChecked() ? LstClasse : LstEleve, true);
}

void TFrmPrintWizard::btnSelectNoneClick()
{
    SetAllListItemsChecked(rbClasses->isChecked() ? LstClasse : LstEleve, false);
}

void TFrmPrintWizard::rbJourClick()
{
    // Only the single-day picker takes part.
    dtDateJour->setEnabled(true);
    dtDate1->setEnabled(false);
    dtDate2->setEnabled(false);
    lblau->setEnabled(false);
}

void TFrmPrintWizard::rbPeriodeClick()
{
    // Both ends of the period take part.
    dtDateJour->setEnabled(false);
    dtDate1->setEnabled(true);
    dtDate2->setEnabled(true);
    lblau->setEnabled(true);
}

void TFrmPrintWizard::rbAnneeClick()
{
    // The school year needs no picker.
    dtDateJour->setEnabled(false);
    dtDate1->setEnabled(false);
    dtDate2->setEnabled(false);
    lblau->setEnabled(false);
}

void TFrmPrintWizard::KWizard1FinishButtonClick()
{
    FSelClasses.clear();
    FSelEleves.clear();
    // Filled whatever the pupil page: a requester that did not ask for it
    // reads neither list.
    if (RbEleve->isChecked()) {
        if (CurrentEleve)
            FSelEleves.append(CurrentEleve);
    } else if (rbClasse->isChecked()) {
        if (CurrentClasse)
            FSelClasses.append(CurrentClasse);
    } else if (rbClasses->isChecked()) {
        // Only the checked rows, in list order.
        FSelClasses = CheckedObjects<TClasse>(LstClasse);
    } else if (rbEleves->isChecked()) {
        FSelEleves = CheckedObjects<TEleve>(LstEleve);
    }
    // With the pupil page shown, an empty choice is refused and the wizard stays on its page; a
    // current choice with nothing selected counts as empty.
    if (wpWho->IsPageEnabled() && FSelEleves.isEmpty() && FSelClasses.isEmpty()) {
        ShowInformation(QStringLiteral("Aucun élève n'a été sélectionné !"));
        return;
    }

    TPrintReply reply;
    reply.ReportIndex = -1;
    const QList<QRadioButton*> titles = ReportButtons();
    for (int i = 0; i < titles.size(); ++i) {
        // Only one title can be checked, so this is its index, or -1 when none is.
        if (titles.at(i)->isChecked())
            reply.ReportIndex = i;
    }
    // Pointers to the member lists, which stay valid until the next Finish, ElevesChanged or
    // SchoolReplaced clears them.
    reply.Eleves = &FSelEleves;
    reply.Classes = &FSelClasses;

    // Lets the wizard repaint before the requester prints; the user's input
    // waits, so that a second click cannot start a print inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (rbJour->isChecked()) {
        reply.DateFrom = PickedDate(dtDateJour);
        reply.DateTo = reply.DateFrom;
    } else if (rbPeriode->isChecked()) {
        reply.DateFrom = PickedDate(dtDate1);
        reply.DateTo = PickedDate(dtDate2);
    } else {
        // From the school year's start (0 without a school) up to today.
        reply.DateFrom = CurrentEcole ? CurrentEcole->SchoolYearStart() : 0;
        reply.DateTo = CurrentClock().Today();
    }

    // The wizard is not closed here; the requester is sent the reply while the wizard is still
    // shown.
    SendMessageTo(FRequester.data(), reply);
}

void TFrmPrintWizard::KWizard1CancelButtonClick()
{
    // Closing hides the window, so hideEvent ends the wait in runModal.
    close();
}
