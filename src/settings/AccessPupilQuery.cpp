/*
 * Turns the tables read from a pupil file into records. The joins start from the enrolment rows
 * and add their class, school year, pupil, section, nationality and locality rows. Each record
 * holds the columns of Fields() in that order, and the records are sorted by class, group number,
 * name and first name. JoinAccessPupils first resolves every field, join condition and sort key to
 * a table index and a column index. It then joins one more table per condition through a hash of
 * that table's keys, or only filters once both sides are in. Finally it reports the enrolments
 * that were dropped, sorts through precomputed ranks, and builds the records, moving a cell's text
 * out when no later read needs it.
 */
#include "settings/AccessPupilQuery.h"

#include "core/FrenchCollation.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
// A column reference. An empty table means every table is searched for the column name, which must
// then appear in exactly one of them.
struct TFieldRef {
    QString table;  // empty: the one table that has the column
    QString column;
};

TFieldRef Ref(const QString& table, const QString& column)
{
    return {table, column};
}
TFieldRef Ref(const QString& column)
{
    return {QString(), column};
}

// The bracketed form used in messages and by AccessPupilFields, for example "[Nom]" or "[T
// Elèves].[Langue 2 ID]".
QString Written(const TFieldRef& ref)
{
    return ref.table.isEmpty() ? QStringLiteral("[%1]").arg(ref.column)
                               : QStringLiteral("[%1].[%2]").arg(ref.table, ref.column);
}

const QString Classes = QStringLiteral("T Classes");
const QString Annee = QStringLiteral("T Année Scolaire");
const QString ClassesEleves = QStringLiteral("T Classes Elèves");
const QString Eleves = QStringLiteral("T Elèves");
const QString Sections = QStringLiteral("T Sections");
const QString Nationalites = QStringLiteral("T LV Nationalités");
const QString Localites = QStringLiteral("T LV Localités");

// The output columns, in record order. Unqualified names resolve to whichever table holds them.
// Two columns are named twice, and positions 4 and 5 (Nom, Prénom) are read by index to name lost
// enrolments.
const QList<TFieldRef>& Fields()
{
    static const QList<TFieldRef> fields{Ref(QStringLiteral("Date Inscription")),
        Ref(QStringLiteral("Elève Matricule")), Ref(QStringLiteral("Classe")),
        Ref(QStringLiteral("Numéro Groupe")), Ref(QStringLiteral("Nom")), Ref(QStringLiteral("Prénom")),
        Ref(QStringLiteral("Code Sexe")), Ref(QStringLiteral("Lieu de naissance")),
        Ref(QStringLiteral("Lieu de Naissance Code Nationalité")), Ref(QStringLiteral("Date de Naissance")),
        Ref(QStringLiteral("Nationalité abgrégée")), Ref(QStringLiteral("Code Interne")),
        Ref(Eleves, QStringLiteral("Code Option Philosophique")), Ref(Eleves, QStringLiteral("Langue 2 ID")),
        Ref(Eleves, QStringLiteral("Langue 3 ID")), Ref(Eleves, QStringLiteral("Langue 4 ID")),
        Ref(QStringLiteral("Code Option de Base")), Ref(QStringLiteral("Responsable Nom")),
        Ref(QStringLiteral("Responsable Prénom")), Ref(QStringLiteral("Responsable Adresse Rue")),
        Ref(QStringLiteral("Responsable Adresse N°")), Ref(QStringLiteral("Responsable Adresse Boite")),
        Ref(QStringLiteral("Code Postal")), Ref(QStringLiteral("Localité")),
        Ref(QStringLiteral("Responsable Titre ID")), Ref(QStringLiteral("Responsable Adresse Boite")),
        Ref(QStringLiteral("Responsable Code Qualité")),
        Ref(QStringLiteral("Lieu de Naissance Code Nationalité")), Ref(QStringLiteral("Regitre National"))};
    return fields;
}

struct TCondition {
    TFieldRef left;
    TFieldRef right;
};

