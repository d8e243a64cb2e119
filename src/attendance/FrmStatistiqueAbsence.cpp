/*
 * Builds a three-page absence window in code, fills each page from the current school, and prints
 * the active page's list or merges an absence letter. The summary page shows the current pupil's
 * counts, and only while that page is active. The irregular list and the statistics list each get
 * pupil ids and counts from one `AbsencesGlobale` query; `AddEleves` turns them into rows that
 * carry `TEleve` pointers. `btnRefreshClick` records the criterion and dates of the statistics
 * list in `FStat*`, and printing reads them from there. `FillPrintableDocuments` builds `FReports`
 * and `FLetterIds` together; `WMPrintReply` relies on title i+1 matching `FLetterIds[i]`.
 */
#include "attendance/FrmStatistiqueAbsence.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "documents/FrmApercu.h"
#include "documents/LetterTemplate.h"
#include "documents/Rapport.h"
#include "model/AbsencesGlobale.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "widgets/ControlHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Module number passed to `AppendTitles` to choose which letter titles follow the list title.
constexpr int AbsenceModule = 2;
// The open upper bound of the bands and conditions without one.
constexpr int NoLimit = 999;

const QString NothingToPrint = QStringLiteral("Aucune information à imprimer");
const QString NoPupil = QStringLiteral("Aucun élève n'a été sélectionné !");

// Linear search; with duplicate ids the first match wins, and an id not found gives null.
const TDocument* FindDocument(const TDocuments& documents, int id)
{
    for (int i = 0; i < documents.Total(); ++i) {
        if (documents.GetItem(i)->Id == id)
            return documents.GetItem(i);
    }
    return nullptr;
}

// Summary figures are display-only; the width cap keeps the three groups compact.
QLineEdit* ReadOnlyField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setMaximumWidth(80);
    return field;
}

// Flat, read-only lists with whole-row single selection. Widths apply only to the columns listed.
// Clickable headers send `sectionClicked` to the sort handlers. Fixed sections keep the column
// indexes that `AddEleves` writes to.
QTreeWidget* ListView(
    const QString& name, const QStringList& titles, const QList<int>& widths, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(static_cast<int>(titles.size()));
    list->setHeaderLabels(titles);
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths.at(i));
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(true);
    list->header()->setSectionsMovable(false);
    return list;
}

// Sorts the items ascending by the texts of a column, compared as text:
// "10" comes before "9".
void SortListByColumn(QTreeWidget* list, int column)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(list->topLevelItemCount());
    // Every item is taken out, sorted and put back. The stable sort keeps rows with equal text in
    // their previous order, so sorting by column 2 and then by column 0 groups by name, with class
    // order kept inside each name. A second click on the same column sorts ascending again; it
    // never reverses.
    while (list->topLevelItemCount() > 0)
        items.append(list->takeTopLevelItem(0));
    std::stable_sort(
        items.begin(), items.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            return CompareListItemsByColumn(a, b, column) < 0;
        });
    list->addTopLevelItems(items);
}

