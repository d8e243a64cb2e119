/*
 * Keeps a pupil's absence register in memory and in step with the ABSENCES and JUSTIFICATIFS
 * tables. A register holds a date range: EnsureRange widens it, and loadRange reads the widened
 * registers together in one joined statement. As rows arrive it makes days and justifications and
 * records in each period's FStored what the row held. The Mark, Attach and Detach methods change
 * periods in memory only; SaveJour then writes, inside a transaction, the periods that differ from
 * FStored, and commit or rollback hooks bring memory back in line with the database. A
 * justification is updated only where its row still holds what was read; otherwise it is re-read
 * and EConcurrentChange goes on.
 */
#include "model/Absences.h"

#include "core/DataModule.h"
#include "core/DateParts.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/IdList.h"
#include "core/QueryInternal.h"
#include "core/TableColumns.h"
#include "core/WrittenText.h"
#include "model/ModeleJustificatifs.h"

#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <span>

namespace {

// 1 Monday ... 7 Sunday.
int DayOfWeek(TDateTime date)
{
    return CalendarDate(date).dayOfWeek();
}

bool IsWeekend(TDateTime date)
{
    // Monday is 1, so 6 and 7 are the weekend days.
    return DayOfWeek(date) >= 6;
}

QVariant NullInt()
{
    // A null QVariant typed as int, so an absent value is bound as an integer NULL rather than an
    // untyped one.
    return QVariant(QMetaType::fromType<int>());
}

QVariant JustifIdValue(const TJustificatifAbsence* justificatif)
{
    // A period without a justification writes NULL into ABSENCES.JUSTIF_ID.
    return justificatif ? QVariant(justificatif->JUSTIF_ID) : NullInt();
}

// One transaction of the shared connection, rolled back unless committed.
class Transaction {
public:
    explicit Transaction(TDataModule1& dataModule)
        : m_dataModule(dataModule)
    {
        m_dataModule.BeginTransaction();
    }
    ~Transaction()
    {
        if (!m_done)
            m_dataModule.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // m_done is set before the data module's Commit is called: should that call throw, the
    // destructor does not roll back as well.
    void Commit()
    {
        m_done = true;
        m_dataModule.Commit();
    }

private:
    TDataModule1& m_dataModule;
    bool m_done = false;
};

// "?, ?, ?" for that many values.
QString Placeholders(qsizetype count)
{
    // Each value takes at most three characters. For 3 values the loop gives "?" then ", ?" twice,
    // making "?, ?, ?"; for 0 it gives an empty string.
    QString text;
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

// Column positions of the justification reads.
enum JustifColumn { jcId, jcTypeId, jcNum, jcUser, jcValide, jcRemarques };

// The columns in the order of JustifColumn, jcId 0 to jcRemarques 5. The absence reads put
// ELEVE_ID, the day, HEURE, TYPE_ABSENCE, JUSTIF_ID and HEURE_RETARD after them, at positions 6 to
// 11 of AbsenceColumn.
const QString JustifColumns
    = QStringLiteral("JUSTIFICATIFS.JUSTIF_ID, JUSTIFICATIFS.TYPE_JUSTIF_ID, JUSTIFICATIFS.JUSTIF_NUM, "
                     "JUSTIFICATIFS.USER_CODE, JUSTIFICATIFS.VALIDE, JUSTIFICATIFS.REMARQUES");

// Column positions of the absence reads, after their justification's.
enum AbsenceColumn { acEleve = jcRemarques + 1, acDate, acHeure, acType, acJustif, acRetard };

}  // namespace

bool TJustificatifAbsence::IsValide() const
{
    // A justification with no kind is never valid.
    return Modele && Modele->VALIDE;
}

int TJustificatifAbsence::TypeJustif() const
{
    // With no kind it counts as a general justification.
    return Modele ? Modele->TYPE_JUSTIF : int(TModeleJustificatif::JustificationGenerale);
}

bool THeureAbsence::IsCovered() const
{
    // A period with no absence is covered; a marked one is covered only by a justification whose
    // kind is valid.
    return TypeAbsence == taNone || (Justificatif && Justificatif->IsValide());
}

bool THeureAbsence::IsRefused() const
{
    // Marked, and carrying a justification whose kind is invalid or missing.
    return TypeAbsence != taNone && Justificatif && !Justificatif->IsValide();
}

bool THeureAbsence::IsAbsentNonJustifie() const
{
    // Only taAbsent periods count; late periods and other types never do, justified or not.
    return TypeAbsence == taAbsent && !(Justificatif && Justificatif->IsValide());
}

// Periods are numbered 1 to FCount, and a negative count gives a day with none. Up to InlineHeures
// periods live in FInline; more live in FMore, reserved to its full size first, so FHeures, taken
// after the last emplace_back, points at storage that does not move. AddJour holds each day
// through a unique_ptr, so the day holding FInline stays where FHeures points.
TJourAbsence::TJourAbsence(TDateTime date, int heures)
    : DateAbs(date)
    , FCount(std::max(heures, 0))
{
    if (FCount <= InlineHeures) {
        FHeures = FInline.data();
        for (int p = 1; p <= FCount; ++p)
            FHeures[p - 1].Heure = p;
        return;
    }
    FMore.reserve(std::size_t(FCount));
    for (int p = 1; p <= FCount; ++p)
        FMore.emplace_back(p);
    FHeures = FMore.data();
}

TJourAbsence::~TJourAbsence() = default;

THeureAbsence* TJourAbsence::GetHeure(int heure) const
{
    // Null outside 1 to HeureCount, so callers may pass any period number.
    if (heure < 1 || heure > HeureCount())
        return nullptr;
    // A day hands its periods out for marking, const or not.
    return const_cast<THeureAbsence*>(&FHeures[heure - 1]);
}

// The period count of every day this register makes is taken from GlobalParams here, once. The
// range stays 0 to 0, the mark of a register that has read nothing.
TAbsences::TAbsences(TDataModule1& dataModule, int eleveId, TModeleJustificatifs* modeles, int seuilMatin,
    int seuilApresMidi, TDateTime inscription, TDateTime sortie)
    : FDataModule(dataModule)
    , FEleveId(eleveId)
    , FHeures(GlobalParams.HeuresParJour)
    , FModeles(modeles)
    , FSeuilMatin(seuilMatin)
    , FSeuilApresMidi(seuilApresMidi)
    , FInscription(inscription)
    , FSortie(sortie)
{
}

TAbsences::TAbsences(TDataModule1& dataModule, int eleveId, TDateTime first, TDateTime last,
    TModeleJustificatifs* modeles, int seuilMatin, int seuilApresMidi, TDateTime inscription,
    TDateTime sortie)
    : TAbsences(dataModule, eleveId, modeles, seuilMatin, seuilApresMidi, inscription, sortie)
{
    FFirst = first;
    FLast = last;
    // Reads the range at once, in a statement for this register alone.
    loadRange({this});
}

TAbsences::~TAbsences() = default;

std::unique_ptr<TAbsences> TAbsences::CreateUnloaded(TDataModule1& dataModule, int eleveId,
    TModeleJustificatifs* modeles, int seuilMatin, int seuilApresMidi, TDateTime inscription,
    TDateTime sortie)
{
    // The range is left at 0 to 0, so the first EnsureRange takes the range it is asked for and
    // reads it.
    return std::unique_ptr<TAbsences>(
        new TAbsences(dataModule, eleveId, modeles, seuilMatin, seuilApresMidi, inscription, sortie));
}

void TAbsences::EnsureRange(TDateTime from, TDateTime to)
{
    // Within what was read: no list made (the counts and cards ask on
    // every call).
    if (!(FFirst == 0 && FLast == 0) && from >= FFirst && to <= FLast)
        return;
    EnsureRange(QList<TAbsences*>{this}, from, to);
}

// Each register is widened to cover [from, to], and only the widened ones are read, together. A
// widened register is read again over its whole new range, not only the added part. Example: a
// register over the 10th to the 20th, asked for the 5th to the 12th, gets FFirst the 5th, and rows
// from the 5th to the 20th are applied again over the periods in memory.
void TAbsences::EnsureRange(const QList<TAbsences*>& registers, TDateTime from, TDateTime to)
{
    QList<TAbsences*> grown;
    for (TAbsences* absences : registers) {
        bool moved = false;
        // A register made without a range takes the one asked for.
        if (absences->FFirst == 0 && absences->FLast == 0) {
            absences->FFirst = from;
            absences->FLast = to;
            moved = true;
        }
        if (from < absences->FFirst) {
            absences->FFirst = from;
            moved = true;
        }
        if (to > absences->FLast) {
            absences->FLast = to;
            moved = true;
        }
        if (moved)
            grown.append(absences);
    }
    // When none was widened, no statement is run.
    if (grown.isEmpty())
        return;
    loadRange(grown);
}

namespace {

// The widest range of the registers and their pupils' ids, for one
// statement over all of them.
struct Span {
    TDateTime first = 0;
    TDateTime last = 0;
    QVariantList ids;
};

// Needs at least one register; loadRange returns on an empty list before calling it. ids gets one
// entry per register, so a pupil listed twice appears twice.
Span SpanOf(const QList<TAbsences*>& registers)
{
    Span span;
    span.first = registers.first()->FirstDate();
    span.last = registers.first()->LastDate();
    for (const TAbsences* absences : registers) {
        span.first = std::min(span.first, absences->FirstDate());
        span.last = std::max(span.last, absences->LastDate());
        span.ids.append(absences->EleveId());
    }
    return span;
}

// The condition on the pupils of the registers. Past a few hundred pupils
// (a document of the whole school) the date range alone is read, by its
// index, and the rows of pupils not listed are passed over: a seek per
// pupil would cost more than reading a few more rows.
QString PupilCondition(const QList<TAbsences*>& registers, const Span& span, const QString& column,
    DatabaseBackend backend, QVariantList& values)
{
    // The condition keeps the statement's shape. No pupil value is bound, so the two dates are the
    // only values.
    if (registers.size() > TAbsences::ReadByDateAbove)
        return QStringLiteral("1 = 1");
    values.append(IdListValue(backend, span.ids));
    return IdListCondition(backend, column);
}

// The registers of each pupil id, for the rows of one read. A pupil may be
// listed twice (two open study records): each of his registers takes his
// rows. The registers are kept in the order of their ids; the ids of a
// school lie close together, so each id's place is then found in a table
// spanning them, without a hash made for one read.
class OwnersById {
public:
    // stable_sort keeps the registers of one id in the order of the list. The table is made only
    // when the ids span at most four per register plus 64; otherwise Of searches m_ids. For ids
    // 100, 100, 102 the span is 3 and the counts give m_start 0, 2, 2, 3. Of(100) is then
    // registers 0 to 2, Of(101) is none and Of(102) is register 2.
    explicit OwnersById(const QList<TAbsences*>& registers)
        : m_registers(registers.begin(), registers.end())
    {
        std::stable_sort(m_registers.begin(), m_registers.end(),
            [](const TAbsences* a, const TAbsences* b) { return a->EleveId() < b->EleveId(); });
        m_ids.reserve(m_registers.size());
        for (const TAbsences* absences : m_registers)
            m_ids.push_back(absences->EleveId());
        if (m_ids.empty())
            return;
        m_min = m_ids.front();
        // Computed in long long so that ids far apart cannot overflow int.
        const long long span = static_cast<long long>(m_ids.back()) - m_min + 1;
        if (span > 4 * static_cast<long long>(m_ids.size()) + 64)
            return;
        // m_start[k]: the first register of id m_min + k; m_start[k + 1]
        // ends them.
        m_start.assign(std::size_t(span) + 1, 0);
        for (int id : m_ids)
            ++m_start[std::size_t(id - m_min) + 1];
        for (std::size_t k = 1; k < m_start.size(); ++k)
            m_start[k] += m_start[k - 1];
    }

