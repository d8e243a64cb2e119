/*
 * Holds the TRADUCTION rows, each an original text and its translation, kept in the French order
 * of the originals. Translate looks a text up without regard to case, and AddMissingOriginals
 * stores the trimmed originals not yet known, untranslated, and then saves.
 */
#include "model/Traductions.h"

#include "core/FrenchCollation.h"
#include "core/TextCase.h"

#include <QSet>

#include <algorithm>
#include <vector>

TTraductions::TTraductions(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TTraductions::BuildQuery()
{
    TableName = QStringLiteral("TRADUCTION");
    KeyField = QStringLiteral("TRADUCTION_ID");
    CounterName = QStringLiteral("TRADUCTION");
    // The database order is replaced in ItemsLoaded by the French order.
    OrderBy = QStringLiteral("ORIGINAL, TRADUCTION_ID");
}

TBaseObject* TTraductions::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* traduction = record ? static_cast<TTraduction*>(record) : new TTraduction;
    traduction->Id = row.Int(QStringLiteral("TRADUCTION_ID"));
    traduction->ORIGINAL = row.Str(QStringLiteral("ORIGINAL"));
    traduction->TRADUIT = row.Str(QStringLiteral("TRADUIT"));
    return traduction;
}

// Sorts the whole list on every load, not only the rows just added.
void TTraductions::ItemsLoaded(const QList<TBaseObject*>&)
{
    struct Loaded {
        QString key;  // ORIGINAL
        TBaseObject* traduction;
    };
    std::vector<Loaded> loaded;
    loaded.reserve(Items.size());
    for (TBaseObject* record : std::as_const(Items))
        loaded.push_back({static_cast<TTraduction*>(record)->ORIGINAL, record});
    // In French order, as every list of texts; the first entry of texts
    // that differ only by case is the one in lower case.
    std::sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        const int order = CompareFrench(a.key, b.key);
        // Originals that compare equal fall back to the lower id, so the order is total and the
        // same on every load even though std::sort is not stable.
        return order != 0 ? order < 0 : a.traduction->Id < b.traduction->Id;
    });
    for (qsizetype i = 0; i < Items.size(); ++i)
        Items[i] = loaded[static_cast<size_t>(i)].traduction;
}

void TTraductions::WriteItem(int index, TRowWriter& row)
{
    const TTraduction* traduction = GetItem(index);
    // An empty text is stored as an empty text, not NULL.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    row.Set(QStringLiteral("ORIGINAL"), text(traduction->ORIGINAL));
    row.Set(QStringLiteral("TRADUIT"), text(traduction->TRADUIT));
}

QString TTraductions::Translate(const QString& text) const
{
    // The first match in list order that has a non-blank translation wins: a match with a blank
    // translation lets a later one answer, and with none the text comes back unchanged.
    for (int i = 0; i < Total(); ++i) {
        const TTraduction* traduction = GetItem(i);
        // SameTextAZ compares the lengths first, so most entries cost no copy.
        if (SameTextAZ(traduction->ORIGINAL, text) && !traduction->TRADUIT.trimmed().isEmpty())
            return traduction->TRADUIT;
    }
    return text;
}

void TTraductions::AddMissingOriginals(const QStringList& texts)
{
    QSet<QString> known;
    known.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        known.insert(UpperAZ(GetItem(i)->ORIGINAL));

    bool added = false;
    for (const QString& text : texts) {
        const QString original = text.trimmed();
        if (original.isEmpty() || known.contains(UpperAZ(original)))
            continue;
        auto* traduction = new TTraduction;
        traduction->ORIGINAL = original;
        AddOrTouch(traduction);
        added = true;
    }
    // Nothing is written when no new original was added.
    if (added)
        Save();
}
