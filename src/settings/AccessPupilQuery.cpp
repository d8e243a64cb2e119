#include "settings/AccessPupilQuery.h"

#include "core/FrenchCollation.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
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

QString Key(const QString& value)
{
    return value.toCaseFolded();
}

using TTuple = std::vector<int>;  // a row index per table, -1 before it is joined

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
}  // namespace

const QStringList& AccessPupilTables()
{
    static const QStringList tables{Classes, Annee, ClassesEleves, Eleves, Sections, Nationalites, Localites};
    return tables;
}

const QStringList& AccessPupilFields()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TFieldRef& ref : Fields())
            list.append(Written(ref));
        return list;
    }();
    return names;
}

bool JoinAccessPupils(const QList<TAccessTable>& tables, QList<QStringList>& records, QString& error)
{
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

    auto value = [&tables](const TTuple& tuple, const TColumn& column) -> const QString& {
        return tables[column.table].Rows[tuple[column.table]][column.column];
    };
    // From the pupils' class links outwards: each condition joins one more
    // table through an index of its key, or filters once both sides are in.
    const int start = TableOf(tables, ClassesEleves);
    std::vector<TTuple> tuples;
    for (int r = 0; r < tables[start].Rows.size(); ++r) {
        TTuple tuple(tables.size(), -1);
        tuple[start] = r;
        tuples.push_back(std::move(tuple));
    }
    QList<bool> done(conditions.size(), false);
    for (int pass = 0; pass < conditions.size(); ++pass) {
        int next = -1;
        for (int c = 0; c < conditions.size() && next < 0; ++c) {
            const bool leftIn = tuples.empty() || tuples.front()[conditions[c].first.table] >= 0;
            const bool rightIn = tuples.empty() || tuples.front()[conditions[c].second.table] >= 0;
            if (!done[c] && (leftIn || rightIn))
                next = c;
        }
        if (next < 0)
            break;
        done[next] = true;
        if (tuples.empty())
            continue;
        TColumn joined = conditions[next].first;
        TColumn added = conditions[next].second;
        if (tuples.front()[joined.table] < 0)
            std::swap(joined, added);
        std::vector<TTuple> result;
        if (tuples.front()[added.table] >= 0) {
            for (TTuple& tuple : tuples) {
                const QString& a = value(tuple, joined);
                if (!a.isEmpty() && Key(a) == Key(value(tuple, added)))
                    result.push_back(std::move(tuple));
            }
        } else {
            QMultiHash<QString, int> index;
            const TAccessTable& table = tables[added.table];
            for (int r = int(table.Rows.size()) - 1; r >= 0; --r) {
                const QString& key = table.Rows[r][added.column];
                if (!key.isEmpty())
                    index.insert(Key(key), r);
            }
            for (const TTuple& tuple : tuples) {
                const QString& key = value(tuple, joined);
                if (key.isEmpty())
                    continue;
                const QString folded = Key(key);
                for (auto it = index.constFind(folded); it != index.cend() && it.key() == folded; ++it) {
                    TTuple extended = tuple;
                    extended[added.table] = it.value();
                    result.push_back(std::move(extended));
                }
            }
        }
        tuples = std::move(result);
    }
    if (!tuples.empty()
        && std::any_of(tuples.front().begin(), tuples.front().end(), [](int r) { return r < 0; })) {
        error = QStringLiteral("Les tables du fichier ne se joignent pas comme attendu.");
        return false;
    }

    // Each sort column's distinct texts are put in order once (equal ones
    // share a rank); the rows then compare ranks, not texts.
    std::vector<std::vector<int>> ranks(order.size(), std::vector<int>(tuples.size()));
    for (int k = 0; k < order.size(); ++k) {
        const auto compare = [k](const QString& a, const QString& b) {
            return k == 1 ? CompareGroup(a, b) : CompareFrench(a, b);
        };
        QHash<QString, int> index;
        QList<QString> texts;
        std::vector<int>& rank = ranks[k];
        for (size_t t = 0; t < tuples.size(); ++t) {
            const QString& text = value(tuples[t], order[k]);
            const auto found = index.constFind(text);
            if (found != index.cend()) {
                rank[t] = found.value();
            } else {
                rank[t] = int(texts.size());
                index.insert(text, rank[t]);
                texts.append(text);
            }
        }
        std::vector<int> sorted(texts.size());
        for (int i = 0; i < int(sorted.size()); ++i)
            sorted[i] = i;
        std::stable_sort(
            sorted.begin(), sorted.end(), [&](int a, int b) { return compare(texts[a], texts[b]) < 0; });
        std::vector<int> rankOf(texts.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            rankOf[sorted[i]] = i > 0 && compare(texts[sorted[i - 1]], texts[sorted[i]]) == 0
                ? rankOf[sorted[i - 1]]
                : int(i);
        for (int& r : rank)
            r = rankOf[r];
    }
    std::vector<int> positions(tuples.size());
    for (int i = 0; i < int(positions.size()); ++i)
        positions[i] = i;
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        for (const std::vector<int>& rank : ranks) {
            if (rank[a] != rank[b])
                return rank[a] < rank[b];
        }
        return false;
    });
    std::vector<TTuple> ordered;
    ordered.reserve(tuples.size());
    for (int position : positions)
        ordered.push_back(std::move(tuples[position]));
    tuples = std::move(ordered);
    records.clear();
    records.reserve(qsizetype(tuples.size()));
    for (const TTuple& tuple : tuples) {
        QStringList record;
        record.reserve(fields.size());
        for (const TColumn& column : fields)
            record.append(value(tuple, column));
        records.append(record);
    }
    return true;
}
