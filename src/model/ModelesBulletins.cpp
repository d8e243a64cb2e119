/*
 * Loads report-card models with their periods and report templates. TModelesBulletins reads the
 * models and then, in ItemsLoaded, reads the periods of all of them in one query and hands each
 * model its own TModeleBulletinPeriodes. On save, AfterItemSaved gives the period list the model's
 * id through SetMaster and then saves it. AdaptPeriodsToYear moves period dates into a school year
 * by computing every move first and applying them only when all succeed.
 */
#include "model/ModelesBulletins.h"

#include "core/DetailRows.h"
#include "core/Exceptions.h"
#include "core/FieldValues.h"
#include "core/FrenchCollation.h"
#include "core/SchoolYear.h"

#include <QDate>
#include <QList>

#include <cmath>
#include <limits>
#include <optional>

namespace {
// The same day and month in school year `year` (September-December in that
// calendar year, January-August in the next); the last day of the month when
// the day does not exist there (29 February). None when `date` is no day.
std::optional<TDateTime> IntoSchoolYear(TDateTime date, int year)
{
    const QDate day = DateFromDateTime(date);
    if (!day.isValid())
        return std::nullopt;
    // Example for year 2023: 10 October goes to 2023 and 15 March goes to 2024.
    const int calendarYear = day.month() >= 9 ? year : year + 1;
    const QDate first(calendarYear, day.month(), 1);
    if (!first.isValid())
        return std::nullopt;
    // The day is clamped to the month's length. Example: 29 February 2024 moved into school year
    // 2024 lands in February 2025, which has 28 days, so it becomes 28 February 2025.
    const TDateTime moved = EncodeDate(calendarYear, day.month(), qMin(day.day(), first.daysInMonth()));
    // A result of 0 is treated as a failed encoding, since 0 also means "no date" here.
    return moved == 0 ? std::nullopt : std::optional<TDateTime>(moved);
}

// The maxima columns are integers: a maximum they cannot hold is refused
// rather than converted with an undefined result.
int MaximumColumnValue(double maximum)
{
    // The negated comparison also rejects NaN, because any comparison with NaN is false. The bound
    // of max−1 keeps qRound in range: 2147483646.4 passes and rounds to 2147483646.
    if (!(std::abs(maximum) <= std::numeric_limits<int>::max() - 1))
        throw EOrvoError(QStringLiteral("Le maximum %1 ne peut pas être enregistré.").arg(maximum));
    return qRound(maximum);
}
}  // namespace

TModeleBulletinPeriodes::TModeleBulletinPeriodes(TDataModule1& dataModule, int modeleId)
    : TMasterDetail(dataModule)
    , FModeleId(modeleId)
{
    // BuildQuery reads FModeleId, so the id is set in the initialiser list before Load.
    Load();
}

void TModeleBulletinPeriodes::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_MODELE_PERIODE");
    KeyField = QStringLiteral("PERIODENUM");
    // The placeholder is bound from FilterValues, which holds a copy of the id rather than a
    // reference to FModeleId.
    Filter = QStringLiteral("MODELEID = ?");
    FilterValues = {FModeleId};
}

void TModeleBulletinPeriodes::SetMaster(int modeleId)
{
    FModeleId = modeleId;
    // FilterValues must be refreshed here because it holds its own copy of the id.
    FilterValues = {FModeleId};
}

TModeleBulletinPeriodes::TModeleBulletinPeriodes(
    TDataModule1& dataModule, int modeleId, const QList<TModeleBulletinPeriode*>& periodes)
    : TMasterDetail(dataModule)
    , FModeleId(modeleId)
{
    // Takes the periods already read with all models instead of running a query.
    LoadFrom(periodes);
}

TModeleBulletinPeriode* TModeleBulletinPeriodes::ReadPeriode(
    const TRowReader& row, TModeleBulletinPeriode* into)
{
    auto* periode = into ? into : new TModeleBulletinPeriode;
    ReadPeriodeColumns(row, *periode);
    // Any OUVERT value that FieldIsTrue does not accept, a null one included, means closed.
    periode->Closed = !FieldIsTrue(row.Value(QStringLiteral("OUVERT")));
    periode->TYPE_PERIODE = row.Int(QStringLiteral("TYPE_PERIODE"));
    return periode;
}

TBaseObject* TModeleBulletinPeriodes::ReadItem(const TRowReader& row, TBaseObject* record)
{
    return ReadPeriode(row, static_cast<TModeleBulletinPeriode*>(record));
}

