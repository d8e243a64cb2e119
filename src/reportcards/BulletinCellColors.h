#pragma once

#include "widgets/HyperGrid.h"

#include <QColor>
#include <QString>

// The colours of a report-card grid's cells: ordered rules, a later rule
// overriding an earlier one, applied to what the grid filled from the
// cell's column.

// The colours of the locked columns; the embedded page has its own.
struct TBulletinLockColors {
    QColor Verrou;       // background of locked columns
    QColor EchecVerrou;  // a failed grade in a locked column
    QColor TexteVerrou;  // text of locked columns
};
TBulletinLockColors BulletinLockColors(bool embedded);

// The background of an alternative mention by its text ("grün", "orange",
// "rot"); white for any other.
QColor MentionColor(const QString& text);

// What the rules know of one cell.
struct TBulletinCell {
    int Col = 0;
    int Row = 0;
    QString Prefix;  // its column's
    bool ColumnReadOnly = false;
    QString Text;
    bool LastRow = false;      // "Note Globale des éducateurs"
    int SeparatorRow = -1;     // competence mode: "Compétences comportementales"; -1 none
    bool HasMatiere = false;   // the cell holds a subject row
    int CategorieClasse = 0;   // that row's class-subject category
    bool Echec = false;        // that row's grade failed
    bool EchecAnnuel = false;  // that row failed over the year
};

struct TBulletinColorRules {
    bool Competence = false;  // the model's TYPE_TOTAL is 3
    bool Alternatif = false;  // the alternative layout (PARAMETRE 23)
    bool Embedded = false;
    TBulletinLockColors Lock;
    QColor GridBackground;
};

void ApplyBulletinCellColors(
    const TBulletinColorRules& rules, const TBulletinCell& cell, TGridCellAttributes& attributes);
