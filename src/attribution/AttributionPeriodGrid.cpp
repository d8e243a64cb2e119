/*
 * Builds and reads the grid of periods: a read-only name column, start and end date columns and,
 * for most total types, two maxima columns. SetUpPeriodeGrid lays out the columns and the title
 * row, AddPeriodeRow writes one period's values into a new row, and ReadPeriodeRow parses a row
 * back into a TPeriodeValues. ReadPeriodeRow returns the first refusal message, or nothing when
 * the row reads whole. Column widths and the title font size are worked out from the grid's font
 * at setup time.
 */
#include "attribution/AttributionPeriodGrid.h"

#include "core/DateText.h"
#include "core/NumberText.h"
#include "widgets/HyperGrid.h"

#include <QColor>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace {
const QColor ReadOnlyColor(0xFA, 0xFA, 0xFA);
// Text shown in the discipline maximum cell when TypeCoteComport is 2; AddPeriodeRow makes that
// cell read-only and the attributes hook shades it.
const QString LetterMaximum = QStringLiteral("TB");

// These names begin the refusal messages; the default covers pcCoteCompor.
QString ColumnLabel(int col)
{
    switch (col) {
    case pcDebut:
        return QStringLiteral("La date de début");
    case pcFin:
        return QStringLiteral("La date de fin");
    case pcCoteTotal:
        return QStringLiteral("La cote maximale des matières");
    default:
        return QStringLiteral("La cote maximale de discipline");
    }
}

// The grid's text margins, left and right.
constexpr int TitleMargins = 6;
// A cell's grid line, on its right.
constexpr int GridLine = 1;
// The smallest point size tried for the maxima titles.
constexpr int SmallestTitleSize = 6;
// The maxima columns keep this width, however long their titles.
constexpr int CoteWidth = 60;

// The point size at which every word of the titles fits the column, so
// that each title wraps between its words inside the title row; 0 when the
// grid's own font does.
int FittingTitleSize(const QFont& font, int width, const QStringList& titles)
{
    // Every word of both titles has to fit, because a title wraps only between its words.
    const QStringList words = titles.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont shown = font;
    // Sizes are tried from the grid's own size downward. With a 9-point font whose longest word
    // fits only at 8, the result is 8; if it fits at 9, the result is 0 and the column keeps the
    // grid's font.
    for (int size = font.pointSize(); size >= SmallestTitleSize; --size) {
        shown.setPointSize(size);
        const QFontMetrics metrics(shown);
        const bool fits = std::all_of(words.cbegin(), words.cend(),
            [&](const QString& word) { return metrics.horizontalAdvance(word) <= width - TitleMargins; });
        if (fits)
            return size == font.pointSize() ? 0 : size;
    }
    // When no size down to the smallest fits, the smallest is used anyway; a font without a point
    // size (pointSize below 1) skips the loop and gives 0.
    return font.pointSize() > 0 ? SmallestTitleSize : 0;
}

// The width that shows any date of the school's form whole in the grid's
// font: the designed width, or more for a larger font or wider digits.
int DateColumnWidth(const THyperGrid& grid, int designed)
{
    const QFontMetrics metrics = grid.fontMetrics();
    // The digit with the largest advance stands in for every digit, so any date of the form fits.
    QChar widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(digit);
    }
    // A date whose day and month both have two digits yields the formatted text with the most
    // digits.
    QString widest = PeriodeDateText(EncodeDate(2000, 12, 31));
    for (QChar& ch : widest) {
        if (ch.isDigit())
            ch = widestDigit;
    }
    // Margins and the grid line are added, and the column never drops below its designed width.
    return std::max(designed, metrics.horizontalAdvance(widest) + TitleMargins + GridLine);
}

QString Refusal(const THyperGrid& grid, int col, int row, const QString& what)
{
    return QStringLiteral("%1 « %2 » de la période « %3 » n'est pas %4.")
        .arg(ColumnLabel(col), grid.Cell(col, row).trimmed(), grid.Cell(pcLibelle, row), what);
}
}  // namespace

bool HasMaximaColumns(int typeTotal)
{
    return typeTotal != 5 && typeTotal != 7;
}

