/*
 * Shows a class's report-card overview in a grid: one row per listed pupil, one column per subject
 * met on their cards, then optional course-group percentages, the failure count, the total
 * percentage, and mean, minimum and maximum rows. A class change runs showClasse, which reads
 * every period's rows once, fills the period list and fills the grid; a period or mode change runs
 * build, which reads again only what that view needs and fills again. The page owns the cards in
 * FCardLists, FCards points into them, and the grid holds those pointers as cell objects, so the
 * grid's cells are always cleared before the cards are freed. FFailing flags failing subject cells
 * by row and column, and changeCellAttributes reads it while painting.
 */
#include "reportcards/FrmBulletinClasse.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"
#include "reportcards/BulletinClassePrinting.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

namespace {

const QColor TitleColor(0xCC, 0xCC, 0xFF);
const QColor AlternateColor(0xF9, 0xF9, 0xFF);
const QColor StatisticsColor(0xEA, 0xEA, 0xFF);

// Shown as rotated titles; GroupColumns names the same three columns in the same order, and index
// g must match PourcentageCategorie(g).
const QStringList GroupTitles
    = {QStringLiteral("% Cours gén."), QStringLiteral("% Cours tech."), QStringLiteral("% Cours prat.")};

// A model whose cards carry percentages by course group.
bool HasCourseGroups(const TModeleBulletin* modele)
{
    // A null model has no groups; type 6 counts only for the model with that one id.
    return modele && (modele->TYPE_TOTAL == 2 || (modele->TYPE_TOTAL == 6 && modele->Id == 33));
}

TGridColumn OverviewColumn(const QString& name, const QString& title, int width)
{
    // Every overview column is read-only, centred and has a rotated 8-point title on the title
    // colour.
    TGridColumn column;
    column.Name = name;
    column.Title = title;
    column.Width = width;
    column.ReadOnly = true;
    column.Alignment = Qt::AlignCenter;
    column.TitleColor = TitleColor;
    column.TitleFontSize = 8;
    column.RotatedTitle = true;
    return column;
}

QString Percent(TDecimal value)
{
    return value.ToGeneral(3) + u'%';
}

// The card's period at that position; null when the card has fewer.
TBulletinElevePeriode* PeriodeAt(const TBulletinEleve* card, int index)
{
    // A card without periods, or a period index past its count, gives null, which fill turns into
    // a row of names only.
    if (!card || !card->Periodes || index < 0 || index >= card->Periodes->Total())
        return nullptr;
    return card->Periodes->GetItem(index);
}

}  // namespace

const QStringList TFrmBulletinClasse::GroupColumns = {QStringLiteral("% Cours généraux"),
    QStringLiteral("% Cours technique"), QStringLiteral("% Cours pratique")};

// Rounds to places decimals, half away from zero, only when the value holds more decimals; a
// shorter value is passed through unrounded.
QString FormatDecimalPlaces(TDecimal value, int places)
{
    std::int64_t coefficient = value.Coefficient();
    const int exponent = value.Exponent();
    if (exponent < -places) {
        // Example: 12.345 is coefficient 12345, exponent -3; with places 2, drop is 1 and scale
        // 10, remainder 5, quotient 1234, and 5 >= 5 gives 1235, that is 12.35. For -12.345 the
        // remainder is -5 and the second test gives -1235.
        const int drop = -places - exponent;
        // Dropping more than 18 digits sets the result to zero, so scale never goes past 10^18 and
        // stays within 64 bits.
        if (drop > 18) {
            coefficient = 0;
        } else {
            std::int64_t scale = 1;
            for (int i = 0; i < drop; ++i)
                scale *= 10;
            const std::int64_t remainder = coefficient % scale;
            coefficient /= scale;
            // Half up: a tie goes away from zero.
            if (remainder >= scale - remainder)
                ++coefficient;
            else if (-remainder >= scale + remainder)
                --coefficient;
        }
        value = TDecimal(coefficient, -places);
    }
    return value.ToGeneral(18);
}

