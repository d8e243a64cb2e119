#pragma once

#include "core/Decimal.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;
class TBulletinEleve;
class TBulletinsElevesSingle;
class TClasse;
class TEleve;
class THyperGrid;
struct TGridCellAttributes;

// The whole part and up to `places` decimals of the number, rounded half
// up, with the decimal comma and without trailing zeros: "12", "12,5".
QString FormatDecimalPlaces(TDecimal value, int places);

// "Classes" of the report cards: one row per pupil of the current class and
// one column per subject, with the grades of one period (or the annual
// totals scaled to 100), each pupil's failures and percentages, and the
// class's mean, minimum and maximum per subject. It reads only.
//
// Each build reads the class's cards afresh (grades saved on another
// workstation show at the next build): on a class change, a period choice
// and a mode change. A pupil change within the class changes nothing. The
// cards are read to be consulted and held by the page while its grid shows
// them; the pupils' own cards are not touched.
class TFrmBulletinClasse : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmBulletinClasse(QWidget* parent = nullptr);
    ~TFrmBulletinClasse() override;

    // The columns other than the subjects', by name.
    static inline const QString ColEchec = QStringLiteral("ECHEC");
    static inline const QString ColTotal = QStringLiteral("% Total Annuel");
    static inline const QString SubjectPrefix = QStringLiteral("COTATION_MATIERE");
    static const QStringList GroupColumns;  // "% Cours généraux", technique, pratique

    // The period list's choice: remembers its label and builds again.
    void cmbPeriodeChange(int index);
    // Either radio button: the period list shows in period mode only; builds
    // again.
    void rbTotPeriodeClick();

    bool PeriodMode() const;
    const TClasse* ShownClasse() const { return FClasse; }
    // The label of the period chosen last (kept across classes).
    const QString& ChosenLabel() const { return FChosenLabel; }
    // The first row of the statistics; the grid's row count when none.
    int StatisticsRow() const;
    // The reference of the statistics and the print's "TOTCOTE": the chosen
    // period's maximum in period mode, "100" in annual mode.
    QString Reference() const;
    // Half the reference, for the print's "SEUILECHEC".
    QString Seuil() const;

    QLabel* lblClasse = nullptr;
    QRadioButton* rbTotPeriode = nullptr;
    QRadioButton* rbTotAn = nullptr;
    QComboBox* cmbPeriode = nullptr;
    THyperGrid* grdBullClasse = nullptr;

protected:
    void WMClasseChanged() override;
    void WMEleveChanged() override { WMClasseChanged(); }
    void WMAnneeChanged() override;
    void WMPrint() override;

private:
    void buildLayout();
    void setUpGrid();
    // Shows CurrentClasse unless it is the class shown.
    void showClasse();
    void fillPeriodes();
    // Reads the cards afresh, then fills the grid.
    void build();
    // Empties the grid and reads the shown pupils' cards grid by grid, each
    // grid's in one statement per table: the rows of the period at that
    // position only, or every period's (position below 0).
    void readCards(int position);
    // The card of the pupil listed at that position; raises the domain's
    // exception as TEleve::Bulletin would when he has none.
    TBulletinEleve* cardOf(qsizetype index) const;
    // Fills the grid from the cards read; a pupil without card or a grid
    // without model ends it with the domain's message, keeping what was
    // built.
    void fill();
    void fillStatistics();
    void changeCellAttributes(int col, int row, TGridCellAttributes& attributes) const;
    // The pupils the grid lists, in class order.
    QList<TEleve*> shownEleves() const;
    // The subject columns: from 1 up to the first other column.
    int subjectColumnEnd() const;

    TClasse* FClasse = nullptr;
    // The pupils listed at the last reading, their cards (null when none)
    // and the lists that own the cards.
    QList<TEleve*> FEleves;
    QList<TBulletinEleve*> FCards;
    std::vector<std::unique_ptr<TBulletinsElevesSingle>> FCardLists;
    // The subject cells shown failing, by row and column: decided once per
    // build rather than at every painting of the cell.
    std::vector<bool> FFailing;
    QString FChosenLabel;
    // The chosen period's maximum, read from the first listed card at
    // each build.
    double FCoteTotal = 0;
    bool FGridReady = false;
};