// Equality joins, each pairing two columns. Their order sets the join order, since each pass takes
// the first pending condition that has a side already joined.
const QList<TCondition>& Conditions()
{
    static const QList<TCondition> conditions{
        {Ref(Classes, QStringLiteral("Année Scolaire ID")), Ref(Annee, QStringLiteral("Année Scolaire ID"))},
        {Ref(ClassesEleves, QStringLiteral("Classe ID")), Ref(Classes, QStringLiteral("Classe ID"))},
        {Ref(ClassesEleves, QStringLiteral("Elève ID")), Ref(Eleves, QStringLiteral("Elève ID"))},
        {Ref(Sections, QStringLiteral("Section ID")), Ref(Classes, QStringLiteral("Section ID"))},
        {Ref(Eleves, QStringLiteral("Code Nationalité")),
            Ref(Nationalites, QStringLiteral("Code Nationalité"))},
        {Ref(QStringLiteral("Responsable Localité ID")), Ref(Localites, QStringLiteral("Localité ID"))},
    };
    return conditions;
}

// Sort keys. The second one, the group number, is compared with CompareGroup; the others are
// compared as French text.
const QList<TFieldRef>& OrderBy()
{
    static const QList<TFieldRef> order{Ref(QStringLiteral("Classe")), Ref(QStringLiteral("Numéro Groupe")),
        Ref(QStringLiteral("Nom")), Ref(QStringLiteral("Prénom"))};
    return order;
}

// A column resolved: its table's place among the seven and its own.
struct TColumn {
    int table = -1;
    int column = -1;
};