TFrmBulletinClasse::TFrmBulletinClasse(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmBulletinClasse"));
    // Closing deletes the form, so the destructor runs and clears the grid before the cards are
    // freed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The form receives the class, pupil, year and print broadcasts, handled by the WM methods
    // below.
    DeclareMessages({WM_ORVO_CLASSE_CHANGED, WM_ORVO_ELEVE_CHANGED, WM_ORVO_ANNEE_CHANGED, WM_ORVO_PRINT});
    buildLayout();
}

TFrmBulletinClasse::~TFrmBulletinClasse()
{
    // The grid lets go of the cards before they go.
    grdBullClasse->Clear();
}

void TFrmBulletinClasse::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    lblClasse = new QLabel(top);
    lblClasse->setObjectName(QStringLiteral("lblClasse"));
    QFont bold = lblClasse->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblClasse->setFont(bold);
    rbTotPeriode = new QRadioButton(QStringLiteral("Période:"), top);
    rbTotPeriode->setObjectName(QStringLiteral("rbTotPeriode"));
    // The page opens in period mode, so the period list is shown first.
    rbTotPeriode->setChecked(true);
    cmbPeriode = new QComboBox(top);
    cmbPeriode->setObjectName(QStringLiteral("cmbPeriode"));
    cmbPeriode->setMinimumWidth(160);
    rbTotAn = new QRadioButton(QStringLiteral("Total annuel"), top);
    rbTotAn->setObjectName(QStringLiteral("rbTotAn"));
    // The group makes the two radios exclusive; the form owns it through its parent.
    auto* radios = new QButtonGroup(this);
    radios->addButton(rbTotPeriode);
    radios->addButton(rbTotAn);
    topLayout->addWidget(lblClasse);
    topLayout->addSpacing(24);
    topLayout->addWidget(rbTotPeriode);
    topLayout->addWidget(cmbPeriode);
    topLayout->addSpacing(12);
    topLayout->addWidget(rbTotAn);
    topLayout->addStretch(1);
    layout->addWidget(top);

    grdBullClasse = new THyperGrid(this);
    grdBullClasse->setObjectName(QStringLiteral("grdBullClasse"));
    // Narrow columns: the percentages ("50,6%") fit their 40 pixels in 8 points.
    QFont small = grdBullClasse->font();
    small.setPointSize(8);
    grdBullClasse->setFont(small);
    // Hidden until a class is shown; WMPrint treats a hidden grid as nothing to print.
    grdBullClasse->hide();
    layout->addWidget(grdBullClasse, 1);

    // Every user action runs through RunGuarded, as the class broadcast does; both radios call the
    // same handler, which reads which one is checked.
    connect(cmbPeriode, &QComboBox::currentIndexChanged, this,
        [this](int index) { RunGuarded([&] { cmbPeriodeChange(index); }); });
    connect(rbTotPeriode, &QRadioButton::clicked, this, [this] { RunGuarded([&] { rbTotPeriodeClick(); }); });
    connect(rbTotAn, &QRadioButton::clicked, this, [this] { RunGuarded([&] { rbTotPeriodeClick(); }); });
    // The grid asks for each cell's colours and weight while painting, so the flags in FFailing
    // take effect without refilling cells.
    grdBullClasse->OnChangeCellAttributes = [this](int col, int row, TGridCellAttributes& attributes) {
        changeCellAttributes(col, row, attributes);
    };
}

bool TFrmBulletinClasse::PeriodMode() const
{
    return rbTotPeriode->isChecked();
}

void TFrmBulletinClasse::setUpGrid()
{
    // Fixed row, column and selection colours are set once; later classes reuse them.
    if (FGridReady)
        return;
    FGridReady = true;
    grdBullClasse->Clear();
    grdBullClasse->SetFixedRows(1);
    grdBullClasse->SetFixedCols(1);
    grdBullClasse->SetSelectionColors(QColor(0xFF, 0xFF, 0xCC), Qt::black);
}