    std::span<TAbsences* const> Of(int id) const
    {
        if (!m_start.empty()) {
            const long long k = static_cast<long long>(id) - m_min;
            // An id below m_min or past the last id has no registers, so the span is empty.
            if (k < 0 || k + 1 >= static_cast<long long>(m_start.size()))
                return {};
            return {m_registers.data() + m_start[std::size_t(k)],
                m_registers.data() + m_start[std::size_t(k) + 1]};
        }
        // m_ids stays sorted alongside m_registers, so the positions of the matching ids bound the
        // registers of id.
        const auto [from, to] = std::equal_range(m_ids.begin(), m_ids.end(), id);
        return {m_registers.data() + (from - m_ids.begin()), m_registers.data() + (to - m_ids.begin())};
    }

private:
    std::vector<TAbsences*> m_registers;
    std::vector<int> m_ids;
    int m_min = 0;
    std::vector<std::size_t> m_start;
};

}  // namespace

// FReadRow keeps the five stored values as read, nulls included, in the order of JustifValues;
// updateJustificatif requires the row to still hold them. VALIDE is kept only there, because
// validity comes from the kind.
void TAbsences::readJustificatif(const QSqlQuery& query, TJustificatifAbsence* justificatif)
{
    justificatif->JUSTIF_ID = query.value(jcId).toInt();
    justificatif->Modele = modeleFor(query.value(jcTypeId).toInt());
    justificatif->JUSTIF_NUM = query.value(jcNum).toInt();
    justificatif->USER_CODE = query.value(jcUser).toString();
    justificatif->REMARQUES = query.value(jcRemarques).toString();
    justificatif->FReadRow = {query.value(jcTypeId), query.value(jcNum), query.value(jcUser),
        query.value(jcValide), query.value(jcRemarques)};
}

// An unknown kind is made once per id and held by the register, so every justification of that id
// shares one object. With no FModeles, every id is unknown.
TModeleJustificatif* TAbsences::modeleFor(int typeJustifId)
{
    if (FModeles) {
        if (TModeleJustificatif* modele = FModeles->FindById(typeJustifId))
            return modele;
    }
    // A kind this workstation does not know: an invalid general
    // justification, so that it counts as unjustified and shows as "?".
    for (const auto& unknown : FUnknownModeles) {
        if (unknown->Id == typeJustifId)
            return unknown.get();
    }
    auto unknown = std::make_unique<TModeleJustificatif>();
    unknown->Id = typeJustifId;
    unknown->LIBELLE = QStringLiteral("?");
    unknown->CODE_JUSTIF = QStringLiteral("?");
    unknown->TYPE_JUSTIF = TModeleJustificatif::JustificationGenerale;
    unknown->VALIDE = false;
    FUnknownModeles.push_back(std::move(unknown));
    return FUnknownModeles.back().get();
}

void TAbsences::loadRange(const QList<TAbsences*>& registers)
{
    if (registers.isEmpty())
        return;
    Span span = SpanOf(registers);
    const OwnersById byId(registers);
    // Where each register's justifications read now begin: they are put in
    // the order of their ids, as before any were read.
    std::vector<std::size_t> readFrom;
    // Example: a register holding 4 justifications before the read gets readFrom 4, and only those
    // from the fifth on are sorted by JUSTIF_ID at the end.
    readFrom.reserve(registers.size());
    for (const TAbsences* absences : registers)
        readFrom.push_back(absences->FJustificatifs.size());
    // The statement runs on the first register's data module, and its backend chooses the SQL for
    // all of them.
    TQueryInternal query(registers.first()->FDataModule);
    query.setForwardOnly(true);
    QVariantList values;
    const QString pupils = PupilCondition(registers, span, QStringLiteral("ABSENCES.ELEVE_ID"),
        registers.first()->FDataModule.Backend(), values);
    // The pupil condition comes before the dates in the WHERE clause, so its values are bound
    // first.
    values << DateTimeToSql(span.first) << DateTimeToSql(span.last);
    // The column holds the day alone. PostgreSQL's driver would make each
    // timestamp a local QDateTime, through the C library's time zone
    // lookup, row by row; the day read as a date costs a fraction of it.
    const QString day = registers.first()->FDataModule.Backend() == DatabaseBackend::PostgreSQL
        ? QStringLiteral("CAST(ABSENCES.DATE_ABS AS DATE)")
        : QStringLiteral("ABSENCES.DATE_ABS");
    // One pass over the range: each row brings its justification, which is
    // made on its first row, before the period that carries it.
    query.Run(QStringLiteral("SELECT %1, ABSENCES.ELEVE_ID, %3, ABSENCES.HEURE, "
                             "ABSENCES.TYPE_ABSENCE, ABSENCES.JUSTIF_ID, ABSENCES.HEURE_RETARD "
                             "FROM ABSENCES LEFT JOIN JUSTIFICATIFS "
                             "ON JUSTIFICATIFS.JUSTIF_ID = ABSENCES.JUSTIF_ID "
                             "WHERE %2 AND ABSENCES.DATE_ABS >= ? AND ABSENCES.DATE_ABS <= ?")
                  .arg(JustifColumns, pupils, day),
        values);
    QString dateText;
    TDateTime rowDate = 0;
    while (query.next()) {
        // In a read by date alone, a pupil not in the list has no owners, so his row adds nothing.
        const std::span<TAbsences* const> owners = byId.Of(query.value(acEleve).toInt());
        const QVariant justifId = query.value(jcId);
        // NULL when the absence has no justification, or, through the LEFT JOIN, when its row is
        // not found.
        if (!justifId.isNull()) {
            const int id = justifId.toInt();
            for (TAbsences* absences : owners) {
                // Justifications already met are not refreshed.
                if (absences->FindJustificatif(id))
                    continue;
                auto justificatif = std::make_unique<TJustificatifAbsence>();
                absences->readJustificatif(query, justificatif.get());
                absences->FJustificatifs.push_back(std::move(justificatif));
                absences->indexJustificatif(absences->FJustificatifs.back().get());
            }
        }
        const int heure = query.value(acHeure).toInt();
        // The rows come day after day: a day's text is read once.
        const QVariant dateValue = query.value(acDate);
        // Only text values are compared with the last row's text, and the conversion is skipped
        // while the text repeats. The result does not depend on the rows' order; only the saving
        // does.
        if (dateValue.typeId() != QMetaType::QString) {
            rowDate = DateOnly(DateTimeFromSql(dateValue));
        } else if (const QString text = dateValue.toString(); text != dateText) {
            dateText = text;
            rowDate = DateOnly(DateTimeFromSql(dateValue));
        }
        const TDateTime date = rowDate;
        const int type = query.value(acType).toInt();
        // The arrival time of a late period alone is kept.
        const TDateTime retard = type == taRetard ? DateTimeFromSql(query.value(acRetard)) : 0;
        for (TAbsences* absences : owners) {
            // Periods beyond this day's (N lowered since) or below 1 are not
            // this register's: passed over, never written.
            if (heure < 1 || heure > absences->FHeures || date < absences->FFirst || date > absences->FLast)
                continue;
            // The day is made on its first row, and each register keeps its own days.
            TJourAbsence* jour = absences->FindJour(date);
            if (!jour)
                jour = absences->AddJour(date);
            // ABSENCES.JUSTIF_ID (acJustif) is passed rather than the joined
            // JUSTIFICATIFS.JUSTIF_ID.
            absences->applyRow(jour, heure, type, query.value(acJustif), retard);
        }
    }
    for (qsizetype i = 0; i < registers.size(); ++i) {
        auto& justificatifs = registers.at(i)->FJustificatifs;
        std::sort(justificatifs.begin() + std::ptrdiff_t(readFrom.at(i)), justificatifs.end(),
            [](const auto& a, const auto& b) { return a->JUSTIF_ID < b->JUSTIF_ID; });
    }
}

void TAbsences::applyRow(TJourAbsence* jour, int heure, int type, const QVariant& justifId, TDateTime retard)
{
    // The period exists: loadRange passes only periods 1 to FHeures, the count every day of this
    // register is made with.
    THeureAbsence* period = jour->GetHeure(heure);
    period->TypeAbsence = type;
    if (type == taRetard)
        period->HeureRetard = retard;
    // A NULL justification leaves the one in memory.
    if (!justifId.isNull())
        period->Justificatif = FindJustificatif(justifId.toInt());
    // What memory now shows stands for the row: a justification kept over a
    // NULL, or one this register could not find, is not written back unless
    // this register changes the period.
    period->FStored.Exists = true;
    // FStored is what isChanged compares memory with before SaveJour writes a period.
    period->FStored.TypeAbsence = type;
    period->FStored.JustifId = period->Justificatif ? period->Justificatif->JUSTIF_ID : -1;
    period->FStored.HeureRetard = type == taRetard ? retard : 0;
}

TJourAbsence* TAbsences::FindJour(TDateTime date) const
{
    // Above IndexAbove days, the hash that AddJour keeps is complete and used. Below it, the days
    // are searched from the last added, where a read going day after day finds its day first.
    if (FJours.size() > IndexAbove)
        return FJoursByDate.value(date, nullptr);
    for (auto jour = FJours.rbegin(); jour != FJours.rend(); ++jour) {
        if ((*jour)->DateAbs == date)
            return jour->get();
    }
    return nullptr;
}

TJourAbsence* TAbsences::GetJour(TDateTime date)
{
    // May still return null: a day is made only for a date with a stored row or one that
    // SetAbsences marks.
    EnsureRange(date, date);
    return FindJour(date);
}

TJourAbsence* TAbsences::AddJour(TDateTime date)
{
    auto jour = std::make_unique<TJourAbsence>(date, FHeures);
    TJourAbsence* added = jour.get();
    FJours.push_back(std::move(jour));
    // When the day count first passes IndexAbove, every held day is indexed at once, and each
    // later day is added as it comes. So the hash holds all days whenever FindJour uses it.
    if (FJours.size() == IndexAbove + 1) {
        FJoursByDate.reserve(qsizetype(FJours.size()));
        for (const auto& held : FJours)
            FJoursByDate.insert(held->DateAbs, held.get());
    } else if (FJours.size() > IndexAbove) {
        FJoursByDate.insert(date, added);
    }
    return added;
}

TJustificatifAbsence* TAbsences::FindJustificatif(int id) const
{
    // A non-empty index holds every justification, since indexJustificatif keeps it so; a miss
    // there is final. Otherwise the list is searched from the last added.
    if (!FJustificatifsById.isEmpty())
        return FJustificatifsById.value(id, nullptr);
    for (auto held = FJustificatifs.rbegin(); held != FJustificatifs.rend(); ++held) {
        if ((*held)->JUSTIF_ID == id)
            return held->get();
    }
    return nullptr;
}

void TAbsences::indexJustificatif(TJustificatifAbsence* justificatif)
{
    // Once made, the index holds every justification the register holds.
    if (!FJustificatifsById.isEmpty()) {
        FJustificatifsById.insert(justificatif->JUSTIF_ID, justificatif);
    } else if (FJustificatifs.size() > IndexAbove) {
        FJustificatifsById.reserve(qsizetype(FJustificatifs.size()));
        for (const auto& held : FJustificatifs)
            FJustificatifsById.insert(held->JUSTIF_ID, held.get());
    }
}

bool TAbsences::IsNonSchoolPeriod(const TJourAbsence* jour, int selector, int heure) const
{
    // A holiday is free for every selector and period.
    if (IsConge(jour->DateAbs))
        return true;
    // With free Wednesday afternoons, a Wednesday is free for the afternoon selector, or for a
    // period after the morning's last.
    return GlobalParams.MercrediApresMidiLibre && DayOfWeek(jour->DateAbs) == 3
        && (selector == hsAfternoon || heure > LastMorningPeriod);
}

std::pair<int, int> TAbsences::periodRange(int selector, int heure) const
{
    // Returns the first and last period. The afternoon is empty when FHeures is at most
    // LastMorningPeriod. Any other selector gives 1 to 0, an empty range.
    switch (selector) {
    case hsPeriod:
        return {heure, heure};
    case hsMorning:
        return {1, std::min(LastMorningPeriod, FHeures)};
    case hsAfternoon:
        return {LastMorningPeriod + 1, FHeures};
    default:
        return {1, 0};
    }
}

void TAbsences::MarkPeriods(
    TJourAbsence* jour, int selector, TDateTime heureRetard, int typeAbsence, int heure)
{
    // The day is done as its two halves, so the non-school test applies to each half alone.
    if (selector == hsDay) {
        MarkPeriods(jour, hsMorning, heureRetard, typeAbsence, heure);
        MarkPeriods(jour, hsAfternoon, heureRetard, typeAbsence, heure);
        return;
    }
    if (IsNonSchoolPeriod(jour, selector, heure))
        return;
    const auto [first, last] = periodRange(selector, heure);
    for (int p = first; p <= last; ++p) {
        if (THeureAbsence* period = jour->GetHeure(p)) {
            period->TypeAbsence = typeAbsence;
            // The arrival time is set only for one period marked late with a time; otherwise the
            // held time stays.
            if (selector == hsPeriod && typeAbsence == taRetard && heureRetard != 0)
                period->HeureRetard = heureRetard;
        }
    }
}

void TAbsences::MarkFreePeriods(TJourAbsence* jour, int selector, int typeAbsence, int heure)
{
    if (selector == hsDay) {
        MarkFreePeriods(jour, hsMorning, typeAbsence, heure);
        MarkFreePeriods(jour, hsAfternoon, typeAbsence, heure);
        return;
    }
    if (IsNonSchoolPeriod(jour, selector, heure))
        return;
    const auto [first, last] = periodRange(selector, heure);
    for (int p = first; p <= last; ++p) {
        THeureAbsence* period = jour->GetHeure(p);
        // Only periods with no absence take the type, so existing marks, late ones included, are
        // kept.
        if (period && period->TypeAbsence == taNone)
            period->TypeAbsence = typeAbsence;
    }
}

void TAbsences::AttachJustificatif(
    TJourAbsence* jour, int selector, TJustificatifAbsence* justificatif, int heure)
{
    if (selector == hsDay) {
        AttachJustificatif(jour, hsMorning, justificatif, heure);
        AttachJustificatif(jour, hsAfternoon, justificatif, heure);
        return;
    }
    if (IsNonSchoolPeriod(jour, selector, heure))
        return;
    const auto [first, last] = periodRange(selector, heure);
    for (int p = first; p <= last; ++p) {
        // A null justification detaches. Every period of the range takes the justification,
        // whatever its type.
        if (THeureAbsence* period = jour->GetHeure(p))
            period->Justificatif = justificatif;
    }
}

void TAbsences::DetachJustificatif(TJourAbsence* jour, int selector, int heure)
{
    if (selector == hsDay) {
        DetachJustificatif(jour, hsMorning, heure);
        DetachJustificatif(jour, hsAfternoon, heure);
        return;
    }
    // There is no non-school test here, so periods of holidays and free afternoons are cleared
    // too.
    const auto [first, last] = periodRange(selector, heure);
    for (int p = first; p <= last; ++p) {
        if (THeureAbsence* period = jour->GetHeure(p))
            period->Justificatif = nullptr;
    }
}

// Marks the periods of the selector on every weekday from from to to, leaving holidays to the
// non-school test, and saves each day. A new justification is adopted, given an id and inserted in
// a transaction that is opened before the day saves and committed after them. With no
// justification, the periods are overwritten and any justification is detached.
bool TAbsences::SetAbsences(int selector, int heure, TDateTime heureRetard,
    TJustificatifAbsence* justificatif, int typeAbsence, TDateTime from, TDateTime to)
{
    EnsureRange(from, to);
    const bool isNew = justificatif && justificatif->IsNew();
    if (isNew)
        adopt(justificatif);
    QList<TDateTime> dates;
    // When from is after to there are no dates; with no new justification, the loop below then
    // does nothing and true is returned.
    for (TDateTime date = from; date <= to; date += 1) {
        if (!IsWeekend(date))
            dates.append(date);
    }
    // A new justification over weekend days only is never inserted.
    if (isNew && dates.isEmpty())
        return true;
    std::optional<Transaction> transaction;
    if (isNew) {
        // Taken before anything changes: a counter that fails (it has said
        // so) stops the marking with memory as it was.
        const int id = FDataModule.NextId(QStringLiteral("JUSTIFICATIFS"));
        if (id == -1)
            return false;
        transaction.emplace(FDataModule);
        insertJustificatif(justificatif, id);
    }
    // A justification other than an Information fills only periods with no absence; an
    // Information, or no justification, overwrites the type of each school period. Either way the
    // justification is then attached to every period of the selector.
    const bool freeOnly = justificatif && justificatif->TypeJustif() != TModeleJustificatif::Information;
    for (TDateTime date : dates) {
        TJourAbsence* jour = FindJour(date);
        // A day without rows is made so its periods can be marked; SaveJour writes nothing for it
        // if nothing changed.
        if (!jour)
            jour = AddJour(date);
        if (freeOnly)
            MarkFreePeriods(jour, selector, typeAbsence, heure);
        else
            MarkPeriods(jour, selector, heureRetard, typeAbsence, heure);
        AttachJustificatif(jour, selector, justificatif, heure);
        SaveJour(jour);
    }
    if (transaction)
        transaction->Commit();
    return true;
}

// Works only on days in memory, with no EnsureRange. Without detach, a period that keeps a
// justification keeps its row with type taNone, since isChanged still sees it as existing.
void TAbsences::ClearPeriod(int heure, bool detach, TDateTime date)
{
    TJourAbsence* jour = FindJour(date);
    if (!jour)
        return;
    if (detach)
        DetachJustificatif(jour, hsPeriod, heure);
    MarkPeriods(jour, hsPeriod, 0, taNone, heure);
    SaveJour(jour);
}

void TAbsences::ChangeJustificatif(
    TJustificatifAbsence* justificatif, const QString& userCode, TDateTime from, TDateTime to)
{
    // A new justification is ignored.
    if (justificatif->IsNew())
        return;
    EnsureRange(from, to);
    justificatif->USER_CODE = userCode;
    // Every period carrying the justification in the range becomes taNone for an Information and
    // taAbsent for other kinds, late periods included.
    const int type = justificatif->TypeJustif() == TModeleJustificatif::Information ? taNone : taAbsent;
    try {
        Transaction transaction(FDataModule);
        // The justification first: when it was changed elsewhere nothing of
        // the days is touched.
        updateJustificatif(justificatif);
        for (TDateTime date = from; date <= to; date += 1) {
            TJourAbsence* jour = FindJour(date);
            if (!jour)
                continue;
            bool carries = false;
            for (int p = 1; p <= jour->HeureCount(); ++p) {
                THeureAbsence* period = jour->GetHeure(p);
                if (period->Justificatif == justificatif) {
                    period->TypeAbsence = type;
                    carries = true;
                }
            }
            if (carries)
                SaveJour(jour);
        }
        transaction.Commit();
    } catch (const EConcurrentChange&) {
        rereadJustificatif(justificatif);
        throw;
    }
}

bool TAbsences::SaveJustificatif(TJustificatifAbsence* justificatif)
{
    // A new justification is adopted before the counter is asked, so the register owns it even
    // when false is returned.
    if (justificatif->IsNew()) {
        adopt(justificatif);
        const int id = FDataModule.NextId(QStringLiteral("JUSTIFICATIFS"));
        if (id == -1)
            return false;
        insertJustificatif(justificatif, id);
        return true;
    }
    try {
        Transaction transaction(FDataModule);
        updateJustificatif(justificatif);
        transaction.Commit();
    } catch (const EConcurrentChange&) {
        rereadJustificatif(justificatif);
        throw;
    }
    return true;
}

namespace {
QVariantList JustifValues(const TJustificatifAbsence* justificatif)
{
    // In the order of the update's columns. A justification with no kind writes -1 as its kind,
    // and VALIDE is written from the kind's validity.
    return {justificatif->Modele ? justificatif->Modele->Id : -1, justificatif->JUSTIF_NUM,
        justificatif->USER_CODE, justificatif->IsValide() ? 1 : 0, justificatif->REMARQUES};
}
}  // namespace

void TAbsences::adopt(TJustificatifAbsence* justificatif)
{
    // The register takes ownership of the object unless one of its two lists already holds it, so
    // adopting twice keeps a single owner. The caller must not free it afterwards.
    const auto owns = [justificatif](const auto& held) { return held.get() == justificatif; };
    if (std::none_of(FJustificatifs.begin(), FJustificatifs.end(), owns)
        && std::none_of(FUnstored.begin(), FUnstored.end(), owns))
        FUnstored.emplace_back(justificatif);
}

void TAbsences::checkRemarques(const TJustificatifAbsence* justificatif) const
{
    const QString column = QStringLiteral("REMARQUES");
    // The limit is the column's length, read from the JUSTIFICATIFS table.
    CheckWrittenText(column, justificatif->REMARQUES,
        TableColumns(FDataModule.Database(), QStringLiteral("JUSTIFICATIFS")).MaxLength(column));
}

void TAbsences::insertJustificatif(TJustificatifAbsence* justificatif, int id)
{
    checkRemarques(justificatif);
    justificatif->JUSTIF_ID = id;
    const QVariantList values = JustifValues(justificatif);
    try {
        TQueryInternal(FDataModule)
            .Run(
                QStringLiteral("INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, "
                               "VALIDE, REMARQUES) VALUES (?, ?, ?, ?, ?, ?)"),
                QVariantList{id} + values);
    } catch (...) {
        justificatif->JUSTIF_ID = -1;
        throw;
    }
    // Recording the written values lets a later update require them. The object then moves from
    // FUnstored to FJustificatifs and into the index.
    justificatif->FReadRow = values;
    moveOwned(justificatif, FUnstored, FJustificatifs);
    indexJustificatif(justificatif);
    // Should the transaction it belongs to be rolled back, it was never
    // stored: new again.
    FDataModule.OnRollback([this, justificatif] {
        FJustificatifsById.remove(justificatif->JUSTIF_ID);
        justificatif->JUSTIF_ID = -1;
        moveOwned(justificatif, FJustificatifs, FUnstored);
    });
}

void TAbsences::moveOwned(TJustificatifAbsence* justificatif,
    std::vector<std::unique_ptr<TJustificatifAbsence>>& from,
    std::vector<std::unique_ptr<TJustificatifAbsence>>& to)
{
    // Moves the owning pointer between lists without freeing the object, so pointers to it stay
    // valid. Nothing happens when from does not hold it.
    const auto found = std::find_if(
        from.begin(), from.end(), [justificatif](const auto& held) { return held.get() == justificatif; });
    if (found == from.end())
        return;
    to.push_back(std::move(*found));
    from.erase(found);
}

// Each column read must be unchanged, compared so that two NULLs count as equal. A REMARQUES read
// as NULL and since set elsewhere makes the statement change no row, and so does a deleted row;
// both throw EConcurrentChange.
void TAbsences::updateJustificatif(TJustificatifAbsence* justificatif)
{
    const QVariantList values = JustifValues(justificatif);
    // REMARQUES is checked only when changed. With FReadRow empty, the default QVariant does not
    // equal it, so it is checked.
    if (justificatif->FReadRow.value(values.size() - 1) != values.last())
        checkRemarques(justificatif);
    // Applies only where the row still holds what was read of it.
    const QString same = FDataModule.Backend() == DatabaseBackend::PostgreSQL
        ? QStringLiteral(" AND %1 IS NOT DISTINCT FROM ?")
        : QStringLiteral(" AND %1 IS ?");
    QString sql
        = QStringLiteral("UPDATE JUSTIFICATIFS SET TYPE_JUSTIF_ID = ?, JUSTIF_NUM = ?, USER_CODE = ?, "
                         "VALIDE = ?, REMARQUES = ? WHERE JUSTIF_ID = ?");
    QVariantList bound = values;
    bound.append(justificatif->JUSTIF_ID);
    static const char* const columns[] = {"TYPE_JUSTIF_ID", "JUSTIF_NUM", "USER_CODE", "VALIDE", "REMARQUES"};
    // One condition per value read: five after readJustificatif or an insert.
    for (int i = 0; i < justificatif->FReadRow.size(); ++i) {
        sql += same.arg(QLatin1String(columns[i]));
        bound.append(justificatif->FReadRow.at(i));
    }
    TQueryInternal query(FDataModule);
    query.Run(sql, bound);
    if (query.numRowsAffected() != 1)
        throw EConcurrentChange();
    // Should the transaction roll back, FReadRow returns to the values read before this update.
    FDataModule.OnRollback([justificatif, read = justificatif->FReadRow] { justificatif->FReadRow = read; });
    justificatif->FReadRow = values;
}

void TAbsences::rereadJustificatif(TJustificatifAbsence* justificatif)
{
    TQueryInternal query(FDataModule);
    query.Run(QStringLiteral("SELECT %1 FROM JUSTIFICATIFS WHERE JUSTIF_ID = ?").arg(JustifColumns),
        {justificatif->JUSTIF_ID});
    // A row no longer found leaves the justification as it was.
    if (query.next())
        readJustificatif(query, justificatif);
}

bool TAbsences::isChanged(const THeureAbsence* period)
{
    THeureAbsence::Stored now;
    // A period exists in the table when it has a type or a justification. The arrival time counts
    // only for a late period. Example: a period stored as late and now marked absent has a
    // different type, so it is written.
    now.Exists = period->TypeAbsence != taNone || period->Justificatif;
    if (now.Exists) {
        now.TypeAbsence = period->TypeAbsence;
        now.JustifId = period->Justificatif ? period->Justificatif->JUSTIF_ID : -1;
        now.HeureRetard = period->TypeAbsence == taRetard ? period->HeureRetard : 0;
    }
    return !(now == period->FStored);
}

void TAbsences::restoreStored(TJourAbsence* jour)
{
    for (int p = 1; p <= jour->HeureCount(); ++p) {
        THeureAbsence* period = jour->GetHeure(p);
        const THeureAbsence::Stored& stored = period->FStored;
        // Run by the rollback hook of SaveJour; the arrival time is put back only for a late
        // period.
        period->TypeAbsence = stored.TypeAbsence;
        period->Justificatif = stored.JustifId == -1 ? nullptr : FindJustificatif(stored.JustifId);
        if (stored.TypeAbsence == taRetard)
            period->HeureRetard = stored.HeureRetard;
    }
}

void TAbsences::SaveJour(TJourAbsence* jour)
{
    // Only periods that differ from FStored are written; with none, the method returns before any
    // statement.
    QList<int> changes;
    for (int p = 1; p <= jour->HeureCount(); ++p) {
        if (isChanged(jour->GetHeure(p)))
            changes.append(p);
    }
    if (changes.isEmpty())
        return;
    const QVariant date = DateTimeToSql(jour->DateAbs);
    // Made before the transaction, so that they are freed after it ends.
    TQueryInternal read(FDataModule);
    TQueryInternal write(FDataModule);
    Transaction transaction(FDataModule);
    // Undone, memory goes back to what is stored.
    FDataModule.OnRollback([this, jour] { restoreStored(jour); });

    struct Row {
        int heure;
        int type;
        QVariant justifId;
        TDateTime retard;
    };
    QList<Row> rows;
    read.setForwardOnly(true);
    // The day's rows as stored before this method writes, read inside the transaction. The commit
    // hook uses them for the periods not written here.
    read.Run(QStringLiteral("SELECT HEURE, TYPE_ABSENCE, JUSTIF_ID, HEURE_RETARD FROM ABSENCES "
                            "WHERE ELEVE_ID = ? AND DATE_ABS = ?"),
        {FEleveId, date});
    while (read.next())
        rows.append(
            {read.value(0).toInt(), read.value(1).toInt(), read.value(2), DateTimeFromSql(read.value(3))});
    for (int p : changes) {
        const THeureAbsence* period = jour->GetHeure(p);
        // A period with no type and no justification has no row, so it is deleted.
        if (period->TypeAbsence == taNone && !period->Justificatif) {
            write.Run(
                QStringLiteral("DELETE FROM ABSENCES WHERE ELEVE_ID = ? AND DATE_ABS = ? AND HEURE = ?"),
                {FEleveId, date, p});
            continue;
        }
        // One statement whether or not another workstation wrote the period
        // meanwhile: the later write wins. The arrival time is written for a
        // late period only.
        write.Run(
            QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID, "
                           "HEURE_RETARD) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (ELEVE_ID, DATE_ABS, HEURE) DO UPDATE SET "
                           "TYPE_ABSENCE = excluded.TYPE_ABSENCE, JUSTIF_ID = excluded.JUSTIF_ID, "
                           "HEURE_RETARD = CASE WHEN excluded.TYPE_ABSENCE = 2 THEN excluded.HEURE_RETARD "
                           "ELSE ABSENCES.HEURE_RETARD END"),
            {FEleveId, date, p, period->TypeAbsence, JustifIdValue(period->Justificatif),
                period->TypeAbsence == taRetard ? DateTimeToSql(period->HeureRetard) : DateTimeToSql(0)});
    }