// The integer a condition field holds; 0 for any other text.
int IntegerOf(const QLineEdit* edit)
{
    // For example, "12" gives 12, while "" or "abc" gives 0, so an empty condition field acts as
    // 0.
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

TFrmStatistiqueAbsence::TFrmStatistiqueAbsence(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmStatistiqueAbsence"));
    // Only these three messages reach `WMEleveChanged`, `WMPrint` and `WMPrintReply`.
    DeclareMessages({WM_ORVO_ELEVE_CHANGED, WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});
    TranslateWhenShown();
    // Must run before the dates are set, because `buildStatistique` creates `dtDate1` and
    // `dtDate2`.
    buildLayout();
    const QDate today = DateFromDateTime(CurrentClock().Today());
    dtDate1->setDate(today);
    dtDate2->setDate(today);
}

TFrmStatistiqueAbsence::~TFrmStatistiqueAbsence() = default;

TEleve* TFrmStatistiqueAbsence::EleveOf(const QTreeWidgetItem* item)
{
    // Reads the pointer `AddEleves` stored in column 0's user role; a null item gives null.
    return item ? static_cast<TEleve*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TFrmStatistiqueAbsence::buildLayout()
{
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    TabRecapitulatif = buildRecapitulatif();
    TabEleveIrregulier = buildIrreguliers();
    pgStatistique = buildStatistique();
    cxPageControl1->addTab(TabRecapitulatif, QStringLiteral("Récapitulatif Annuel"));
    cxPageControl1->addTab(TabEleveIrregulier, QStringLiteral("Elèves irréguliers"));
    cxPageControl1->addTab(pgStatistique, QStringLiteral("Statistiques"));
    // Connected after the three `addTab` calls, so the first page becoming current during
    // construction neither runs `cxPageControl1Change` nor uses up `FPageChanged`.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxPageControl1);
}

QWidget* TFrmStatistiqueAbsence::buildRecapitulatif()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabRecapitulatif"));
    auto* layout = new QVBoxLayout(page);
    // Each field is created on the page and then moved into its group box, so the members point to
    // fields that stay alive inside the box.
    const auto group = [page, layout](const QString& name, const QString& title,
                           const QList<std::pair<QString, QLineEdit*>>& rows) {
        auto* box = new QGroupBox(title, page);
        box->setObjectName(name);
        auto* form = new QFormLayout(box);
        for (const auto& [label, field] : rows) {
            field->setParent(box);
            form->addRow(label, field);
        }
        layout->addWidget(box);
    };
    edAbsNj = ReadOnlyField(QStringLiteral("edAbsNj"), page);
    edAbsJus = ReadOnlyField(QStringLiteral("edAbsJus"), page);
    edAbsTot = ReadOnlyField(QStringLiteral("edAbsTot"), page);
    edRetNj = ReadOnlyField(QStringLiteral("edRetNj"), page);
    edRetJus = ReadOnlyField(QStringLiteral("edRetJus"), page);
    edRetTotal = ReadOnlyField(QStringLiteral("edRetTotal"), page);
    edAbsCertif = ReadOnlyField(QStringLiteral("edAbsCertif"), page);
    edAbsMot = ReadOnlyField(QStringLiteral("edAbsMot"), page);
    // Repeats the justified count inside the Justificatifs group; `RefreshRecapitulatif` copies it
    // from `edAbsJus`.
    edAbsJus2 = ReadOnlyField(QStringLiteral("edAbsJus2"), page);
    group(QStringLiteral("GroupAbsences"), QStringLiteral("Absences"),
        {{QStringLiteral("Nombre de demi-jours d'absences non justifiés:"), edAbsNj},
            {QStringLiteral("Nombre de demi-jours d'absences justifiés:"), edAbsJus},
            {QStringLiteral("Nombre total de demi-jours d'absence:"), edAbsTot}});
    group(QStringLiteral("GroupRetards"), QStringLiteral("Retards"),
        {{QStringLiteral("Nombre de retards non justifiés:"), edRetNj},
            {QStringLiteral("Nombre de retards justifiés:"), edRetJus},
            {QStringLiteral("Nombre total de retard :"), edRetTotal}});
    group(QStringLiteral("GroupJustificatifs"), QStringLiteral("Justificatifs"),
        {{QStringLiteral("Nombre de demi-jours justifiés par un certificat :"), edAbsCertif},
            {QStringLiteral("Nombre de demi-jours justifiés par un mot:"), edAbsMot},
            {QStringLiteral("Nombre de demi-jours d'absences justifiés:"), edAbsJus2}});
    layout->addStretch();
    return page;
}

QWidget* TFrmStatistiqueAbsence::buildIrreguliers()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabEleveIrregulier"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Liste des élèves comptant plus de: "), page));
    cmbliste = new QComboBox(page);
    cmbliste->setObjectName(QStringLiteral("cmbliste"));
    cmbliste->addItems({QStringLiteral("10 demi-jours d'absences non justifiées"),
        QStringLiteral("20 demi-jours d'absences non justifiées"),
        QStringLiteral("30 demi-jours d'absences non justifiées")});
    // No band is chosen at first, so the list stays empty until the user picks one.
    cmbliste->setCurrentIndex(-1);
    // `activated` fires on every user pick, so choosing the same band again reloads the list.
    connect(cmbliste, &QComboBox::activated, this, [this] { cmblisteChange(); });
    top->addWidget(cmbliste);
    top->addStretch();
    ListView1 = ListView(QStringLiteral("ListView1"),
        {QStringLiteral("Nom de l'élève"), QStringLiteral("Total "), QStringLiteral("Classe"),
            QStringLiteral("Âge")},
        {190, 60, 115, 100}, page);
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
        &TFrmStatistiqueAbsence::ListView1ColumnClick);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(ListView1);
    return page;
}

