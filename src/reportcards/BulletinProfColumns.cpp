/*
 * Computes the teacher page's grid columns: one call per shown period, plus the totals group and
 * the threshold column of the annual view. Small helpers decide the "Moyenne" row, its value and
 * when a mention needs a remark. There is no period lock here; the view alone decides editability.
 * Outside the active view every column is read-only, and the mention and remarks columns, the only
 * ones always editable, exist only in the active view.
 */
#include "reportcards/BulletinProfColumns.h"

#include "core/NumberFormat.h"
#include "core/NumberText.h"

#include <cmath>

namespace {

constexpr int CoteLength = 30;
constexpr int RemarquesLength = 250;

QString TopLetter(int typeTotal)
{
    return typeTotal == 7 ? QStringLiteral("SG") : QStringLiteral("TB");
}

TBulletinColumn NewColumn(const QString& prefix, const QString& title, int width, bool readOnly)
{
    TBulletinColumn column;
    column.Prefix = prefix;
    column.Title = title;
    column.Width = width;
    column.ReadOnly = readOnly;
    return column;
}

}  // namespace

QList<TBulletinColumn> ProfPeriodColumns(const TBulletinProfRules& rules, const TBulletinPeriodKind& periode)
{
    const bool active = rules.View == BulletinProfActive;
    const bool readOnly = !active;
    const bool mentionPeriod = periode.TypePeriode == 5;
    const int comportement = periode.TypeCoteComport;

    QList<TBulletinColumn> columns;
    // Only kind 7 gets "Max." here; the pupil page also gives it to kind 5.
    if (rules.TypeTotal == 7 && !mentionPeriod)
        columns.append(NewColumn(BulletinPrefix::MaxMatiere, QStringLiteral("Max."), 35, true));
    // SansCote drops the grade column even outside mention periods.
    if (!mentionPeriod && !rules.SansCote) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Cote,
            rules.Competence ? QStringLiteral("C.S.") : rules.Titles.Cote, 35, readOnly);
        column.MaxLength = CoteLength;
        // Kind 7 leaves this row 1 empty, since the "Max." column precedes it.
        if (!rules.Competence && rules.TypeTotal != 7)
            column.Maximum = FloatToStrOrEmpty(periode.CoteTotal);
        columns.append(column);
    }
    if (mentionPeriod && active) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Mention, QStringLiteral("Hinweis"), 180, false);
        column.Editor = TGridEditor::ComboList;
        columns.append(column);
    }
    if (comportement != 0) {
        TBulletinColumn column
            = NewColumn(BulletinPrefix::Comportement, rules.Titles.Comportement, 35, readOnly);
        column.MaxLength = CoteLength;
        if (comportement == 1)
            column.Maximum = FloatToStrOrEmpty(periode.CoteCompor);
        else if (comportement == 2)
            column.Maximum = TopLetter(rules.TypeTotal);
        columns.append(column);
    }
    // Kind 3 always gets the attitude column; kind 7 only with a behaviour grade. On the letter
    // scale, row 1 shows the top letter.
    if (rules.TypeTotal == 3 || (rules.TypeTotal == 7 && comportement != 0)) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Attitude, QStringLiteral("AV"), 35, readOnly);
        column.MaxLength = CoteLength;
        if (comportement == 2)
            column.Maximum = TopLetter(rules.TypeTotal);
        columns.append(column);
    }
    if (active) {
        TBulletinColumn column = NewColumn(BulletinPrefix::Remarques, rules.Titles.Remarques, 250, false);
        column.MaxLength = RemarquesLength;
        columns.append(column);
    }
    return columns;
}

QList<TBulletinColumn> ProfTotalColumns(const TBulletinProfRules& rules)
{
    // Kind 3 gets no totals at all.
    if (rules.TypeTotal == 3)
        return {};
    return {
        NewColumn(BulletinPrefix::TotalAn, QStringLiteral("Total"), 33, true),
        NewColumn(BulletinPrefix::TotalMax, QStringLiteral("Max"), 33, true),
        NewColumn(BulletinPrefix::Pourcent, QStringLiteral("%"), 33, true),
    };
}

TBulletinColumn ProfSeuilColumn()
{
    // Empty title; row 1 reads "Tot.".
    TBulletinColumn column = NewColumn(BulletinPrefix::Seuil, QString(), 40, true);
    column.Maximum = QStringLiteral("Tot.");
    return column;
}

bool HasMoyenneRow(int typeTotal)
{
    // Kinds 3 and 7 end without a "Moyenne" row.
    return typeTotal != 3 && typeTotal != 7;
}

QString MoyenneText(const QStringList& cells)
{
    double sum = 0;
    int count = 0;
    for (const QString& cell : cells) {
        // Cells are trimmed first; texts ParseFloat rejects do not count toward the mean.
        if (const std::optional<double> value = ParseFloat(cell.trimmed())) {
            sum += *value;
            ++count;
        }
    }
    if (count == 0)
        return QString();
    // Example: "12", "15" and "abs" give 27 / 2 = 13.5, which std::round makes "14", since halves
    // go away from zero.
    return QString::number(std::round(sum / count), 'f', 0);
}

bool MentionNeedsComment(int mentionType, bool alternatif)
{
    // Mention 2 always needs a remark; mention 3 needs one only with the alternative list.
    return mentionType == 2 || (alternatif && mentionType == 3);
}