QList<TEleve*> TFrmBulletinClasse::shownEleves() const
{
    QList<TEleve*> eleves;
    for (int i = 0; FClasse && i < FClasse->EleveCount(); ++i) {
        TEleve* eleve = FClasse->GetEleve(i);
        // Departed pupils are listed only while ShowElevesRadies is set; with no class the list is
        // empty.
        if (ShowElevesRadies || !eleve->IsSorti())
            eleves.append(eleve);
    }
    return eleves;
}

void TFrmBulletinClasse::WMClasseChanged()
{
    // With no current class the page keeps showing the last one.
    if (!CurrentClasse)
        return;
    // A pupil without card ends the build with the domain's message; the
    // broadcast goes on to the other forms.
    RunGuarded([this] { showClasse(); });
}

void TFrmBulletinClasse::showClasse()
{
    setUpGrid();
    // The same class again reads nothing afresh; only another class, or a period or mode change
    // through build, reloads the cards.
    if (CurrentClasse == FClasse)
        return;
    FClasse = CurrentClasse;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when showClasse throws.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // One reading serves the period list and the grid: the period to show
    // is not known yet, every period's rows are read.
    readCards(-1);
    // The period list must be filled before fill, which reads the chosen period from the combo
    // box.
    fillPeriodes();
    grdBullClasse->show();
    fill();
}

void TFrmBulletinClasse::readCards(int position)
{
    // The grid lets go of the cards before they go; its columns and rows
    // stay for the next fill, which mostly has the same.
    grdBullClasse->ClearCells();
    // Every card the page held is freed here; FCards gets one null slot per listed pupil, filled
    // below only where a card is read.
    FFailing.clear();
    FCards.clear();
    FCardLists.clear();
    FEleves = shownEleves();
    FCards.fill(nullptr, FEleves.size());
    // Grid by grid in order of first appearance, as the pupils' own cards
    // are read.
    QList<TGrilleClasse*> grilles;
    // A pupil without a grid gets no reading, so its slot stays null and cardOf reports the
    // missing model.
    for (const TEleve* eleve : std::as_const(FEleves)) {
        if (eleve->Grille() && !grilles.contains(eleve->Grille()))
            grilles.append(eleve->Grille());
    }
    for (TGrilleClasse* grille : std::as_const(grilles)) {
        TClasseBulletin* classe = grille->ClasseBulletin();
        // A grid with no class card reads nothing; its pupils also end in the missing-model error.
        if (!classe)
            continue;
        QList<TEleve*> group;
        QList<qsizetype> positions;
        for (qsizetype i = 0; i < FEleves.size(); ++i) {
            TEleve* eleve = FEleves[i];
            // positions maps each group member back to its slot in FEleves.
            if (eleve->Grille() == grille && grille->Contains(eleve) && !group.contains(eleve)) {
                group.append(eleve);
                positions.append(i);
            }
        }
        TEcole& ecole = *grille->Owner();
        // One list per group member, in the group's order, as the indexing by j takes for granted;
        // a period position reads only that period's rows.
        std::vector<std::unique_ptr<TBulletinsElevesSingle>> lists = position < 0
            ? TBulletinsElevesSingle::LoadClasse(ecole.DataModule(), group, grille->MatieresClasse(), classe,
                ecole.Year(), TCardReading::ToConsult)
            : TBulletinsElevesSingle::LoadClassePeriode(
                ecole.DataModule(), group, grille->MatieresClasse(), classe, ecole.Year(), position);
        for (qsizetype j = 0; j < group.size(); ++j) {
            // An empty list leaves the slot null, but the list is still kept with the others.
            if (lists[j]->Total() > 0)
                FCards[positions[j]] = lists[j]->GetItem(0);
            FCardLists.push_back(std::move(lists[j]));
        }
    }
}

TBulletinEleve* TFrmBulletinClasse::cardOf(qsizetype index) const
{
    // The model is checked before the card, so a pupil lacking both reports the missing model.
    TGrilleClasse* grille = FEleves[index]->Grille();
    const TClasseBulletin* classe = grille ? grille->ClasseBulletin() : nullptr;
    if (!classe || !classe->Modele)
        throw ENoModeleBulletinAssigned();
    if (!FCards[index])
        throw ENoBulletinEleve();
    return FCards[index];
}

