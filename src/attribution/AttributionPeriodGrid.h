#pragma once

#include "core/DateTime.h"

#include <QString>

#include <optional>

class THyperGrid;

// The values of a period that the attribution wizard's period grids show,
// whether it is a model's period or a class card's copy.
struct TPeriodeValues {
    QString Libelle;
    TDateTime DateDebut = 0;
    TDateTime DateFin = 0;
    double CoteTotal = 0;
    double CoteCompor = 0;
    int TypeCoteComport = 0;  // 1 numeric behaviour grade, 2 letter scale
    bool operator==(const TPeriodeValues&) const = default;
};

template <class TPeriode> TPeriodeValues PeriodeValuesOf(const TPeriode& periode)
{
    return {periode.LIBELLE, periode.DATE_DEBUT, periode.DATE_FIN, periode.COTE_TOTAL, periode.COTE_COMPOR,
        periode.TYPE_COTE_COMPORT};
}

// The grid's columns.
enum TPeriodeColumn { pcLibelle = 0, pcDebut = 1, pcFin = 2, pcCoteTotal = 3, pcCoteCompor = 4 };

// Models of kinds 5 and 7 take their maxima from the subjects: no maxima
// columns.
bool HasMaximaColumns(int typeTotal);

// Sets the grid up for a model of that kind, headed by the label: the
// titles' row, no period yet. The attribution page's columns are wider than
// the correction page's.
void SetUpPeriodeGrid(THyperGrid& grid, const QString& heading, int typeTotal, bool attribution);
// Appends the period's row. A letter-scale behaviour grade shows "TB" as its
// maximum, read-only.
void AddPeriodeRow(THyperGrid& grid, const TPeriodeValues& periode);

// "d/m/yyyy"; empty for no date.
QString PeriodeDateText(TDateTime date);

// Reads the row's cells into `into`: the dates always, the maxima when the
// grid has their columns (the behaviour maximum only for a numeric behaviour
// grade). The message naming the period and the cell when one does not
// read; nothing then changes.
std::optional<QString> ReadPeriodeRow(const THyperGrid& grid, int row, TPeriodeValues& into);
// The same for one cell; a cell the period does not take reads as nothing.
std::optional<QString> ReadPeriodeCell(const THyperGrid& grid, int col, int row, TPeriodeValues& into);
