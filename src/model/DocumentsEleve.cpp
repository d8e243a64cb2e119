/*
 * Keeps the log of documents sent about one pupil in one school year, as a list read from
 * DOCUMENT_ELEVE that is filtered by the pupil and year given to the constructor and ordered
 * latest first. ReadItem turns a row into an entry: an unreadable type becomes 0 and a zero date
 * becomes empty text. WriteItem goes the other way and refuses date text that does not parse. Add
 * removes duplicates in memory by comparing name and date text. Log stores at once with one INSERT
 * and then reads the list again, so its entries appear only after that reread.
 */
#include "model/DocumentsEleve.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/FieldValues.h"
#include "core/QueryInternal.h"

TDocumentsEleve::TDocumentsEleve(TDataModule1& dataModule, int eleveId, int anneeScolaire)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
    , FAnnee(anneeScolaire)
{
    Load();
}

void TDocumentsEleve::BuildQuery()
{
    TableName = QStringLiteral("DOCUMENT_ELEVE");
    KeyField = QStringLiteral("DOCUMENT_ELEVE_ID");
    CounterName = QStringLiteral("DOCUMENT_ELEVE");
    Filter = QStringLiteral("ELEVEID = ? AND ANNEESCOLAIRE = ?");
    FilterValues = {FEleveId, FAnnee};
    // Latest first; undated entries last; the key keeps one day's entries
    // in a stable order.
    OrderBy = QStringLiteral("DATE_ENVOI DESC NULLS LAST, DOCUMENT_ELEVE_ID DESC");
}

TBaseObject* TDocumentsEleve::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* document = record ? static_cast<TDocumentEleve*>(record) : new TDocumentEleve;
    document->Id = row.Int(QStringLiteral("DOCUMENT_ELEVE_ID"));
    document->NOM_DOCUMENT = row.Str(QStringLiteral("NOM_DOCUMENT"));
    bool ok = false;
    // TYPE_COMMUNIC is read as text and trimmed. Blank or non-numeric text, such as "" or "x",
    // leaves ok false, and the entry takes 0.
    const int type = row.Str(QStringLiteral("TYPE_COMMUNIC")).trimmed().toInt(&ok);
    document->TYPE_COMMUNIC = ok ? type : 0;
    document->MODELE_DOCUMENT_ID = row.Int(QStringLiteral("MODELE_DOCUMENT_ID"));
    const TDateTime sent = row.Date(QStringLiteral("DATE_ENVOI"));
    // A zero date leaves DateEnvoi empty, which is the form Add and Log compare as undated.
    if (sent != 0)
        document->DateEnvoi = FormatDate(sent);
    return document;
}

void TDocumentsEleve::WriteItem(int index, TRowWriter& row)
{
    const TDocumentEleve* document = GetItem(index);
    TDateTime sent = 0;
    // Empty or blank date text is written as date 0. Any other text must parse, or the save stops
    // with an EOrvoError that names the entry and the text.
    if (!document->DateEnvoi.trimmed().isEmpty()) {
        bool ok = false;
        sent = ParseDate(document->DateEnvoi, &ok);
        if (!ok)
            throw EOrvoError(
                QStringLiteral("La date d'envoi « %1 » du document « %2 » n'est pas une date valide.")
                    .arg(document->DateEnvoi, document->NOM_DOCUMENT));
    }
    // The pupil and year come from the list, not the entry, so every row written matches the
    // filter the list is read with.
    row.Set(QStringLiteral("ELEVEID"), FEleveId);
    row.Set(QStringLiteral("ANNEESCOLAIRE"), FAnnee);
    row.Set(QStringLiteral("NOM_DOCUMENT"), SetFieldStrOrNull(document->NOM_DOCUMENT));
    row.Set(QStringLiteral("TYPE_COMMUNIC"), SetFieldInt(document->TYPE_COMMUNIC));
    row.Set(QStringLiteral("DATE_ENVOI"), SetFieldDate(sent));
    row.Set(QStringLiteral("MODELE_DOCUMENT_ID"), SetFieldInt(document->MODELE_DOCUMENT_ID));
}

TDocumentEleve* TDocumentsEleve::GetItem(int index) const
{
    if (index < 0 || index >= Total())
        return nullptr;
    return static_cast<TDocumentEleve*>(Item(index));
}

TDocumentEleve* TDocumentsEleve::Add(TDocumentEleve* document)
{
    if (document->NOM_DOCUMENT.isEmpty())
        return nullptr;
    // An entry already in the list is only touched; it is not checked against itself as a
    // duplicate.
    if (IndexOf(document) >= 0)
        return static_cast<TDocumentEleve*>(AddOrTouch(document));
    for (int i = 0; i < Total(); ++i) {
        TDocumentEleve* listed = GetItem(i);
        // Dates compare as text, so an entry matches only when both its name and its formatted
        // date are equal, including two empty dates.
        if (listed->NOM_DOCUMENT == document->NOM_DOCUMENT && listed->DateEnvoi == document->DateEnvoi) {
            delete document;
            return listed;
        }
    }
    return static_cast<TDocumentEleve*>(AddOrTouch(document));
}

void TDocumentsEleve::Log(const QString& name, int kind, int modelId, TDateTime date)
{
    if (name.isEmpty())
        return;
    if (date == 0) {
        // NULL dates are distinct to the key: the entries as stored decide.
        Reread();
        // The reread list is searched for the same name with no date; if one is found, the call
        // ends without storing anything.
        for (int i = 0; i < Total(); ++i) {
            if (GetItem(i)->NOM_DOCUMENT == name && GetItem(i)->DateEnvoi.isEmpty())
                return;
        }
    }
    const int id = DataModule().NextId(CounterName);
    if (id == -1)
        return;
    // A row of that name and day stored meanwhile, here or elsewhere, makes
    // the insert a no-op rather than a second entry or an error. No conflict
    // target: the key is fresh, and a database the upgrade has not brought
    // the unique key to yet still logs.
    TQueryInternal query(DataModule());
    query.Run(QStringLiteral("INSERT INTO DOCUMENT_ELEVE (DOCUMENT_ELEVE_ID, ELEVEID, ANNEESCOLAIRE, "
                             "NOM_DOCUMENT, TYPE_COMMUNIC, DATE_ENVOI, MODELE_DOCUMENT_ID) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
        {id, FEleveId, FAnnee, name, SetFieldInt(kind), SetFieldDate(date), SetFieldInt(modelId)});
    // The list is read again whether the INSERT stored a row or did nothing, so it shows what the
    // table holds.
    Reread();
}