void TModeleBulletinPeriodes::WriteItem(int index, TRowWriter& row)
{
    const TModeleBulletinPeriode* periode = GetItem(index);
    row.Set(QStringLiteral("LIBELLE"), SetFieldStrOrNull(periode->LIBELLE));
    // MODELEID comes from FModeleId, not from the period, so a SetMaster call before the save
    // decides which model the rows belong to.
    row.Set(QStringLiteral("MODELEID"), FModeleId);
    row.Set(QStringLiteral("DATE_DEBUT"), SetFieldDate(periode->DATE_DEBUT));
    row.Set(QStringLiteral("DATE_FIN"), SetFieldDate(periode->DATE_FIN));
    // The maxima columns of this table are integers.
    row.Set(QStringLiteral("COTE_TOTAL"), MaximumColumnValue(periode->COTE_TOTAL));
    row.Set(QStringLiteral("COTE_COMPOR"), MaximumColumnValue(periode->COTE_COMPOR));
    // This column is written as text.
    row.Set(QStringLiteral("TYPE_COTE_COMPORT"), QString::number(periode->TYPE_COTE_COMPORT));
    row.Set(QStringLiteral("PERIODENUM"), periode->PERIODENUM);
    row.Set(QStringLiteral("TYPE_PERIODE"), periode->TYPE_PERIODE);
    // The inverse of the read: an open period stores a true OUVERT.
    row.Set(QStringLiteral("OUVERT"), SetFieldBool(!periode->Closed));
}

TModeleBulletinPeriode* TModeleBulletinPeriodes::Add(TModeleBulletinPeriode* periode)
{
    // The label is trimmed first, so a label of only spaces is refused as well.
    if (periode->LIBELLE.trimmed().isEmpty())
        return nullptr;
    return static_cast<TModeleBulletinPeriode*>(AddOrTouch(periode));
}

int TModeleBulletinPeriodes::LastOpenIndex() const
{
    // Scans from the end. Example: closed, open, closed gives 1.
    for (int i = Total() - 1; i >= 0; --i) {
        if (!GetItem(i)->Closed)
            return i;
    }
    return -1;
}

TModeleBulletin::TModeleBulletin()
{
    // Opening the buffer at construction lets GetLayout and Layout work before any SetLayout.
    FLayout.open(QIODevice::ReadWrite);
}

QBuffer& TModeleBulletin::GetLayout()
{
    if (!FLayout.isOpen())
        FLayout.open(QIODevice::ReadWrite);
    // Rewinding makes every reader start at the first byte.
    FLayout.seek(0);
    return FLayout;
}

void TModeleBulletin::SetLayout(const QByteArray& bytes)
{
    // QBuffer::setData does nothing on an open buffer, so the buffer is closed around the change.
    FLayout.close();
    FLayout.setData(bytes);
    FLayout.open(QIODevice::ReadWrite);
}

int TModeleBulletin::PeriodType(int periodeNum) const
{
    // A model without a period list answers 0.
    if (!Periodes)
        return 0;
    for (int i = 0; i < Periodes->Total(); ++i) {
        if (Periodes->GetItem(i)->PERIODENUM == periodeNum)
            return Periodes->GetItem(i)->TYPE_PERIODE;
    }
    return 0;
}

void TModeleBulletin::AdaptPeriodsToYear(int year)
{
    if (!Periodes)
        return;
    struct TMove {
        TModeleBulletinPeriode* Periode;
        TDateTime Debut;
        TDateTime Fin;
    };
    // Moves are collected first, so a throw inside the loop leaves every period unchanged.
    QList<TMove> moves;
    for (int i = 0; i < Periodes->Total(); ++i) {
        TModeleBulletinPeriode* periode = Periodes->GetItem(i);
        // A date not set (0) stays unset; a period without dates is left
        // as it is.
        const bool hasDebut = periode->DATE_DEBUT != 0;
        const bool hasFin = periode->DATE_FIN != 0;
        // A period is skipped when each of its set dates already belongs to school year `year`.
        if ((!hasDebut || SchoolYearOf(periode->DATE_DEBUT) == year)
            && (!hasFin || SchoolYearOf(periode->DATE_FIN) == year))
            continue;
        const auto debut = hasDebut ? IntoSchoolYear(periode->DATE_DEBUT, year) : std::optional<TDateTime>(0);
        auto fin = hasFin ? IntoSchoolYear(periode->DATE_FIN, year) : std::optional<TDateTime>(0);
        // When the moved end would fall in an earlier school year than the moved start, the end is
        // moved one school year further.
        if (hasDebut && hasFin && debut && fin && SchoolYearOf(*fin) < SchoolYearOf(*debut))
            fin = IntoSchoolYear(periode->DATE_FIN, year + 1);
        if (!debut || !fin)
            throw EOrvoError(QStringLiteral(
                "Les dates de la période « %1 » ne peuvent pas être placées dans l'année scolaire %2.")
                                 .arg(periode->LIBELLE, SchoolYearLabel(year)));
        moves.append({periode, *debut, *fin});
    }
    for (const TMove& move : moves) {
        move.Periode->DATE_DEBUT = move.Debut;
        move.Periode->DATE_FIN = move.Fin;
        // Add is what marks each moved period as touched.
        Periodes->Add(move.Periode);
    }
}

