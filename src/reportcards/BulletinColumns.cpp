/*
 * Computes the columns of a pupil's report-card grid, plus the captions by language, the "Hinweis"
 * list items and which periods the periodic tab shows. PeriodColumns appends columns in a fixed
 * order: max, grade, mention, behaviour, attitude, remarks. Each column is guarded by the model's
 * TypeTotal, the tab and whether the period is a mention period, and the period's lock is applied
 * last. The date and lock helpers take plain values. The caller decides each period's lock with
 * IsPeriodLocked and passes it back in through TBulletinPeriodKind::Locked.
 */
#include "reportcards/BulletinColumns.h"

#include "core/NumberFormat.h"

namespace {

// The columns whose text is a grade: their editors hold what the grade
// columns of the card's rows hold.
constexpr int CoteLength = 30;
// Remarks accept up to 250 characters, the same number PeriodColumns passes as their width.
constexpr int RemarquesLength = 250;

bool IsKindWithMaxima(int typeTotal)
{
    // Kinds 5 and 7 open every non-mention period with a read-only "Max." column.
    return typeTotal == 5 || typeTotal == 7;
}

// The top letter of the card's scale, shown as the maximum of a letter
// column.
QString TopLetter(int typeTotal)
{
    return typeTotal == 7 ? QStringLiteral("SG") : QStringLiteral("TB");
}

// Only prefix, title and width are set; the column is otherwise editable, unlocked, a plain edit
// box with no length limit and an empty row 1.
TBulletinColumn NewColumn(const QString& prefix, const QString& title, int width = 35)
{
    TBulletinColumn column;
    column.Prefix = prefix;
    column.Title = title;
    column.Width = width;
    return column;
}

}  // namespace

TBulletinTitles BulletinTitles(const QString& langue)
{
    // Under "D" the grade caption is empty; every other language code gets the French captions.
    if (langue == QLatin1String("D"))
        return {QString(), QStringLiteral("SV"), QStringLiteral("Anmerkungen")};
    return {QStringLiteral("Cote"), QStringLiteral("Comp"), QStringLiteral("Remarques")};
}

QList<TBulletinColumn> PeriodColumns(const TBulletinColumnRules& rules, const TBulletinPeriodKind& periode)
{
    // Kind 3 titles the grade column "C.S." and leaves its row-1 maximum empty.
    const bool competence = rules.TypeTotal == 3;
    const bool periodique = rules.Tab == BulletinTabPeriodique;
    // A period of type 5 gets no max or grade column; on the periodic tab it gets the "Hinweis"
    // drop-down instead.
    const bool mentionPeriod = periode.TypePeriode == 5;
    // Copies the column, marks it with the period's lock and makes it read-only when locked; a
    // column that was already read-only stays so.
    const auto lockable = [&periode](TBulletinColumn column) {
        column.Locked = periode.Locked;
        column.ReadOnly = column.ReadOnly || periode.Locked;
        return column;
    };

    QList<TBulletinColumn> columns;
    // Example: kind 5, numeric behaviour grade, periodic tab, ordinary period gives Max., grade,
    // behaviour, remarks. There is no attitude column because the kind is neither 3 nor 7, and the
    // final step locks the remarks column with the period.
    if (IsKindWithMaxima(rules.TypeTotal) && !mentionPeriod) {
        TBulletinColumn column = NewColumn(BulletinPrefix::MaxMatiere, QStringLiteral("Max."));
        column.ReadOnly = true;
        columns.append(lockable(column));
    }
    if (!mentionPeriod) {
        TBulletinColumn column
            = NewColumn(BulletinPrefix::Cote, competence ? QStringLiteral("C.S.") : rules.Titles.Cote);
        column.MaxLength = CoteLength;
        if (!competence)
            column.Maximum = FloatToStrOrEmpty(periode.CoteTotal);
        columns.append(lockable(column));
    }
    if (periodique && mentionPeriod) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Mention, QStringLiteral("Hinweis"), 180);
        column.Editor = TGridEditor::ComboList;
        // The mention column skips lockable, and on the periodic tab the remarks column always
        // follows it, so it is never locked.
        columns.append(column);
    }
    if (periode.TypeCoteComport != 0) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Comportement, rules.Titles.Comportement);
        column.MaxLength = CoteLength;
        if (periode.TypeCoteComport == 1)
            column.Maximum = FloatToStrOrEmpty(periode.CoteCompor);
        else if (periode.TypeCoteComport == 2)
            column.Maximum = TopLetter(rules.TypeTotal);
        columns.append(lockable(column));
    }
    // The attitude column also skips lockable. It is locked only when it ends the list off the
    // periodic tab, e.g. kind 3 on the annual tab.
    if (rules.TypeTotal == 3 || (rules.TypeTotal == 7 && periode.TypeCoteComport != 0)) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Attitude, QStringLiteral("AV"));
        column.MaxLength = CoteLength;
        if (periode.TypeCoteComport == 2)
            column.Maximum = TopLetter(rules.TypeTotal);
        columns.append(column);
    }
    if (periodique) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Remarques, rules.Titles.Remarques, 250);
        column.MaxLength = RemarquesLength;
        columns.append(column);
    }
    // The period's last column follows its lock, except the columns that
    // the periodic tab never locks.
    if (!columns.isEmpty()) {
        TBulletinColumn& last = columns.last();
        // On the periodic tab the remarks column is last whenever it exists, so this guard spares
        // only a trailing mention or attitude column.
        const bool neverLocked = periodique
            && (last.Prefix == BulletinPrefix::Mention || last.Prefix == BulletinPrefix::Attitude);
        if (!neverLocked)
            last = lockable(last);
    }
    return columns;
}

