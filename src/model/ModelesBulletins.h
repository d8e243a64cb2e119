#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <memory>

// One period of a report-card model (table BULLETIN_MODELE_PERIODE); its Id
// is its PERIODENUM.
class TModeleBulletinPeriode : public TBaseObject {
public:
    QString LIBELLE;
    double COTE_TOTAL = 0;   // maximum subject grade
    double COTE_COMPOR = 0;  // maximum numeric behaviour grade
    // 0 no behaviour grade, 1 numeric up to COTE_COMPOR, 2 letter scale.
    int TYPE_COTE_COMPORT = 0;
    TDateTime DATE_DEBUT = 0;
    TDateTime DATE_FIN = 0;
    int PERIODENUM = 0;
    bool Closed = true;  // OUVERT is not "1"
    // 1 ordinary, 4 second kind, 2 examination, 3 second kind of
    // examination, 6 never counted in annual totals; others carry no maximum.
    int TYPE_PERIODE = 0;
};

// Reads the columns a class card's period shares with its model's; the Id
// is the PERIODENUM.
template <class TPeriode> void ReadPeriodeColumns(const TRowReader& row, TPeriode& periode)
{
    periode.PERIODENUM = row.Int(QStringLiteral("PERIODENUM"));
    periode.Id = periode.PERIODENUM;
    periode.LIBELLE = row.Str(QStringLiteral("LIBELLE"));
    periode.DATE_DEBUT = row.Date(QStringLiteral("DATE_DEBUT"));
    periode.DATE_FIN = row.Date(QStringLiteral("DATE_FIN"));
    periode.COTE_TOTAL = row.Float(QStringLiteral("COTE_TOTAL"));
    periode.COTE_COMPOR = row.Float(QStringLiteral("COTE_COMPOR"));
    periode.TYPE_COTE_COMPORT = row.Int(QStringLiteral("TYPE_COTE_COMPORT"));
}

// The periods of one model, in PERIODENUM order: the rules that speak of the
// first or n-th period count in this order.
class TModeleBulletinPeriodes : public TMasterDetail {
public:
    TModeleBulletinPeriodes(TDataModule1& dataModule, int modeleId);
    // The periods read beforehand with those of every model; the list takes
    // them and reads nothing.
    TModeleBulletinPeriodes(
        TDataModule1& dataModule, int modeleId, const QList<TModeleBulletinPeriode*>& periodes);

    static TModeleBulletinPeriode* ReadPeriode(const TRowReader& row, TModeleBulletinPeriode* into = nullptr);

    TModeleBulletinPeriode* GetItem(int index) const
    {
        return static_cast<TModeleBulletinPeriode*>(Item(index));
    }
    // Touches or appends the period; a blank label is refused (null).
    TModeleBulletinPeriode* Add(TModeleBulletinPeriode* periode);
    // The position of the last open period; -1 when all are closed.
    int LastOpenIndex() const;
    // The model's id, set again before each save (a new model gets it then).
    void SetMaster(int modeleId);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    int FModeleId;
};

// A report-card model (table BULLETIN_MODELE): its periods and the report
// template that prints it.
class TModeleBulletin : public TBaseObject {
public:
    TModeleBulletin();

    QString LIBELLE;
    // The kind of totals and grade rules (1, 3, 5, 6, 7).
    int TYPE_TOTAL = 0;
    bool Obsolete = false;
    // Null for a model that was never stored.
    std::unique_ptr<TModeleBulletinPeriodes> Periodes;

    // The template stream, at position 0. Its bytes are stored as they are;
    // the report engine reads and checks them.
    QBuffer& GetLayout();
    QByteArray Layout() const { return FLayout.data(); }
    void SetLayout(const QByteArray& bytes);

    // TYPE_PERIODE of the period of that number; 0 when none.
    int PeriodType(int periodeNum) const;
    // Moves the dates of every period lying (even partly) outside school year
    // `year` into it, keeping day and month (29 February becomes 28 February
    // in a year without it), and touches the moved periods. A date not set
    // (0) stays unset, so a period without dates is left as it is. Every new
    // date is computed before any is applied: on failure (a date that is no
    // day) it raises EOrvoError and nothing has changed.
    void AdaptPeriodsToYear(int year);

private:
    QBuffer FLayout;
};

// All report-card models, in teaching-type and label order.
class TModelesBulletins : public TDistributor {
public:
    explicit TModelesBulletins(TDataModule1& dataModule);

    TModeleBulletin* GetItem(int index) const { return static_cast<TModeleBulletin*>(Item(index)); }
    TModeleBulletin* FindById(int id) const;
    // Touches or appends the model; a blank label is refused (null).
    TModeleBulletin* Add(TModeleBulletin* modele);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;
};
