#pragma once

#include "core/Distributor.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

// One of a pupil's addresses with its guardian (table ADRESSE). Titles and
// qualities are stored by their order number within their coded list.
class TAdresse : public TBaseObject {
public:
    int ELEVE_ID = 0;
    QString ADRESSE;
    QString NUMERO;
    QString BOITE;
    QString CODE_POSTAL;
    QString LOCALITE;
    QString CODE_PAYS;
    int TITRE_RESPONSABLE = 0;  // ORD_TYPE in coded list 4
    QString NOM_RESPONSABLE;
    QString PRENOM_RESPONSABLE;
    QString TEL_DOMICILE;
    QString TEL_BUREAU;
    QString TEL_GSM;
    QString EMAIL;
    int QUALITE_RESPONSABLE = 0;  // ORD_TYPE in coded list 5
    // 0 legal domicile and first guardian, 1 second guardian, 2 third.
    std::uint8_t TYPE_ADRESSE = 0;
};

// Where the columns of an address sit in the rows of one statement; raises
// EDatabaseError for a missing one.
struct TAdresseColumns {
    explicit TAdresseColumns(const QStringList& columns);
    // A stored address of those values (a row as read).
    TAdresse* Read(const QVariantList& values, TAdresse* into = nullptr) const;

    int ADRESSE_ID;
    int ELEVE_ID;
    int ADRESSE;
    int NUMERO;
    int BOITE;
    int CODE_POSTAL;
    int LOCALITE;
    int CODE_PAYS;
    int TITRE_RESPONSABLE;
    int NOM_RESPONSABLE;
    int PRENOM_RESPONSABLE;
    int TEL_DOMICILE;
    int TEL_BUREAU;
    int TEL_GSM;
    int EMAIL;
    int QUALITE_RESPONSABLE;
    int TYPE_ADRESSE;
};

// The addresses of one pupil, in the order stored.
class TAdresses : public TDistributor {
public:
    TAdresses(TDataModule1& dataModule, int eleveId);
    // The addresses of one pupil read with those of other pupils: takes
    // them as loaded, in the order given.
    TAdresses(TDataModule1& dataModule, int eleveId, const QList<TAdresse*>& adresses);

    // Reads the addresses of every pupil listed (ids ascending, each once)
    // in one statement: one list per pupil, in the order of the ids, each
    // pupil's addresses in the order stored; empty for a pupil without any.
    static QList<QList<TAdresse*>> ReadOf(TDataModule1& dataModule, const QList<int>& sortedEleveIds);

    TAdresse* GetItem(int index) const { return static_cast<TAdresse*>(Item(index)); }
    // Gives the address the collection's pupil, then lists it or marks it
    // changed.
    TAdresse* Add(TAdresse* adresse);
    void Delete(TAdresse* adresse) { Remove(adresse); }
    // The first address of that type; null when there is none.
    TAdresse* FindByType(int type) const;

    int EleveId() const { return FEleveId; }

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    int FEleveId;
};