    // Once stored, the day shows the database: the periods written here as
    // written, the others as re-read.
    QList<int> unknownIds;
    // Justifications named by the re-read rows but not held are loaded now, before the commit, so
    // the hook below finds them. unknownIds may repeat an id.
    for (const Row& row : rows) {
        if (!row.justifId.isNull() && !FindJustificatif(row.justifId.toInt()))
            unknownIds.append(row.justifId.toInt());
    }
    if (!unknownIds.isEmpty())
        loadJustificatifsById(unknownIds);
    // changes and rows are captured by copy, so the hook keeps them after this method returns;
    // jour and this must outlive the commit.
    FDataModule.OnCommit([this, jour, changes, rows] {
        for (int p = 1; p <= jour->HeureCount(); ++p) {
            THeureAbsence* period = jour->GetHeure(p);
            if (changes.contains(p)) {
                // A written period keeps what memory holds and records it as stored.
                period->FStored.Exists = period->TypeAbsence != taNone || period->Justificatif;
                period->FStored.TypeAbsence = period->TypeAbsence;
                period->FStored.JustifId = period->Justificatif ? period->Justificatif->JUSTIF_ID : -1;
                period->FStored.HeureRetard = period->TypeAbsence == taRetard ? period->HeureRetard : 0;
                continue;
            }
            const auto found
                = std::find_if(rows.begin(), rows.end(), [p](const Row& row) { return row.heure == p; });
            // A period not written here and without a row is cleared: any row it had is gone from
            // the database.
            if (found == rows.end()) {
                period->TypeAbsence = taNone;
                period->Justificatif = nullptr;
                period->FStored = {};
                continue;
            }
            period->TypeAbsence = found->type;
            // A justification id whose row was not found resolves to null.
            period->Justificatif
                = found->justifId.isNull() ? nullptr : FindJustificatif(found->justifId.toInt());
            if (found->type == taRetard)
                period->HeureRetard = found->retard;
            period->FStored.Exists = true;
            period->FStored.TypeAbsence = found->type;
            period->FStored.JustifId = period->Justificatif ? period->Justificatif->JUSTIF_ID : -1;
            period->FStored.HeureRetard = found->type == taRetard ? found->retard : 0;
        }
    });
    transaction.Commit();
}

void TAbsences::loadJustificatifsById(const QList<int>& ids)
{
    QVariantList values;
    // One placeholder per id; duplicate ids still give one row each.
    for (int id : ids)
        values.append(id);
    TQueryInternal query(FDataModule);
    query.setForwardOnly(true);
    query.Run(QStringLiteral("SELECT %1 FROM JUSTIFICATIFS WHERE JUSTIF_ID IN (%2)")
                  .arg(JustifColumns, Placeholders(values.size())),
        values);
    while (query.next()) {
        const int id = query.value(jcId).toInt();
        // Ids already held are skipped, and ids with no row add nothing.
        if (FindJustificatif(id))
            continue;
        auto justificatif = std::make_unique<TJustificatifAbsence>();
        readJustificatif(query, justificatif.get());
        FJustificatifs.push_back(std::move(justificatif));
        indexJustificatif(FJustificatifs.back().get());
    }
}
