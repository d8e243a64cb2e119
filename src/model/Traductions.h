#pragma once

#include "core/Distributor.h"

#include <QString>
#include <QStringList>

// One replacement of a window text (table TRADUCTION).
class TTraduction : public TBaseObject {
public:
    QString ORIGINAL;  // the text as the window is laid out
    QString TRADUIT;   // its replacement; blank means none
};

// The replacements of the window texts, in the table's order: by ORIGINAL,
// then by key. ORIGINAL is ordered by its exact characters (UTF-8 byte
// order) in memory rather than by the server's collation, so that the order
// -- and with it which of two entries for the same text wins -- is the same
// on every backend. Entries added since loading follow the loaded ones.
class TTraductions : public TDistributor {
public:
    explicit TTraductions(TDataModule1& dataModule);

    TTraduction* GetItem(int index) const { return static_cast<TTraduction*>(Item(index)); }

    // The TRADUIT of the first entry whose ORIGINAL equals the text with a-z
    // compared without case and whose TRADUIT is not blank, as stored; the
    // text itself when there is none. Neither side is trimmed, so "Nom " is
    // not matched by an entry for "Nom".
    QString Translate(const QString& text) const;

    // Adds an entry (empty TRADUIT) for each non-blank text of the list whose
    // trimmed form is not, a-z compared without case, an ORIGINAL the table
    // held before the call; the ORIGINAL is the trimmed text. A new text
    // listed twice is added twice. Saves once when anything was added.
    void AddMissingOriginals(const QStringList& texts);

    void Add(TTraduction* traduction) { AddOrTouch(traduction); }

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
};