void TFrmBulletinClasse::fillPeriodes()
{
    // Blocking the combo box keeps clearing and refilling it from running cmbPeriodeChange and so
    // a second build.
    const QSignalBlocker blocker(cmbPeriode);
    cmbPeriode->clear();
    const TBulletinEleve* card = nullptr;
    // The first pupil with a card supplies the period names; missing cards or models are ignored
    // here and reported by fill instead.
    for (qsizetype i = 0; i < FEleves.size(); ++i) {
        try {
            card = cardOf(i);
            break;
        } catch (const ENoBulletinEleve&) {
        } catch (const ENoModeleBulletinAssigned&) {
        }
    }
    for (int i = 0; card && card->Periodes && i < card->Periodes->Total(); ++i)
        cmbPeriode->addItem(card->Periodes->GetItem(i)->Libelle(), i);
    if (cmbPeriode->count() == 0)
        return;
    if (!FChosenLabel.isEmpty()) {
        // The label chosen on an earlier class is kept; when this class has no such period,
        // findText gives -1 and the first period is chosen.
        cmbPeriode->setCurrentIndex(std::max(0, cmbPeriode->findText(FChosenLabel)));
        return;
    }
    // The period whose end day has not passed yet and ends first; when all
    // have ended, the one that ended last.
    const TDateTime now = CurrentClock().Now();
    int coming = -1;
    int ended = -1;
    for (int i = 0; i < card->Periodes->Total(); ++i) {
        const TDateTime fin = card->Periodes->GetItem(i)->DateFin();
        // Example: periods ending on days 10, 20 and 30, with today 15: 20 and 30 are coming and
        // 20 ends first; with today 35 none is coming and 30 ended last.
        if (now < fin + 1) {
            if (coming < 0 || fin < card->Periodes->GetItem(coming)->DateFin())
                coming = i;
        } else if (ended < 0 || fin > card->Periodes->GetItem(ended)->DateFin()) {
            ended = i;
        }
    }
    // Each period is either coming or ended, so with at least one period one of the two is always
    // set.
    cmbPeriode->setCurrentIndex(coming >= 0 ? coming : std::max(ended, 0));
    // Remembered so that the next class opens on the same period.
    FChosenLabel = cmbPeriode->currentText();
}

void TFrmBulletinClasse::cmbPeriodeChange(int index)
{
    // The -1 that an empty combo box reports is ignored.
    if (index < 0)
        return;
    FChosenLabel = cmbPeriode->itemText(index);
    build();
}

void TFrmBulletinClasse::rbTotPeriodeClick()
{
    // The period list is shown only in period mode.
    cmbPeriode->setVisible(PeriodMode());
    build();
}

void TFrmBulletinClasse::WMAnneeChanged()
{
    // The school's pupils may be gone already: nothing of theirs is touched.
    FClasse = nullptr;
    // Clear before the cards are freed: the grid holds pointers into them.
    grdBullClasse->Clear();
    grdBullClasse->hide();
    // The cards the page read are its own: they go without their pupils.
    FFailing.clear();
    FCards.clear();
    FCardLists.clear();
    FEleves.clear();
    lblClasse->clear();
    const QSignalBlocker blocker(cmbPeriode);
    cmbPeriode->clear();
}

int TFrmBulletinClasse::subjectColumnEnd() const
{
    // Subject columns run from column 1 in a contiguous block, each named SubjectPrefix plus the
    // subject id; this returns the first column past them.
    int col = 1;
    while (col < grdBullClasse->ColCount() && grdBullClasse->Column(col).Name.startsWith(SubjectPrefix))
        ++col;
    return col;
}

int TFrmBulletinClasse::StatisticsRow() const
{
    // The last three rows are the statistics once there are at least four rows; with no class, or
    // fewer rows, the result is the row count and no row counts as statistics. Example: 25 pupils
    // give 29 rows, so the statistics start at row 26.
    return FClasse && grdBullClasse->RowCount() >= 4 ? grdBullClasse->RowCount() - 3
                                                     : grdBullClasse->RowCount();
}

