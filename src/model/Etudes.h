#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <memory>

// One enrolment of a pupil in a class for a school year (table ETUDES), with
// the class council's decisions. Decision codes: 0 none, 1 AOA, 2 AOB,
// 3 postponed (first session only), 4 AOC, 5 to 12 the first-degree
// decisions; 1 and 2 count as a success.
class TEtude : public TBaseObject {
public:
    int ELEVE_ID = 0;
    QString CLASSE_CODE;
    QString GRILLE_CODE;
    TDateTime DATE_INSCRIPTION = 0;
    int ANNEE = 0;  // the calendar year in which the school year begins
    QString SOUS_CLASSE;
    QString IMPLANTATION;
    QString CODE_RELIGION;  // its first letter drives the religion count
    QString CODE_LANGUE;
    QString CODE_LANGUE_2;
    QString CODE_LANGUE_3;
    QString CODE_INTEXT;
    QString ANCIENNE_ECOLE;
    TDateTime DATE_SORTIE = 0;  // 0 while the pupil is enrolled
    TDateTime DATE_LIBRE = 0;
    QString TYPE_LIBRE;
    std::uint8_t RESULTAT_SESSION1 = 0;
    std::uint8_t RESULTAT_SESSION2 = 0;
    QString MENTION_BULLETIN;
    QString DISPENSE_CG;
    int TYPE_RESULTAT = 0;
    QString RESTRICTIONS;
    QString CONSEIL;
    int PROFID = -1;  // the class teacher; 0 or below: none
    QString RESTRICTION_FORME;
    QString RESTRICTION_SECTION;
    QString RESTRICTION_SUBDIVIS;
    QString LANGUE_GEOGRAPHIE;  // "DE" or "FR"
    QString LANGUE_HISTOIRE;    // "DE" or "FR"
    QString SECTION_LANGUE;     // "DS" or "BI"
};

// Where the columns of a study record sit in the rows of one statement.
// Raises EDatabaseError for a missing column; the language columns come
// with a later version of the schema, and an older database loads without
// them.
struct TEtudeColumns {
    explicit TEtudeColumns(const QStringList& columns);
    // A stored record of those values (a row as read).
    TEtude* Read(const QVariantList& values, TEtude* into = nullptr) const;

    int ETUDE_ID;
    int ELEVE_ID;
    int CLASSE_CODE;
    int GRILLE_CODE;
    int DATE_INSCRIPTION;
    int ANNEE;
    int SOUS_CLASSE;
    int IMPLANTATION;
    int CODE_RELIGION;
    int CODE_LANGUE;
    int CODE_LANGUE_2;
    int CODE_LANGUE_3;
    int CODE_INTEXT;
    int ANCIENNE_ECOLE;
    int DATE_SORTIE;
    int DATE_LIBRE;
    int TYPE_LIBRE;
    int RESULTAT_SESSION1;
    int RESULTAT_SESSION2;
    int MENTION_BULLETIN;
    int DISPENSE_CG;
    int TYPE_RESULTAT;
    int RESTRICTIONS;
    int CONSEIL;
    int PROFID;
    int RESTRICTION_FORME;
    int RESTRICTION_SECTION;
    int RESTRICTION_SUBDIVIS;
    int LANGUE_GEOGRAPHIE;  // -1 on an older database, as the two after it
    int LANGUE_HISTOIRE;
    int SECTION_LANGUE;
};

// The common reading and writing of the study records; each variant selects
// its own rows.
class TEtudesTemplate : public TDistributor {
public:
    TEtude* GetItem(int index) const { return static_cast<TEtude*>(Item(index)); }
    // Gives the record the collection's pupil, then lists it (new) or marks
    // it changed. Answers the listed record.
    TEtude* Add(TEtude* etude);
    void Delete(TEtude* etude) { Remove(etude); }

    int EleveId() const { return FEleveId; }

    // The columns a record writes, its key aside.
    static void WriteEtude(const TEtude& etude, TRowWriter& row);

protected:
    TEtudesTemplate(TDataModule1& dataModule, int eleveId);

    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
    void setCommonKeys();

    int FEleveId;
};

// The one record with a given id: a pupil's record of the displayed year.
// It follows a new record once saved.
class TEtudesSingle : public TEtudesTemplate {
public:
    TEtudesSingle(TDataModule1& dataModule, int etudeId, int eleveId);
    // The record read beforehand with those of the whole year; the list
    // takes it and reads nothing.
    TEtudesSingle(TDataModule1& dataModule, TEtude* etude);
    // The list of a pupil known to have no record yet: reads nothing.
    static std::unique_ptr<TEtudesSingle> WithoutRecord(TDataModule1& dataModule, int eleveId);

    int EtudeId() const { return FEtudeId; }

protected:
    void BuildQuery() override;
    void BeforeRequery() override;

private:
    struct NoRecord { };
    TEtudesSingle(TDataModule1& dataModule, int eleveId, NoRecord);

    int FEtudeId;
};

// Every record of one pupil, all years.
class TEtudesAll : public TEtudesTemplate {
public:
    TEtudesAll(TDataModule1& dataModule, int eleveId);

protected:
    void BuildQuery() override;
};

// Every record of the database.
class TMetaEtudes : public TEtudesTemplate {
public:
    explicit TMetaEtudes(TDataModule1& dataModule);

protected:
    void BuildQuery() override;
};