QWidget* TFrmStatistiqueAbsence::buildStatistique()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgStatistique"));

    auto* criteres = new QGroupBox(QStringLiteral("Critères d'absences"), page);
    criteres->setObjectName(QStringLiteral("GroupCriteres"));
    auto* criteresLayout = new QVBoxLayout(criteres);
    // Adds the button to the box's existing layout, so the box needs its layout first;
    // `criteresLayout` is created before the four calls.
    const auto radio = [this](const QString& name, const QString& caption, QWidget* box) {
        auto* button = new QRadioButton(caption, box);
        button->setObjectName(name);
        box->layout()->addWidget(button);
        return button;
    };
    RbAOA = radio(QStringLiteral("RbAOA"), QStringLiteral("Injustifiées"), criteres);
    rbAob = radio(QStringLiteral("rbAob"), QStringLiteral("Justifié par un certificat"), criteres);
    rbAoc = radio(QStringLiteral("rbAoc"), QStringLiteral("Justifié par un mot"), criteres);
    rbExclusion = radio(QStringLiteral("rbExclusion"), QStringLiteral("Exclusion du cours"), criteres);
    // Selects the `NonJustifiees` criterion by default.
    RbAOA->setChecked(true);
    // Any criterion click empties the results. A list never stays on screen under a criterion
    // other than the one `FStatCritere` recorded for it.
    for (QRadioButton* button : {RbAOA, rbAob, rbAoc, rbExclusion})
        connect(button, &QRadioButton::clicked, this, [this] { RbAOAClick(); });
    criteresLayout->addStretch();

    auto* periode = new QGroupBox(QStringLiteral("Période"), page);
    periode->setObjectName(QStringLiteral("GroupPeriode"));
    auto* periodeLayout = new QGridLayout(periode);
    rbAnnee = new QRadioButton(QStringLiteral("Année scolaire"), periode);
    rbAnnee->setObjectName(QStringLiteral("rbAnnee"));
    rbPeriode = new QRadioButton(QStringLiteral("du"), periode);
    rbPeriode->setObjectName(QStringLiteral("rbPeriode"));
    // A custom period is the default, so the date pickers start enabled.
    rbPeriode->setChecked(true);
    connect(rbAnnee, &QRadioButton::clicked, this, [this] { rbAnneeClick(); });
    connect(rbPeriode, &QRadioButton::clicked, this, [this] { rbPeriodeClick(); });
    const auto datePicker = [periode](const QString& name) {
        auto* picker = new QDateEdit(periode);
        picker->setObjectName(name);
        SetDatePickerFormat(picker);
        picker->setCalendarPopup(true);
        return picker;
    };
    dtDate1 = datePicker(QStringLiteral("dtDate1"));
    dtDate2 = datePicker(QStringLiteral("dtDate2"));
    lblAu = new QLabel(QStringLiteral("au"), periode);
    lblAu->setObjectName(QStringLiteral("lblAu"));
    periodeLayout->addWidget(rbAnnee, 0, 0, 1, 4);
    periodeLayout->addWidget(rbPeriode, 1, 0);
    periodeLayout->addWidget(dtDate1, 1, 1);
    periodeLayout->addWidget(lblAu, 1, 2);
    periodeLayout->addWidget(dtDate2, 1, 3);

    auto* condition = new QGroupBox(QStringLiteral("Condition"), page);
    condition->setObjectName(QStringLiteral("GroupCondition"));
    auto* conditionLayout = new QHBoxLayout(condition);
    cmbCondition = new QComboBox(condition);
    cmbCondition->setObjectName(QStringLiteral("cmbCondition"));
    // The item order is the case order of `btnRefreshClick`'s switch; index 5 is also the one
    // `cmbConditionChange` tests.
    cmbCondition->addItems({QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("compris entre")});
    cmbCondition->setCurrentIndex(0);
    connect(cmbCondition, &QComboBox::currentIndexChanged, this, [this] { cmbConditionChange(); });
    Edit1 = new QLineEdit(QStringLiteral("1"), condition);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(50);
    lblEt = new QLabel(QStringLiteral("et"), condition);
    lblEt->setObjectName(QStringLiteral("lblEt"));
    Edit2 = new QLineEdit(QStringLiteral("1"), condition);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(50);
    conditionLayout->addWidget(cmbCondition);
    conditionLayout->addWidget(Edit1);
    conditionLayout->addWidget(lblEt);
    conditionLayout->addWidget(Edit2);
    conditionLayout->addStretch();

    btnRefresh = new QPushButton(QStringLiteral("Actualiser"), page);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });

    AdvListView1 = ListView(QStringLiteral("AdvListView1"),
        {QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Total")}, {220, 140, 90},
        page);
    AdvListView1->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    connect(AdvListView1->header(), &QHeaderView::sectionClicked, this,
        &TFrmStatistiqueAbsence::AdvListView1ColumnClick);

    auto* settings = new QHBoxLayout;
    settings->addWidget(criteres);
    auto* right = new QVBoxLayout;
    right->addWidget(periode);
    right->addWidget(condition);
    auto* refresh = new QHBoxLayout;
    refresh->addStretch();
    refresh->addWidget(btnRefresh);
    right->addLayout(refresh);
    settings->addLayout(right);
    settings->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(settings);
    layout->addWidget(AdvListView1);
    // Index 0 was set before the signal was connected, so this call hides "et" and `Edit2` for the
    // initial "=".
    cmbConditionChange();
    return page;
}