TModelesBulletins::TModelesBulletins(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TModelesBulletins::BuildQuery()
{
    TableName = QStringLiteral("BULLETIN_MODELE");
    KeyField = QStringLiteral("MODELEID");
    CounterName = QStringLiteral("BULLETIN_MODELE");
    // Models with no teaching type come first; within a type they sort by label under French
    // collation, with the id breaking ties.
    OrderBy = QStringLiteral("TYPE_ENSEIGNEMENT NULLS FIRST, LIBELLE %1 NULLS FIRST, MODELEID")
                  .arg(FrenchCollate());
}

TBaseObject* TModelesBulletins::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* modele = record ? static_cast<TModeleBulletin*>(record) : new TModeleBulletin;
    modele->Id = row.Int(QStringLiteral("MODELEID"));
    modele->LIBELLE = row.Str(QStringLiteral("LIBELLE"));
    modele->TYPE_TOTAL = row.Int(QStringLiteral("TYPE_TOTAL"));
    // On a reread, a null LAYOUT empties the existing template. A fresh model just keeps its empty
    // buffer.
    if (!row.IsNull(QStringLiteral("LAYOUT")))
        modele->SetLayout(row.Bytes(QStringLiteral("LAYOUT")));
    else if (record)
        modele->SetLayout({});
    // Any non-null OBSOLETE value marks the model obsolete.
    modele->Obsolete = !row.IsNull(QStringLiteral("OBSOLETE"));
    return modele;
}

void TModelesBulletins::ItemsLoaded(const QList<TBaseObject*>& added)
{
    // The periods of every model in one statement.
    QList<TModeleBulletin*> loaded;
    for (TBaseObject* record : added)
        loaded.append(static_cast<TModeleBulletin*>(record));
    // No models means no periods query at all.
    if (loaded.isEmpty())
        return;
    // The rows are grouped by MODELEID, and Take hands out the periods of one model.
    TDetailRows<TModeleBulletinPeriode> periodes(DataModule(),
        QStringLiteral("SELECT * FROM BULLETIN_MODELE_PERIODE ORDER BY MODELEID, PERIODENUM"), {},
        QStringLiteral("MODELEID"),
        [](const TRowReader& row) { return TModeleBulletinPeriodes::ReadPeriode(row); });
    // Each loaded model gets a new period list, which replaces any list it had before.
    for (TModeleBulletin* modele : loaded)
        modele->Periodes
            = std::make_unique<TModeleBulletinPeriodes>(DataModule(), modele->Id, periodes.Take(modele->Id));
}

void TModelesBulletins::WriteItem(int index, TRowWriter& row)
{
    const TModeleBulletin* modele = GetItem(index);
    row.Set(QStringLiteral("LIBELLE"), SetFieldStrOrNull(modele->LIBELLE));
    // An empty template is stored as a typed null QByteArray, not as empty bytes.
    const QByteArray layout = modele->Layout();
    row.Set(QStringLiteral("LAYOUT"),
        layout.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(layout));
}

void TModelesBulletins::AfterItemSaved(int index)
{
    TModeleBulletin* modele = GetItem(index);
    // A new model's id is known only after its own row is saved, so the periods get it here, just
    // before they are saved.
    if (modele->Periodes) {
        modele->Periodes->SetMaster(modele->Id);
        modele->Periodes->Save();
    }
}

TModeleBulletin* TModelesBulletins::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    return nullptr;
}

TModeleBulletin* TModelesBulletins::Add(TModeleBulletin* modele)
{
    if (modele->LIBELLE.trimmed().isEmpty())
        return nullptr;
    return static_cast<TModeleBulletin*>(AddOrTouch(modele));
}