// Case-insensitive search where the first match wins; -1 when the name is absent. TableOf works
// the same way on table names.
int ColumnOf(const TAccessTable& table, const QString& name)
{
    for (int c = 0; c < table.Columns.size(); ++c)
        if (table.Columns[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int TableOf(const QList<TAccessTable>& tables, const QString& name)
{
    for (int t = 0; t < tables.size(); ++t)
        if (tables[t].Name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return -1;
}

// A qualified ref fails when its table lacks the column. An unqualified ref fails when no table
// has the column, or as soon as a second table holding it is met.
bool Resolve(const QList<TAccessTable>& tables, const TFieldRef& ref, TColumn& column, QString& error)
{
    column = {};
    if (!ref.table.isEmpty()) {
        column.table = TableOf(tables, ref.table);
        column.column = column.table < 0 ? -1 : ColumnOf(tables[column.table], ref.column);
    } else {
        for (int t = 0; t < tables.size(); ++t) {
            const int c = ColumnOf(tables[t], ref.column);
            if (c < 0)
                continue;
            if (column.table >= 0) {
                error = QStringLiteral("Le champ %1 se trouve dans plusieurs tables du fichier.")
                            .arg(Written(ref));
                return false;
            }
            column = {t, c};
        }
    }
    if (column.column < 0) {
        error = QStringLiteral("Le champ %1 est absent des tables du fichier.").arg(Written(ref));
        return false;
    }
    return true;
}

// A case-folded copy used as the hash key, so keys that differ only in case still join.
QString Key(const QString& value)
{
    return value.toCaseFolded();
}

// Two join keys match: equal without case, NULL matching nothing. Most keys
// are numbers or equal as they stand, which needs no folded copy.
bool SameKey(const QString& a, const QString& b)
{
    return !a.isEmpty() && (a == b || Key(a) == Key(b));
}

// For group numbers, an empty text sorts before any other (0 - 1 = -1) and two empty texts tie.
// Two numbers compare by value, so "9" comes before "10". Anything else, including a number
// against a word, falls back to French collation.
int CompareGroup(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB)
        return x < y ? -1 : x > y ? 1 : 0;
    return CompareFrench(a, b);
}

// The joined rows: per row, a row index per table (-1 until its table is
// joined), `Width` indices each, in one array.
class TTuples {
public:
    // The width is the number of tables; Count divides the size of the flat array by it.
    explicit TTuples(int width)
        : FWidth(std::size_t(width))
    {
    }

    int Width() const { return int(FWidth); }
    int Count() const { return int(FRows.size() / FWidth); }
    const int* operator[](int tuple) const { return FRows.data() + std::size_t(tuple) * FWidth; }
    // The tuple appended, a copy of `from`.
    int* Append(const int* from)
    {
        // from must point outside this object's own array, because inserting may move that array;
        // likewise, the returned pointer stays valid only until the next Append or Reserve.
        FRows.insert(FRows.end(), from, from + FWidth);
        return FRows.data() + FRows.size() - FWidth;
    }
    void Reserve(int tuples) { FRows.reserve(std::size_t(tuples) * FWidth); }

private:
    std::size_t FWidth;
    std::vector<int> FRows;
};

// Each text of one sort column put in rank (equal texts sharing one), so
// that the rows compare numbers, not texts. A source row's rank is found
// once, however many joined rows stem from it.
std::vector<int> Ranks(const QList<TAccessTable>& tables, const TTuples& tuples, const TColumn& column,
    int (*compare)(const QString&, const QString&))
{
    const TAccessTable& table = tables[column.table];
    std::vector<int> textOfRow(std::size_t(table.Rows.size()), -1);
    QHash<QString, int> index;
    QList<QString> texts;
    std::vector<int> ranks(std::size_t(tuples.Count()));
    for (int t = 0; t < tuples.Count(); ++t) {
        // By the time ranks are computed, every tuple holds a row of every table: sorting only
        // happens after the check that every table was joined, so row is never -1.
        const int row = tuples[t][column.table];
        int& text = textOfRow[std::size_t(row)];
        if (text < 0) {
            const QString& value = table.Rows[row][column.column];
            const auto found = index.constFind(value);
            if (found != index.cend()) {
                text = found.value();
            } else {
                text = int(texts.size());
                index.insert(value, text);
                texts.append(value);
            }
        }
        ranks[std::size_t(t)] = text;
    }
    // Text ids are sorted with the compare, and only neighbours are compared. A text equal to the
    // one before it shares that text's rank; any other text's rank is its position. Example with
    // CompareGroup on ids 0 "10", 1 "9" and 2 "9.0": the sorted order is 1, 2, 0, so the ranks are
    // 0, 0 and 2.
    std::vector<int> sorted(std::size_t(texts.size()));
    for (int i = 0; i < int(sorted.size()); ++i)
        sorted[std::size_t(i)] = i;
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](int a, int b) { return compare(texts[a], texts[b]) < 0; });
    std::vector<int> rankOf(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        rankOf[std::size_t(sorted[i])] = i > 0 && compare(texts[sorted[i - 1]], texts[sorted[i]]) == 0
            ? rankOf[std::size_t(sorted[i - 1])]
            : int(i);
    for (int& rank : ranks)
        rank = rankOf[std::size_t(rank)];
    return ranks;
}

// A plain function with the same signature as CompareGroup, so that compareAt can answer either
// one as a single function-pointer type.
int CompareText(const QString& a, const QString& b)
{
    return CompareFrench(a, b);
}

// What a key of each joined table stands for, as the message names it.
QString PartnerOf(const QString& table)
{
    const auto is = [&table](const QString& name) { return table.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(Classes))
        return QStringLiteral("aucune classe");
    if (is(Annee))
        return QStringLiteral("aucune année scolaire");
    if (is(Eleves))
        return QStringLiteral("aucun élève");
    if (is(Sections))
        return QStringLiteral("aucune section");
    if (is(Nationalites))
        return QStringLiteral("aucune nationalité");
    // Any other table name, the locality table among them, gets the locality wording.
    return QStringLiteral("aucune localité");
}

// One line per table where enrolments found no partner, the first names
// listed (a whole file of them would not fit a message).
QString UnjoinedMessage(const QList<std::pair<QString, QStringList>>& lost)
{
    // Example: 13 lost enrolments list the first 10 names followed by " et 3 autres". The closing
    // line is singular only when exactly one enrolment was lost in all.
    constexpr int Listed = 10;
    QStringList lines;
    qsizetype total = 0;
    for (const auto& [table, names] : lost) {
        const qsizetype count = names.size();
        total += count;
        QString listed = names.mid(0, Listed).join(QStringLiteral(", "));
        if (count > Listed)
            listed += QStringLiteral(" et %1 autres").arg(count - Listed);
        lines.append(count == 1
                ? QStringLiteral("1 inscription ne correspond à %1 de la table « %2 » : %3.")
                      .arg(PartnerOf(table), table, listed)
                : QStringLiteral("%1 inscriptions ne correspondent à %2 de la table « %3 » : %4.")
                      .arg(QString::number(count), PartnerOf(table), table, listed));
    }
    lines.append(total == 1 ? QStringLiteral("Cette inscription ne sera pas importée.")
                            : QStringLiteral("Ces inscriptions ne seront pas importées."));
    return lines.join(QStringLiteral("\r\n"));
}
}  // namespace

// The seven tables the file must hold; JoinAccessPupils checks for each of them before resolving
// anything.
const QStringList& AccessPupilTables()
{
    static const QStringList tables{Classes, Annee, ClassesEleves, Eleves, Sections, Nationalites, Localites};
    return tables;
}

const QStringList& AccessPupilFields()
{
    // Built once, on the first call, from Fields() in the same order as the record columns.
    static const QStringList names = [] {
        QStringList list;
        for (const TFieldRef& ref : Fields())
            list.append(Written(ref));
        return list;
    }();
    return names;
}

// tables is taken by value, so the moves at the end empty only this function's copy. On failure,
// error is set and records is left as it was. unjoined, when given, is cleared first and is filled
// whenever an enrolment was dropped, even if the final check then fails.
bool JoinAccessPupils(
    QList<TAccessTable> tables, QList<QStringList>& records, QString& error, QString* unjoined)
{
    if (unjoined)
        unjoined->clear();
    for (const QString& name : AccessPupilTables()) {
        if (TableOf(tables, name) < 0) {
            error = QStringLiteral("La table « %1 » est absente du fichier.").arg(name);
            return false;
        }
    }
    QList<TColumn> fields;
    for (const TFieldRef& ref : Fields()) {
        TColumn column;
        if (!Resolve(tables, ref, column, error))
            return false;
        fields.append(column);
    }
    QList<std::pair<TColumn, TColumn>> conditions;
    for (const TCondition& condition : Conditions()) {
        TColumn left;
        TColumn right;
        if (!Resolve(tables, condition.left, left, error) || !Resolve(tables, condition.right, right, error))
            return false;
        conditions.append({left, right});
    }
    QList<TColumn> order;
    for (const TFieldRef& ref : OrderBy()) {
        TColumn column;
        if (!Resolve(tables, ref, column, error))
            return false;
        order.append(column);
    }

    // An enrolment is named by its pupil once he is joined, else by the
    // pupil's key it holds.
    TColumn enrolledPupil;
    if (!Resolve(tables, Ref(ClassesEleves, QStringLiteral("Elève ID")), enrolledPupil, error))
        return false;
    const int eleves = TableOf(tables, Eleves);
    // Fields 4 and 5 are the name and first name, in the order of Fields().
    const TColumn nom = fields[4];
    const TColumn prenom = fields[5];
    QList<std::pair<QString, QStringList>> lost;

    // Reads through a const view of tables so that no QList detaches while joining; the tuple must
    // hold a row of the column's table.
    auto value = [&tables](const int* tuple, const TColumn& column) -> const QString& {
        return std::as_const(tables)[column.table].Rows[tuple[column.table]][column.column];
    };
    // From the pupils' class links outwards: each condition joins one more
    // table through an index of its key, or filters once both sides are in.
    const int start = TableOf(tables, ClassesEleves);
    TTuples tuples(int(tables.size()));
    {
        tuples.Reserve(int(tables[start].Rows.size()));
        // Each starting tuple holds one enrolment row and -1 for every other table.
        const std::vector<int> empty(std::size_t(tuples.Width()), -1);
        for (int r = 0; r < tables[start].Rows.size(); ++r)
            tuples.Append(empty.data())[start] = r;
    }
    std::vector<bool> joined(std::size_t(tables.size()), false);
    joined[std::size_t(start)] = true;
    std::vector<bool> done(std::size_t(conditions.size()), false);
    for (int pass = 0; pass < conditions.size() && tuples.Count() > 0; ++pass) {
        int next = -1;
        // With the conditions as listed, the first pass takes the second condition, the one on the
        // enrolment table, and joins T Classes. The second pass then takes the first condition and
        // joins the school year. The pupils, sections and nationalities follow in list order.
        for (int c = 0; c < conditions.size() && next < 0; ++c) {
            if (!done[std::size_t(c)]
                && (joined[std::size_t(conditions[c].first.table)]
                    || joined[std::size_t(conditions[c].second.table)]))
                next = c;
        }
        if (next < 0)
            break;
        done[std::size_t(next)] = true;
        TColumn in = conditions[next].first;
        TColumn added = conditions[next].second;
        // in becomes the side already joined, and added the other side.
        if (!joined[std::size_t(in.table)])
            std::swap(in, added);
        TTuples result(tuples.Width());
        // When both sides are already in, the condition only filters through SameKey, so a row
        // with an empty key is dropped.
        if (joined[std::size_t(added.table)]) {
            for (int t = 0; t < tuples.Count(); ++t) {
                if (SameKey(value(tuples[t], in), value(tuples[t], added)))
                    result.Append(tuples[t]);
            }
        } else {
            // The added table's rows by folded key, each key's rows chained
            // in table order.
            const TAccessTable& table = tables[added.table];
            QHash<QString, int> first;
            first.reserve(table.Rows.size());
            std::vector<int> following(std::size_t(table.Rows.size()), -1);
            // Walking backwards makes each key's chain run in table order. For example, rows 2 and
            // 5 with key "7" give first["7"] = 2 and following[2] = 5. Empty keys never enter the
            // index, so they match nothing.
            for (int r = int(table.Rows.size()) - 1; r >= 0; --r) {
                const QString& key = table.Rows[r][added.column];
                if (key.isEmpty())
                    continue;
                const QString folded = Key(key);
                const auto it = first.find(folded);
                if (it == first.end()) {
                    first.insert(folded, r);
                } else {
                    following[std::size_t(r)] = it.value();
                    it.value() = r;
                }
            }
            // A key found as it stands is folded already (numbers are);
            // another is folded once, however many rows carry it.
            QHash<QString, int> unfolded;
            // The first matching row through the index, or -1 when the key has none; a miss is
            // cached too.
            const auto firstOf = [&](const QString& key) {
                const auto it = first.constFind(key);
                if (it != first.cend())
                    return it.value();
                const auto known = unfolded.constFind(key);
                if (known != unfolded.cend())
                    return known.value();
                const int row = first.value(Key(key), -1);
                unfolded.insert(key, row);
                return row;
            };
            result.Reserve(tuples.Count());
            for (int t = 0; t < tuples.Count(); ++t) {
                const QString& key = value(tuples[t], in);
                if (key.isEmpty())
                    continue;
                // One tuple per matching row, in table order. A key matching three rows triples
                // the tuple, while an unmatched or empty key drops it.
                for (int r = firstOf(key); r >= 0; r = following[std::size_t(r)])
                    result.Append(tuples[t])[added.table] = r;
            }
            joined[std::size_t(added.table)] = true;
        }
        if (unjoined) {
            // The enrolments none of whose rows found a partner here.
            std::vector<char> named(std::size_t(tables[start].Rows.size()), 0);
            for (int t = 0; t < result.Count(); ++t)
                named[std::size_t(result[t][start])] = 1;
            // Each lost enrolment is named once, however many of its tuples fell. It is named by
            // the pupil's name and first name when the pupil table is in the tuple, and otherwise
            // by the pupil key it holds. The group is filed under the added table's name.
            QStringList names;
            for (int t = 0; t < tuples.Count(); ++t) {
                char& done = named[std::size_t(tuples[t][start])];
                if (done)
                    continue;
                done = 1;
                names.append(tuples[t][eleves] >= 0
                        ? QStringLiteral("%1 %2")
                              .arg(value(tuples[t], nom), value(tuples[t], prenom))
                              .trimmed()
                        : QStringLiteral("Elève ID %1").arg(value(tuples[t], enrolledPupil)).trimmed());
            }
            if (!names.isEmpty())
                lost.append({tables[added.table].Name, names});
        }
        // The result replaces the tuples and dropped rows never return, so each enrolment is
        // reported only at the first step that loses it.
        tuples = std::move(result);
    }
    if (unjoined && !lost.isEmpty())
        *unjoined = UnjoinedMessage(lost);
    // Rows left while some table was never joined mean the conditions did not reach that table.
    // When no row is left at all, the function succeeds with no records.
    if (tuples.Count() > 0 && std::find(joined.begin(), joined.end(), false) != joined.end()) {
        error = QStringLiteral("Les tables du fichier ne se joignent pas comme attendu.");
        return false;
    }

    // The first sort columns compare ranks; the last one, which only parts
    // rows alike in all the others (few), compares its texts.
    const auto compareAt = [](int k) { return k == 1 ? CompareGroup : CompareText; };
    // last is 3: the class, group number and name get rank arrays, and the first name compares its
    // own texts.
    const int last = int(order.size()) - 1;
    std::vector<std::vector<int>> ranks;
    for (int k = 0; k < last; ++k)
        ranks.push_back(Ranks(tables, tuples, order[k], compareAt(k)));
    const auto lastCompare = compareAt(last);
    std::vector<int> positions(std::size_t(tuples.Count()));
    for (int i = 0; i < int(positions.size()); ++i)
        positions[std::size_t(i)] = i;
    // The sort is stable, so rows that are alike in every key keep their join order.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        for (const std::vector<int>& rank : ranks) {
            if (rank[std::size_t(a)] != rank[std::size_t(b)])
                return rank[std::size_t(a)] < rank[std::size_t(b)];
        }
        return lastCompare(value(tuples[a], order[last]), value(tuples[b], order[last])) < 0;
    });
    // A value read for one record only moves into it rather than being
    // shared: the tables go once the records are made.
    std::vector<std::vector<int>> uses(std::size_t(tables.size()));
    for (int t = 0; t < tables.size(); ++t)
        uses[std::size_t(t)].assign(std::size_t(tables[t].Rows.size()), 0);
    // uses counts, for each source row, the records it feeds. For example, a class row shared by
    // 25 pupils counts 25.
    for (int i = 0; i < tuples.Count(); ++i)
        for (int t = 0; t < tables.size(); ++t)
            ++uses[std::size_t(t)][std::size_t(tuples[i][t])];
    // Marks the last field that reads a given cell, so the columns named twice copy at their first
    // read and may move only at their second.
    std::vector<bool> lastOfColumn(std::size_t(fields.size()), true);
    for (int f = 0; f < fields.size(); ++f)
        for (int g = f + 1; g < fields.size(); ++g)
            if (fields[g].table == fields[f].table && fields[g].column == fields[f].column)
                lastOfColumn[std::size_t(f)] = false;
    // Each table's rows detached once, not at every value taken.
    std::vector<QStringList*> rowsOf(std::size_t(tables.size()));
    // These pointers stay valid while the records are built, because nothing below resizes a
    // table's row list.
    for (int t = 0; t < tables.size(); ++t)
        rowsOf[std::size_t(t)] = tables[t].Rows.data();
    std::vector<QString*> cells(std::size_t(tables.size()));
    records.clear();
    records.reserve(qsizetype(positions.size()));
    for (int position : positions) {
        const int* tuple = tuples[position];
        for (std::size_t t = 0; t < cells.size(); ++t)
            cells[t] = rowsOf[t][tuple[t]].data();
        QStringList record;
        record.reserve(fields.size());
        for (int f = 0; f < fields.size(); ++f) {
            const TColumn& column = std::as_const(fields)[f];
            QString& text = cells[std::size_t(column.table)][column.column];
            // A cell moves out only when its source row feeds this record alone and no later field
            // reads the same column. A moved-from QString is empty, so any later read would
            // otherwise get nothing.
            if (lastOfColumn[std::size_t(f)]
                && uses[std::size_t(column.table)][std::size_t(tuple[column.table])] == 1)
                record.append(std::move(text));
            else
                record.append(text);
        }
        records.append(std::move(record));
    }
    return true;
}