QList<TBulletinColumn> TotalColumns(bool deliberation)
{
    QList<TBulletinColumn> columns;
    // Always three read-only columns of width 33: total, maximum and percentage, in that order.
    for (const auto& [prefix, title] : {std::pair{BulletinPrefix::TotalAn, QStringLiteral("Total")},
             std::pair{BulletinPrefix::TotalMax, QStringLiteral("Max")},
             std::pair{BulletinPrefix::Pourcent, QStringLiteral("%")}}) {
        TBulletinColumn column = NewColumn(prefix, title, 33);
        column.ReadOnly = true;
        columns.append(column);
    }
    // The postponement column comes fourth, and only in deliberation.
    if (deliberation) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Ajourne, QStringLiteral("Ajrn."), 33);
        column.ReadOnly = true;
        columns.append(column);
    }
    return columns;
}

QStringList MentionItems(bool alternatif)
{
    // Both lists have four items, and the first is empty.
    if (alternatif)
        return {QString(), QStringLiteral("grün"), QStringLiteral("orange"), QStringLiteral("rot")};
    return {QString(), QStringLiteral("1. Gute Fortschritte"), QStringLiteral("2. Begrenzte Fortschritte"),
        QStringLiteral("3. Unzureichende Fortschritte")};
}

bool IsPeriodRunning(TDateTime debut, TDateTime fin, TDateTime today)
{
    // Both bounds are inclusive, so a period that ends today is still running.
    return debut <= today && fin >= today;
}

bool IsPeriodLocked(int tab, bool embedded, bool running, bool locksActive)
{
    // The previous-card tab and embedded use lock regardless of dates; otherwise only a period
    // that is not running locks, and only while locksActive is set.
    return tab == BulletinTabPrecedent || embedded || (!running && locksActive);
}

QList<int> ShownPeriods(const QList<TPeriodDates>& periodes, TDateTime today)
{
    QList<int> shown;
    // Overlapping periods can all be running, so several positions may be returned.
    for (int i = 0; i < periodes.size(); ++i) {
        if (IsPeriodRunning(periodes[i].Debut, periodes[i].Fin, today))
            shown.append(i);
    }
    if (!shown.isEmpty())
        return shown;
    int latest = -1;
    for (int i = 0; i < periodes.size(); ++i) {
        // Only periods already ended before today qualify, so periods still to come are never
        // picked. The strict ">" keeps the first of equal ends, e.g. ends 10, 20, 20 with today 25
        // gives [1].
        if (periodes[i].Fin < today && (latest < 0 || periodes[i].Fin > periodes[latest].Fin))
            latest = i;
    }
    if (latest >= 0)
        shown.append(latest);
    return shown;
}
