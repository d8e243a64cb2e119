#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"

#include <QString>

// One entry of the log of documents sent about a pupil (table
// DOCUMENT_ELEVE).
class TDocumentEleve : public TBaseObject {
public:
    QString NOM_DOCUMENT;  // up to 80 characters
    QString DateEnvoi;     // "dd/mm/yyyy"; empty when the entry has no date
    int TYPE_COMMUNIC = 0;
    int MODELE_DOCUMENT_ID = 0;  // the template; 0 when none
};

// The log of one pupil for one school year, latest documents first.
class TDocumentsEleve : public TDistributor {
public:
    TDocumentsEleve(TDataModule1& dataModule, int eleveId, int anneeScolaire);

    // Null at or beyond the count.
    TDocumentEleve* GetItem(int index) const;
    // Logs an entry once per name and day. An entry without a name is not
    // taken: null, and it stays the caller's. When an entry of the same name
    // and date text is listed, the given one is freed and the listed one
    // answered. Otherwise the entry is listed as new and answered.
    TDocumentEleve* Add(TDocumentEleve* document);
    // Stores an entry at once, once per name and day however many
    // workstations log it at the same moment: the table's unique key
    // decides, the check and the insert being one statement. An undated
    // entry (date 0) is kept once by the entries read, a nameless one not
    // at all. The log is read again afterwards. Raises as a statement does
    // (EDatabaseError, EConnectionLost); a counter that fails has said so
    // and nothing is stored.
    void Log(const QString& name, int kind, int modelId, TDateTime date);
    void Delete(TDocumentEleve* document) { Remove(document); }

    int EleveId() const { return FEleveId; }
    int AnneeScolaire() const { return FAnnee; }

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    int FEleveId;
    int FAnnee;
};