void TFrmStatistiqueAbsence::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show requested by the program resets the page.
    if (!event->spontaneous())
        FormShow();
}

void TFrmStatistiqueAbsence::FormShow()
{
    const QDate today = DateFromDateTime(CurrentClock().Today());
    dtDate1->setDate(today);
    dtDate2->setDate(today);
    // If another tab was current, this triggers `currentChanged` and so `cxPageControl1Change`.
    cxPageControl1->setCurrentWidget(TabRecapitulatif);
    FillPrintableDocuments();
}

void TFrmStatistiqueAbsence::closeEvent(QCloseEvent* event)
{
    // Emptied on close; `WMPrint` rebuilds the titles if they are empty.
    FReports.clear();
    FLetterIds.clear();
    TOrvoForm::closeEvent(event);
}

void TFrmStatistiqueAbsence::FillPrintableDocuments()
{
    // Title 0 is always the list of the active page; letter titles follow it, and their template
    // ids go into `FLetterIds`.
    FReports = {QStringLiteral("Liste des élèves")};
    FLetterIds.clear();
    if (GlobalParams.Documents)
        GlobalParams.Documents->AppendTitles(AbsenceModule, FReports, FLetterIds);
}

// The summary refreshes on every switch. The statistics list is computed only on the first switch,
// with the default settings, and `FPageChanged` is never reset afterwards.
void TFrmStatistiqueAbsence::cxPageControl1Change()
{
    RefreshRecapitulatif();
    if (!FPageChanged) {
        FPageChanged = true;
        btnRefreshClick();
    }
}

void TFrmStatistiqueAbsence::WMEleveChanged()
{
    RefreshRecapitulatif();
}

void TFrmStatistiqueAbsence::RefreshRecapitulatif()
{
    // On other pages the figures are left as they are; switching back to this page refreshes them.
    if (cxPageControl1->currentWidget() != TabRecapitulatif)
        return;
    TEleve* eleve = CurrentEleve;
    if (!eleve) {
        // No figures of a pupil no longer shown.
        for (QLineEdit* field :
            {edAbsNj, edAbsJus, edAbsTot, edRetNj, edRetJus, edRetTotal, edAbsCertif, edAbsMot, edAbsJus2})
            field->clear();
        return;
    }
    const int retards = eleve->CountRetards();
    const int retardsNonJustifies = eleve->CountRetardsNonJustifies();
    edAbsNj->setText(QString::number(eleve->CountAbsencesNonJustifiees()));
    edAbsJus->setText(QString::number(eleve->CountAbsencesJustifiees()));
    edAbsTot->setText(QString::number(eleve->CountAbsences()));
    edRetNj->setText(QString::number(retardsNonJustifies));
    // The justified count is derived, for example 7 late arrivals with 3 unjustified shows 4
    // justified.
    edRetJus->setText(QString::number(retards - retardsNonJustifies));
    edRetTotal->setText(QString::number(retards));
    edAbsCertif->setText(QString::number(eleve->CountAbsencesJustifieesNonValides()));
    edAbsMot->setText(QString::number(eleve->CountAbsencesJustifieesValides()));
    // A copy of the justified total, not the sum of the two fields above.
    edAbsJus2->setText(edAbsJus->text());
}

