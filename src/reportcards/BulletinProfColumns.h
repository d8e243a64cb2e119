#pragma once

#include "reportcards/BulletinColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

// The columns of the teacher page's grid: one subject for a class of
// pupils, one period (the active one) or every period of the year. Pure
// rules of the first pupil's card model, its periods and the view, so that
// they can be read and tested apart from the page.

// The views of the teacher page's grid (its first two tabs).
enum { BulletinProfActive = 0, BulletinProfAnnuel = 1 };

struct TBulletinProfRules {
    int TypeTotal = 0;  // the first pupil's card model's TYPE_TOTAL
    int View = BulletinProfActive;
    // Competence-threshold mode: a model of kind 3 whose subject row has a
    // SEUIL above 0.
    bool Competence = false;
    // A model of kind 3 whose subject row has no SEUIL grades nothing.
    bool SansCote = false;
    TBulletinTitles Titles;
};

// The columns of one period, in their order; row 1 of each holds Maximum.
QList<TBulletinColumn> ProfPeriodColumns(const TBulletinProfRules& rules, const TBulletinPeriodKind& periode);
// The "TOTAUX" group of the annual view; none for a model of kind 3.
QList<TBulletinColumn> ProfTotalColumns(const TBulletinProfRules& rules);
// The competence-threshold column, first after the pupils' names.
TBulletinColumn ProfSeuilColumn();
// Whether the annual view ends with a "Moyenne" row.
bool HasMoyenneRow(int typeTotal);

// The mean of the texts that read as numbers, as a whole number; empty when
// none does.
QString MoyenneText(const QStringList& cells);

// Whether a row with that mention may be left only with a remark: the
// second mention, and the third with the alternative list.
bool MentionNeedsComment(int mentionType, bool alternatif);