QString TFrmBulletinClasse::Reference() const
{
    // Over the year the figures are percentages out of 100; in period mode the reference is that
    // period's total marks, at two decimals.
    if (!PeriodMode())
        return QStringLiteral("100");
    const std::optional<TDecimal> total = TDecimal::FromDouble(FCoteTotal);
    return FormatDecimalPlaces(total.value_or(TDecimal()), 2);
}

QString TFrmBulletinClasse::Seuil() const
{
    if (!PeriodMode())
        return QStringLiteral("50");
    const std::optional<TDecimal> total = TDecimal::FromDouble(FCoteTotal);
    // The failure threshold is half the reference, 50 over the year.
    return FormatDecimalPlaces(total.value_or(TDecimal()).Half(), 2);
}

void TFrmBulletinClasse::build()
{
    if (!FClasse)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // A period shown needs that period's rows alone; the year, all of them.
    readCards(PeriodMode() ? std::max(0, cmbPeriode->currentData().toInt()) : -1);
    fill();
}

void TFrmBulletinClasse::fill()
{
    THyperGrid& grid = *grdBullClasse;
    // Every cell is written: shown once, when the grid is full.
    grid.BeginUpdate();
    const auto endUpdate = qScopeGuard([&grid] { grid.EndUpdate(); });
    const QList<TEleve*>& eleves = FEleves;
    lblClasse->setText(FClasse->Key);
    const bool periodMode = PeriodMode();
    // Over the year index 0 is used: the first period's rows define the subjects shown.
    const int index = periodMode ? cmbPeriode->currentData().toInt() : 0;
    // Stays zero when no pupil's card has the period, and Reference then reflects that.
    FCoteTotal = 0;

    // Columns: the subjects of the pupils still at school, in order of
    // first appearance, then the totals. They are gathered first and given
    // to the grid at once: the grid lays out each column it adds.
    TGridColumn names;
    names.Name = QStringLiteral("NOM");
    names.Width = 150;
    names.ReadOnly = true;
    // matieres runs parallel to columns; the name column and the total columns carry a null
    // subject.
    QList<TGridColumn> columns{names};
    QList<const TMatiere*> matieres{nullptr};
    QHash<const TMatiere*, int> subjectColumns;
    bool courseGroups = false;
    bool referenceRead = false;
    // Sets all columns and the pupil rows in one go; FFailing covers exactly these rows and
    // columns, indexed row times column count plus column, so the statistics rows added later fall
    // outside it.
    const auto layOut = [&] {
        grid.SetColCount(int(columns.size()));
        for (int col = 0; col < columns.size(); ++col) {
            grid.SetColumn(col, columns[col]);
            grid.SetCellObject(col, 0, const_cast<TMatiere*>(matieres[col]));
        }
        grid.SetRowCount(1 + int(eleves.size()));
        grid.SetRowHeight(0, 80);
        FFailing.assign(std::size_t(grid.RowCount()) * std::size_t(grid.ColCount()), false);
        for (int i = 0; i < eleves.size(); ++i) {
            grid.SetCell(0, i + 1, eleves[i]->NomPrenom());
            grid.SetCellObject(0, i + 1, eleves[i]);
        }
    };
    try {
        for (qsizetype i = 0; i < eleves.size(); ++i) {
            // Departed pupils add no subject columns, but they still get a row when shown.
            if (eleves[i]->IsSorti())
                continue;
            // Throws for a pupil without a card or model; the catch below lays out the columns
            // found so far and passes the error on.
            const TBulletinEleve* card = cardOf(i);
            courseGroups = courseGroups || HasCourseGroups(card->Modele());
            const TBulletinElevePeriode* periode = PeriodeAt(card, index);
            // The first pupil who has the period sets the reference total.
            if (periode && !referenceRead) {
                referenceRead = true;
                FCoteTotal = periode->CoteTotal();
            }
            for (int r = 0; periode && periode->Matieres && r < periode->Matieres->Total(); ++r) {
                const TMatiereClasse* matiereClasse = periode->Matieres->GetItem(r)->MatiereClasse();
                const TMatiere* matiere = matiereClasse ? matiereClasse->Matiere : nullptr;
                // Subjects are merged by identity across all cards; a row whose subject is unknown
                // gets no column.
                if (!matiere || subjectColumns.contains(matiere))
                    continue;
                subjectColumns.insert(matiere, int(columns.size()));
                columns.append(OverviewColumn(
                    SubjectPrefix + QString::number(matiere->Id), matiere->LIBELLE_OFFICIEL, 35));
                matieres.append(matiere);
            }
        }
    } catch (...) {
        // The page keeps what was built so far.
        layOut();
        throw;
    }
    QList<int> groupCols;
    // Group columns appear only when at least one card's model uses course groups.
    for (int g = 0; courseGroups && g < 3; ++g) {
        groupCols.append(int(columns.size()));
        columns.append(OverviewColumn(GroupColumns[g], GroupTitles[g], 40));
    }
    const int echecCol = int(columns.size());
    columns.append(OverviewColumn(ColEchec, QStringLiteral("Echecs"), 35));
    const int totalCol = int(columns.size());
    columns.append(OverviewColumn(ColTotal, QStringLiteral("% Total"), 40));
    // Pads the subject list so layOut can read an entry for every column.
    while (matieres.size() < columns.size())
        matieres.append(nullptr);
    layOut();

    for (int i = 0; i < eleves.size(); ++i) {
        const int row = i + 1;
        const TBulletinEleve* card = cardOf(i);
        const TBulletinElevePeriode* periode = PeriodeAt(card, index);
        // Over the year, each subject's totals are computed once for its
        // cell, its failure and the card's own figures: the rows shown are
        // the first period's, those the totals are listed by.
        const std::optional<TAnnualTotals> annual
            = periodMode ? std::nullopt : std::optional<TAnnualTotals>(std::in_place, *card);
        for (int r = 0; periode && periode->Matieres && r < periode->Matieres->Total(); ++r) {
            TBulletinEleveMatiere* subject = periode->Matieres->GetItem(r);
            const TMatiereClasse* matiereClasse = subject->MatiereClasse();
            // A subject with no column, such as one met only on a departed pupil's card, is
            // skipped.
            const int col = matiereClasse ? subjectColumns.value(matiereClasse->Matiere, -1) : -1;
            if (col < 0)
                continue;
            grid.SetCell(col, row, periodMode ? subject->CoteText() : annual->At(r).ScaledText(100));
            grid.SetCellObject(col, row, subject);
            if (periodMode ? subject->IsEchec() : annual->At(r).IsEchec())
                FFailing[std::size_t(row) * std::size_t(grid.ColCount()) + std::size_t(col)] = true;
        }
        if (periodMode) {
            // A card without this period leaves the row with the pupil's name only.
            if (!periode)
                continue;
            const int echecs = periode->EchecCount();
            if (echecs > 0)
                grid.SetCell(echecCol, row, QString::number(echecs));
            const QString pourcentage = periode->PourcentageText();
            grid.SetCell(totalCol, row, pourcentage);
            // Group percentages are written only beside a non-empty total.
            for (int g = 0; !pourcentage.isEmpty() && g < groupCols.size(); ++g)
                grid.SetCell(groupCols[g], row, Percent(periode->PourcentageCategorie(g)));
        } else {
            const int echecs = annual->EchecCount();
            if (echecs > 0)
                grid.SetCell(echecCol, row, QString::number(echecs));
            const TDecimal pourcentage = annual->Pourcentage();
            // A zero annual percentage leaves the total and group cells blank, while the failure
            // count above is still shown.
            if (pourcentage.IsZero())
                continue;
            grid.SetCell(totalCol, row, Percent(pourcentage));
            for (int g = 0; g < groupCols.size(); ++g)
                grid.SetCell(groupCols[g], row, Percent(annual->PourcentageCategorie(g)));
        }
    }
    fillStatistics();
}