void TFrmStatistiqueAbsence::AddEleves(
    QTreeWidget* list, const QStringList& ids, const QStringList& counts, bool irregular)
{
    QList<QTreeWidgetItem*> items;
    // `ids` and `counts` are parallel. A missing count gives an empty cell through `value(i)`.
    // Pupils who are not found or who have left are skipped, so the list can have fewer rows than
    // the query returned.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        TEleve* eleve = CurrentEcole->FindEleve(ids.at(i).toInt());
        if (!eleve || eleve->IsSorti())
            continue;
        const QString nom = eleve->NOM + QLatin1Char(' ') + eleve->PRENOM;
        const QString classe = eleve->Classe() ? eleve->Classe()->Key : QString();
        // The irregular list's columns are name, count, class and age; the statistics list's are
        // name, class and count, matching the headers built in `buildIrreguliers` and
        // `buildStatistique`.
        auto* item = irregular ? new QTreeWidgetItem({nom, counts.value(i), classe,
                         QString::number(eleve->Age()) + QStringLiteral(" ans")})
                               : new QTreeWidgetItem({nom, classe, counts.value(i)});
        item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(eleve));
        if (irregular) {
            item->setTextAlignment(1, Qt::AlignCenter);
        } else {
            item->setTextAlignment(2, Qt::AlignCenter);
            // Only statistics rows get checkboxes, because `PrintLettre` takes the checked rows
            // there but only the selected row on the irregular list.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        items.append(item);
    }
    list->addTopLevelItems(items);
}

void TFrmStatistiqueAbsence::cmblisteChange()
{
    // The rows follow `cmbliste`'s items: for example, index 1 asks for the pair 20 and 30, and
    // index 2 has no upper limit.
    static constexpr int Bands[][2] = {{10, 20}, {20, 30}, {30, NoLimit}};
    const int band = cmbliste->currentIndex();
    // Cleared before the checks, so with no band or no school the list ends up empty.
    ClearListView(ListView1);
    if (band < 0 || band > 2 || !CurrentEcole)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor when the function leaves by any path, including an exception.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QStringList ids;
    QStringList counts;
    CurrentEcole->AbsencesGlobale()->SelectNonJustifiesAnnee(Bands[band][0], Bands[band][1], ids, counts);
    AddEleves(ListView1, ids, counts, true);
}

void TFrmStatistiqueAbsence::ListView1ColumnClick(int column)
{
    SortListByColumn(ListView1, column);
}

void TFrmStatistiqueAbsence::AdvListView1ColumnClick(int column)
{
    SortListByColumn(AdvListView1, column);
}

void TFrmStatistiqueAbsence::cmbConditionChange()
{
    // Index 5 is "compris entre", the only condition that uses a second bound.
    const bool between = cmbCondition->currentIndex() == 5;
    lblEt->setVisible(between);
    Edit2->setVisible(between);
}

void TFrmStatistiqueAbsence::rbAnneeClick()
{
    for (QWidget* widget :
        {static_cast<QWidget*>(dtDate1), static_cast<QWidget*>(dtDate2), static_cast<QWidget*>(lblAu)})
        widget->setEnabled(false);
}

void TFrmStatistiqueAbsence::rbPeriodeClick()
{
    for (QWidget* widget :
        {static_cast<QWidget*>(dtDate1), static_cast<QWidget*>(dtDate2), static_cast<QWidget*>(lblAu)})
        widget->setEnabled(true);
}

// Clears the list when the criterion changes; see the connection in `buildStatistique`.
void TFrmStatistiqueAbsence::RbAOAClick()
{
    ClearListView(AdvListView1);
}

