#pragma once

#include "core/DateTime.h"
#include "widgets/HyperGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which columns a pupil's report-card grid shows, and how: pure rules of the
// card's model, its periods, the tab and the page's mode, kept apart from
// the page so that they can be read and tested on their own. The page
// knows its columns by these prefixes, never by position.
namespace BulletinPrefix {
inline const QString Seuil = QStringLiteral("SEUIL");
inline const QString MaxMatiere = QStringLiteral("MAX_MATIERE");
inline const QString Cote = QStringLiteral("COTATION_MATIERE");
inline const QString Mention = QStringLiteral("MENTION");
inline const QString Comportement = QStringLiteral("COTATION_COMPORTEMENT");
inline const QString Attitude = QStringLiteral("ATTITUDE_TRAVAIL");
inline const QString Remarques = QStringLiteral("REMARQUES");
inline const QString TotalAn = QStringLiteral("TOTAL_AN");
inline const QString TotalMax = QStringLiteral("TOTAL_MAX");
inline const QString Pourcent = QStringLiteral("POURCENT");
inline const QString Ajourne = QStringLiteral("AJOURNE");
}  // namespace BulletinPrefix

// The tabs of the page.
enum { BulletinTabPeriodique = 0, BulletinTabAnnuel = 1, BulletinTabPrecedent = 2 };

// The captions of the grade, behaviour and remarks columns, by the school's
// language.
struct TBulletinTitles {
    QString Cote;
    QString Comportement;
    QString Remarques;
};
TBulletinTitles BulletinTitles(const QString& langue);

// What the columns of one period depend on.
struct TBulletinColumnRules {
    int TypeTotal = 0;  // the model's TYPE_TOTAL
    int Tab = BulletinTabPeriodique;
    TBulletinTitles Titles;
};

struct TBulletinPeriodKind {
    int TypePeriode = 0;
    int TypeCoteComport = 0;  // 0 none, 1 numeric, 2 letter scale
    double CoteTotal = 0;
    double CoteCompor = 0;
    bool Locked = false;  // see IsPeriodLocked
};

// One column of a period group, or of the totals group.
struct TBulletinColumn {
    QString Prefix;
    QString Title;
    int Width = 35;
    bool ReadOnly = false;
    bool Locked = false;  // drawn in the locked colours (and read-only)
    TGridEditor Editor = TGridEditor::Edit;
    int MaxLength = 0;
    QString Maximum;  // the text of row 1
};

// The columns of one period, in their order. The lock applies to the
// maximum, grade and behaviour columns and to the period's last column; on
// the periodic tab the mention and work-attitude columns stay open.
QList<TBulletinColumn> PeriodColumns(const TBulletinColumnRules& rules, const TBulletinPeriodKind& periode);
// The columns of the "TOTAUX" group; the postponement column in
// deliberation only.
QList<TBulletinColumn> TotalColumns(bool deliberation);

// The items of the "Hinweis" drop-down list; the first is the empty text.
QStringList MentionItems(bool alternatif);

// A period runs on the day when it started on or before it and ends on or
// after it.
bool IsPeriodRunning(TDateTime debut, TDateTime fin, TDateTime today);
// A period's columns are locked on the previous-card tab, when embedded, or
// when the period is not running while the period lock is active.
bool IsPeriodLocked(int tab, bool embedded, bool running, bool locksActive);

struct TPeriodDates {
    TDateTime Debut = 0;
    TDateTime Fin = 0;
};
// The positions of the periods the periodic tab shows on that day: every
// running one; else the one that ended most recently (the first of equals);
// else none.
QList<int> ShownPeriods(const QList<TPeriodDates>& periodes, TDateTime today);