void TFrmBulletinClasse::fillStatistics()
{
    THyperGrid& grid = *grdBullClasse;
    // Taken before the three rows are added: the pupil rows are 1 to pupilRows minus 1.
    const int pupilRows = grid.RowCount();
    const QString reference = Reference();
    const int mean = grid.AddRow();
    const int minimum = grid.AddRow();
    const int maximum = grid.AddRow();
    grid.SetCell(0, mean, QStringLiteral("Moyenne / ") + reference);
    grid.SetCell(0, minimum, QStringLiteral("Minimum / ") + reference);
    grid.SetCell(0, maximum, QStringLiteral("Maximum / ") + reference);
    // Out-of-range starting values mark a column with no number; its minimum and maximum cells
    // then stay blank.
    const TDecimal minStart(999);
    const TDecimal maxStart(-1);
    // Statistics cover only the subject columns; the group, failure and total columns get none.
    for (int col = 1; col < subjectColumnEnd(); ++col) {
        TDecimal sum;
        int count = 0;
        TDecimal low = minStart;
        TDecimal high = maxStart;
        for (int row = 1; row < pupilRows; ++row) {
            // Only numbers count: "NC", "CM", "NB" and any other text are
            // skipped like blanks.
            const std::optional<TDecimal> value = TDecimal::Parse(grid.Cell(col, row));
            if (!value)
                continue;
            sum += *value;
            ++count;
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
        if (count > 0)
            grid.SetCell(col, mean, FormatDecimalPlaces(TDecimal::Quotient(sum, TDecimal(count), 18), 0));
        if (low != minStart)
            grid.SetCell(col, minimum, FormatDecimalPlaces(low, 2));
        if (high != maxStart)
            grid.SetCell(col, maximum, FormatDecimalPlaces(high, 2));
    }
}

void TFrmBulletinClasse::changeCellAttributes(int col, int row, TGridCellAttributes& attributes) const
{
    const THyperGrid& grid = *grdBullClasse;
    // The corner cell is always white.
    if (col == 0 && row == 0) {
        attributes.Background = Qt::white;
        return;
    }
    if (row == 0)
        return;
    const QString& name = grid.Column(col).Name;
    const bool statistics = row >= StatisticsRow();
    const std::size_t cell = std::size_t(row) * std::size_t(grid.ColCount()) + std::size_t(col);
    // Failing subject cells show red and bold, never on the statistics rows; the size check keeps
    // cells outside FFailing unflagged.
    if (name.startsWith(SubjectPrefix) && !statistics && cell < FFailing.size() && FFailing[cell]) {
        attributes.FontColor = Qt::red;
        attributes.Bold = true;
    }
    // A failure count is bold unless it is empty or "0".
    if (name == ColEchec && !grid.Cell(col, row).isEmpty() && grid.Cell(col, row) != QLatin1String("0"))
        attributes.Bold = true;
    // Even pupil rows get the alternate background; the name column keeps the grid's own.
    if (col >= 1 && row % 2 == 0)
        attributes.Background = AlternateColor;
    // The statistics rows override the alternate shading: subject and name cells get the
    // statistics colour, the other columns white.
    if (statistics)
        attributes.Background
            = name.startsWith(SubjectPrefix) || col == 0 ? StatisticsColor : QColor(Qt::white);
}

void TFrmBulletinClasse::WMPrint()
{
    // Before any class is shown, or after a year change, there is nothing to print.
    if (!FClasse || grdBullClasse->isHidden()) {
        ShowInformation(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    TBulletinClasseHeader header;
    header.Classe = FClasse->Key;
    // The header uses the same reference and threshold as the statistics rows.
    header.LibellePeriode = PeriodMode() ? cmbPeriode->currentText() : QStringLiteral("Total Annuel");
    header.TotCote = Reference();
    header.SeuilEchec = Seuil();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Prints from the grid's cells as they stand, so what was shown is what gets printed.
    PrintBulletinClasse(*grdBullClasse, header, this);
}