TFrmStatistiqueAbsence::TCritere TFrmStatistiqueAbsence::Critere() const
{
    // Checked in order, and `NonJustifiees` is the fallback when `RbAOA` is checked.
    if (rbAob->isChecked())
        return TCritere::Certificat;
    if (rbAoc->isChecked())
        return TCritere::Mot;
    if (rbExclusion->isChecked())
        return TCritere::Exclusion;
    return TCritere::NonJustifiees;
}

void TFrmStatistiqueAbsence::btnRefreshClick()
{
    const int n = IntegerOf(Edit1);
    const int m = IntegerOf(Edit2);
    int low = 0;
    int high = 0;
    // The upper bound is one past the largest count wanted. With n = 5: "=" gives 5..6, "<" gives
    // 0..5, ">" gives 6..999, "<=" gives 0..6 and ">=" gives 5..999. "compris entre" with 3 and 7
    // gives 3..8.
    switch (cmbCondition->currentIndex()) {
    case 0:  // =
        low = n;
        high = n + 1;
        break;
    case 1:  // <
        high = n;
        break;
    case 2:  // >
        low = n + 1;
        high = NoLimit;
        break;
    case 3:  // <=
        high = n + 1;
        break;
    case 4:  // >=
        low = n;
        high = NoLimit;
        break;
    default:  // compris entre
        low = n;
        high = m + 1;
        break;
    }
    // Cleared before the school check, so without a school the list is left empty.
    ClearListView(AdvListView1);
    if (!CurrentEcole)
        return;
    if (rbAnnee->isChecked()) {
        // "Année scolaire" covers the school year's start through today, whatever the pickers
        // show.
        FStatDebut = CurrentEcole->SchoolYearStart();
        FStatFin = CurrentClock().Today();
    } else {
        FStatDebut = DateTimeFromQDate(dtDate1->date());
        FStatFin = DateTimeFromQDate(dtDate2->date());
    }
    // Recorded with the dates so printing describes the list as it was computed. The pickers can
    // change later without clearing the list.
    FStatCritere = Critere();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TAbsencesGlobale* globale = CurrentEcole->AbsencesGlobale();
    QStringList ids;
    QStringList counts;
    switch (FStatCritere) {
    case TCritere::NonJustifiees:
        globale->SelectNonJustifiesEntre(low, high, FStatDebut, FStatFin, ids, counts);
        break;
    case TCritere::Certificat:
        globale->SelectJustifGenerales(low, high, FStatDebut, FStatFin, ids, counts);
        break;
    case TCritere::Mot:
        globale->SelectExcuses(low, high, FStatDebut, FStatFin, ids, counts);
        break;
    case TCritere::Exclusion:
        globale->SelectExclusions(low, high, FStatDebut, FStatFin, ids, counts);
        break;
    }
    AddEleves(AdvListView1, ids, counts, false);
}

void TFrmStatistiqueAbsence::WMPrint()
{
    // Refills the titles if they were emptied by a close before this request.
    if (FReports.isEmpty())
        FillPrintableDocuments();
    TPrintRequest request;
    request.AskWho = 0;
    // The request points to the member list, which stays alive while the reply is pending.
    request.Reports = &FReports;
    request.AskDates = 0;
    request.Requester = this;
    // The reply comes back through `WMPrintReply` with the index of the chosen title.
    BroadcastRecord(request);
}

void TFrmStatistiqueAbsence::WMPrintReply(const TPrintReply& reply)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Title 0 prints the active page's list; on the summary page it prints nothing.
    if (reply.ReportIndex == 0) {
        if (cxPageControl1->currentWidget() == pgStatistique)
            PrintStatistique();
        else if (cxPageControl1->currentWidget() == TabEleveIrregulier)
            PrintIrreguliers();
    } else {
        // Titles after the first are letters, so the index moves down by one into `FLetterIds`.
        PrintLettre(reply.ReportIndex - 1);
    }
}