void SetUpPeriodeGrid(THyperGrid& grid, const QString& heading, int typeTotal, bool attribution)
{
    grid.Clear();
    // The title row and the period-name column stay fixed.
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    TGridColumn libelle;
    libelle.Name = QStringLiteral("Periode");
    libelle.Title = QStringLiteral("Périodes");
    // The attribution variant gets wider designed widths.
    libelle.Width = attribution ? 182 : 126;
    libelle.ReadOnly = true;
    libelle.Color = ReadOnlyColor;
    grid.AddColumn(libelle);
    for (const QString& title : {QStringLiteral("Date de début"), QStringLiteral("Date de fin")}) {
        TGridColumn date;
        date.Name = title == QStringLiteral("Date de fin") ? QStringLiteral("DateFin")
                                                           : QStringLiteral("DateDebut");
        date.Title = title;
        date.Width = DateColumnWidth(grid, attribution ? 100 : 69);
        date.MaxLength = 10;
        grid.AddColumn(date);
    }
    // Two total types have no maxima columns; every other value gets both.
    if (HasMaximaColumns(typeTotal)) {
        const QStringList titles{QStringLiteral("Cote Max Matière"), QStringLiteral("Cote Max Discipline")};
        // Both titles in one size.
        const int titleSize = FittingTitleSize(grid.font(), CoteWidth, titles);
        for (const QString& title : titles) {
            TGridColumn cote;
            cote.Name = title == QStringLiteral("Cote Max Matière") ? QStringLiteral("CoteTotal")
                                                                    : QStringLiteral("CoteCompor");
            cote.Title = title;
            cote.Width = CoteWidth;
            cote.TitleFontSize = titleSize;
            cote.Alignment = Qt::AlignCenter;
            cote.MaxLength = 9;
            grid.AddColumn(cote);
        }
    }
    // The single row made here is the title row; period rows follow it.
    grid.SetRowCount(1);
    // The heading, then titles of up to three lines ("Cote Max Matière" in
    // its narrow column): 52 pixels in a small font, more in a larger one.
    const int line = grid.fontMetrics().height();
    // A 13-pixel line gives 4 × 13 + 12 = 64 pixels; a 9-pixel line gives 48, so the floor of 52
    // applies.
    grid.SetRowHeight(0, std::max(52, 4 * line + 12));
    grid.AddHeading({heading, 0, grid.ColCount() - 1, QColor()});
    // The name column cannot be selected, so the cursor moves only among editable cells.
    grid.OnSelectCell = [](int col, int, bool& canSelect) { canSelect = col != pcLibelle; };
    // The hook captures the grid by reference; a discipline cell showing LetterMaximum gets the
    // read-only shade.
    grid.OnChangeCellAttributes = [&grid](int col, int row, TGridCellAttributes& attributes) {
        if (row > 0 && col == pcCoteCompor && grid.Cell(col, row) == LetterMaximum)
            attributes.Background = ReadOnlyColor;
    };
}

QString PeriodeDateText(TDateTime date)
{
    return FormatShortDateOrEmpty(date);
}

void AddPeriodeRow(THyperGrid& grid, const TPeriodeValues& periode)
{
    const int row = grid.AddRow();
    grid.SetCell(pcLibelle, row, periode.Libelle);
    grid.SetCell(pcDebut, row, PeriodeDateText(periode.DateDebut));
    grid.SetCell(pcFin, row, PeriodeDateText(periode.DateFin));
    // Without maxima columns the row ends after the dates.
    if (grid.ColCount() <= pcCoteCompor)
        return;
    // Maxima are shown rounded to whole numbers.
    grid.SetCell(pcCoteTotal, row, QString::number(qRound(periode.CoteTotal)));
    if (periode.TypeCoteComport == 1) {
        grid.SetCell(pcCoteCompor, row, QString::number(qRound(periode.CoteCompor)));
    } else if (periode.TypeCoteComport == 2) {
        grid.SetCell(pcCoteCompor, row, LetterMaximum);
        grid.SetCellReadOnly(pcCoteCompor, row, true);
    } else {
        // Any other TypeCoteComport leaves the discipline cell empty and read-only.
        grid.SetCellReadOnly(pcCoteCompor, row, true);
    }
}

std::optional<QString> ReadPeriodeCell(const THyperGrid& grid, int col, int row, TPeriodeValues& into)
{
    const QString text = grid.Cell(col, row).trimmed();
    if (col == pcDebut || col == pcFin) {
        // Empty text reads as 0, a period without that date.
        TDateTime date = 0;
        if (!text.isEmpty()) {
            bool ok = false;
            date = ParseDate(text, &ok);
            if (!ok)
                return Refusal(grid, col, row, QStringLiteral("une date valide (%1)").arg(DateInputForm()));
        }
        (col == pcDebut ? into.DateDebut : into.DateFin) = date;
        return std::nullopt;
    }
    // Nothing is read from the name column, from maxima columns the grid lacks, or from the
    // discipline maximum unless TypeCoteComport is 1. A type-2 row holding LetterMaximum is
    // therefore skipped rather than refused.
    if (col >= grid.ColCount() || (col == pcCoteCompor && into.TypeCoteComport != 1) || col < pcCoteTotal)
        return std::nullopt;
    const std::optional<int> value = ParseInteger(text);
    // Text that is not an integer, or is negative, is refused.
    if (!value || *value < 0)
        return Refusal(grid, col, row, QStringLiteral("un nombre entier valide"));
    (col == pcCoteTotal ? into.CoteTotal : into.CoteCompor) = *value;
    return std::nullopt;
}

std::optional<QString> ReadPeriodeRow(const THyperGrid& grid, int row, TPeriodeValues& into)
{
    // Reading into a copy leaves into untouched when a column is refused; the first refusal stops
    // the walk over start, end and the two maxima.
    TPeriodeValues read = into;
    for (int col = pcDebut; col <= pcCoteCompor; ++col) {
        if (auto refusal = ReadPeriodeCell(grid, col, row, read))
            return refusal;
    }
    into = read;
    return std::nullopt;
}
