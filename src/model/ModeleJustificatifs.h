#pragma once

#include "core/Distributor.h"

#include <QString>

// A kind of absence justification (table TYPE_JUSTIF).
class TModeleJustificatif : public TBaseObject {
public:
    enum : int {
        JustificationGenerale = 0,
        ExcuseComptee = 1,
        Information = 2,
    };

    QString LIBELLE;
    int TYPE_JUSTIF = JustificationGenerale;  // 0..2; a stored value above 2 reads as 2
    QString CODE_JUSTIF;
    bool VALIDE = false;
    // A justification of this kind takes the user's next running number.
    bool GET_NUMERO = false;
    int COULEUR = 0;  // a Windows colour value
};

class TModeleJustificatifs : public TDistributor {
public:
    explicit TModeleJustificatifs(TDataModule1& dataModule);

    TModeleJustificatif* GetItem(int index) const { return static_cast<TModeleJustificatif*>(Item(index)); }

    // The kind with that TYPE_JUSTIF_ID; null when none.
    TModeleJustificatif* FindById(int id) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
};