namespace {

void SetSchoolVariables(TRapport& rapport)
{
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport.SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
    rapport.SetVariable(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
    rapport.SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
    rapport.SetVariable(QStringLiteral("TelEcole"), GlobalParams.TelEcole);
    // The school year is set only when a school is loaded.
    if (CurrentEcole)
        rapport.SetVariable(QStringLiteral("AnneeScolaire"), CurrentEcole->SchoolYearLabel());
}

QByteArray Template(const QString& name)
{
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    // Reads a report layout from the application's resources; a missing resource gives an empty
    // array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void TFrmStatistiqueAbsence::PrintStatistique()
{
    // An empty list shows a message and opens no report.
    if (AdvListView1->topLevelItemCount() == 0) {
        ShowInformation(NothingToPrint);
        return;
    }
    QString titre;
    switch (FStatCritere) {
    case TCritere::NonJustifiees:
        titre = QStringLiteral("Récapitulatif des absences injustifiées du ");
        break;
    case TCritere::Certificat:
        titre = QStringLiteral("Récapitulatif des absences justifiées par un certificat médical du ");
        break;
    case TCritere::Mot:
        titre = QStringLiteral("Récapitulatif des absences justifiées par un mot d'excuse du ");
        break;
    case TCritere::Exclusion:
        titre = QStringLiteral("Récapitulatif des exclusions du cours du ");
        break;
    }
    TRapport rapport(QStringLiteral("Absences injustifiées"), TReportTree(),
        Template(QStringLiteral("StatistiqueAbsence")), this);
    SetSchoolVariables(rapport);
    // For example: "Récapitulatif des exclusions du cours du " + the start date + " au " + the end
    // date, with the dates from the last refresh.
    rapport.SetVariable(QStringLiteral("NomRapport"),
        titre + DateToStrOrEmpty(FStatDebut) + QStringLiteral(" au ") + DateToStrOrEmpty(FStatFin));
    rapport.LoadFromListView(*AdvListView1);
    rapport.ShowReport();
}

void TFrmStatistiqueAbsence::PrintIrreguliers()
{
    if (ListView1->topLevelItemCount() == 0) {
        ShowInformation(NothingToPrint);
        return;
    }
    TRapport rapport(QStringLiteral("Liste des élèves irréguliers"), TReportTree(),
        Template(QStringLiteral("ListeEleveIrregulier")), this);
    SetSchoolVariables(rapport);
    rapport.SetVariable(QStringLiteral("NomRapport"),
        QStringLiteral("Liste des élèves comptant plus de ") + cmbliste->currentText());
    rapport.LoadFromListView(*ListView1);
    rapport.ShowReport();
}

// Merges the chosen absence letter for the pupils picked in the active
// page's list, over the days that list covers; nothing is logged here.
void TFrmStatistiqueAbsence::PrintLettre(int letterIndex)
{
    // An index outside the letter ids, or no document store, prints nothing.
    if (letterIndex < 0 || letterIndex >= FLetterIds.size() || !GlobalParams.Documents)
        return;
    QList<TEleve*> eleves;
    TDateTime debut = 0;
    TDateTime fin = 0;
    // On the statistics page, letters go to every checked pupil over the refreshed period. On the
    // irregular page, only the first selected pupil is used, from the school year's start through
    // today. The summary page leaves the list empty and shows `NoPupil`.
    if (cxPageControl1->currentWidget() == pgStatistique) {
        for (int i = 0; i < AdvListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = AdvListView1->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                eleves.append(EleveOf(item));
        }
        debut = FStatDebut;
        fin = FStatFin;
    } else if (cxPageControl1->currentWidget() == TabEleveIrregulier) {
        const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
        if (!selected.isEmpty())
            eleves.append(EleveOf(selected.first()));
        if (CurrentEcole)
            debut = CurrentEcole->SchoolYearStart();
        fin = CurrentClock().Today();
    }
    if (eleves.isEmpty()) {
        ShowInformation(NoPupil);
        return;
    }
    // The id is looked up again at print time instead of keeping the document from when the titles
    // were listed.
    const TDocument* document = FindDocument(*GlobalParams.Documents, FLetterIds.at(letterIndex));
    if (!document)
        return;  // deleted since the titles were listed
    // The preview is modal and lives only for this call.
    TFrmApercu apercu(this);
    // The preview's own message says when the template is not a letter.
    if (!apercu.PreviewMergeAbsences(TLetterTemplate::FromDocument(*document), eleves, debut, fin))
        return;
    apercu.ShowModal();
}
