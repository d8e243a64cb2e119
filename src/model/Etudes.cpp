/*
 * Reads and writes rows of ETUDES, the study records of pupils, through three collections that
 * share one template. The template fixes the table, key and counter names, stamps its pupil id on
 * added records, and maps a row to a TEtude and back. TEtudeColumns finds each column's position
 * by name so a row can be read by index. TEtudesSingle holds the one record of a given id, or
 * none; TEtudesAll holds every record of one pupil; TMetaEtudes holds the whole table. All writes
 * go through WriteEtude, so a collection and a lone record store the same columns.
 */
#include "model/Etudes.h"

#include "core/FieldValues.h"
#include "model/RowPositions.h"

namespace {
// A date after the start of the calendar, with its time; anything else NULL.
QVariant dateOrNull(TDateTime value)
{
    // Zero and negative values both go in as 0; for example, -3 and 0 are written alike.
    return DateTimeToSql(value > 0 ? value : 0);
}

QVariant profOrNull(int profId)
{
    // A PROFID of 0 or -1 is stored as an Int-typed NULL, and Read turns NULL back into -1, so "no
    // teacher" survives a round trip.
    return profId > 0 ? QVariant(profId) : QVariant(QMetaType(QMetaType::Int));
}
}  // namespace

TEtudesTemplate::TEtudesTemplate(TDataModule1& dataModule, int eleveId)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
{
}

void TEtudesTemplate::setCommonKeys()
{
    // The counter shares the table's name; ETUDE_ID is the key that saves and requeries look rows
    // up by.
    TableName = QStringLiteral("ETUDES");
    KeyField = QStringLiteral("ETUDE_ID");
    CounterName = QStringLiteral("ETUDES");
}

TEtude* TEtudesTemplate::Add(TEtude* etude)
{
    // Overwrites whatever pupil id the record carried, so a record added here always belongs to
    // this collection's pupil.
    etude->ELEVE_ID = FEleveId;
    return static_cast<TEtude*>(AddOrTouch(etude));
}

// Every column is required except the three language columns. For those, a negative position means
// absent, and Read checks for it.
TEtudeColumns::TEtudeColumns(const QStringList& columns)
    : ETUDE_ID(RequiredColumn(columns, QStringLiteral("ETUDE_ID")))
    , ELEVE_ID(RequiredColumn(columns, QStringLiteral("ELEVE_ID")))
    , CLASSE_CODE(RequiredColumn(columns, QStringLiteral("CLASSE_CODE")))
    , GRILLE_CODE(RequiredColumn(columns, QStringLiteral("GRILLE_CODE")))
    , DATE_INSCRIPTION(RequiredColumn(columns, QStringLiteral("DATE_INSCRIPTION")))
    , ANNEE(RequiredColumn(columns, QStringLiteral("ANNEE")))
    , SOUS_CLASSE(RequiredColumn(columns, QStringLiteral("SOUS_CLASSE")))
    , IMPLANTATION(RequiredColumn(columns, QStringLiteral("IMPLANTATION")))
    , CODE_RELIGION(RequiredColumn(columns, QStringLiteral("CODE_RELIGION")))
    , CODE_LANGUE(RequiredColumn(columns, QStringLiteral("CODE_LANGUE")))
    , CODE_LANGUE_2(RequiredColumn(columns, QStringLiteral("CODE_LANGUE_2")))
    , CODE_LANGUE_3(RequiredColumn(columns, QStringLiteral("CODE_LANGUE_3")))
    , CODE_INTEXT(RequiredColumn(columns, QStringLiteral("CODE_INTEXT")))
    , ANCIENNE_ECOLE(RequiredColumn(columns, QStringLiteral("ANCIENNE_ECOLE")))
    , DATE_SORTIE(RequiredColumn(columns, QStringLiteral("DATE_SORTIE")))
    , DATE_LIBRE(RequiredColumn(columns, QStringLiteral("DATE_LIBRE")))
    , TYPE_LIBRE(RequiredColumn(columns, QStringLiteral("TYPE_LIBRE")))
    , RESULTAT_SESSION1(RequiredColumn(columns, QStringLiteral("RESULTAT_SESSION1")))
    , RESULTAT_SESSION2(RequiredColumn(columns, QStringLiteral("RESULTAT_SESSION2")))
    , MENTION_BULLETIN(RequiredColumn(columns, QStringLiteral("MENTION_BULLETIN")))
    , DISPENSE_CG(RequiredColumn(columns, QStringLiteral("DISPENSE_CG")))
    , TYPE_RESULTAT(RequiredColumn(columns, QStringLiteral("TYPE_RESULTAT")))
    , RESTRICTIONS(RequiredColumn(columns, QStringLiteral("RESTRICTIONS")))
    , CONSEIL(RequiredColumn(columns, QStringLiteral("CONSEIL")))
    , PROFID(RequiredColumn(columns, QStringLiteral("PROFID")))
    , RESTRICTION_FORME(RequiredColumn(columns, QStringLiteral("RESTRICTION_FORME")))
    , RESTRICTION_SECTION(RequiredColumn(columns, QStringLiteral("RESTRICTION_SECTION")))
    , RESTRICTION_SUBDIVIS(RequiredColumn(columns, QStringLiteral("RESTRICTION_SUBDIVIS")))
    , LANGUE_GEOGRAPHIE(OptionalColumn(columns, QStringLiteral("LANGUE_GEOGRAPHIE")))
    , LANGUE_HISTOIRE(OptionalColumn(columns, QStringLiteral("LANGUE_HISTOIRE")))
    , SECTION_LANGUE(OptionalColumn(columns, QStringLiteral("SECTION_LANGUE")))
{
}

TEtude* TEtudeColumns::Read(const QVariantList& values, TEtude* into) const
{
    // Positions index the statement's values in column order, so values must come from the
    // statement these positions were found for.
    const QVariant* value = values.constData();
    // A given record is filled in place; otherwise a new TEtude is made and goes to the caller.
    auto* etude = into ? into : new TEtude;
    etude->Id = IntOf(value[ETUDE_ID]);
    etude->ELEVE_ID = IntOf(value[ELEVE_ID]);
    etude->CLASSE_CODE = StrOf(value[CLASSE_CODE]);
    etude->GRILLE_CODE = StrOf(value[GRILLE_CODE]);
    etude->DATE_INSCRIPTION = DateOf(value[DATE_INSCRIPTION]);
    etude->ANNEE = IntOf(value[ANNEE]);
    etude->SOUS_CLASSE = StrOf(value[SOUS_CLASSE]);
    etude->IMPLANTATION = StrOf(value[IMPLANTATION]);
    etude->CODE_RELIGION = StrOf(value[CODE_RELIGION]);
    etude->CODE_LANGUE = StrOf(value[CODE_LANGUE]);
    etude->CODE_LANGUE_2 = StrOf(value[CODE_LANGUE_2]);
    etude->CODE_LANGUE_3 = StrOf(value[CODE_LANGUE_3]);
    etude->CODE_INTEXT = StrOf(value[CODE_INTEXT]);
    etude->ANCIENNE_ECOLE = StrOf(value[ANCIENNE_ECOLE]);
    etude->DATE_SORTIE = DateOf(value[DATE_SORTIE]);
    etude->DATE_LIBRE = DateOf(value[DATE_LIBRE]);
    etude->TYPE_LIBRE = StrOf(value[TYPE_LIBRE]);
    // Only the low 8 bits are kept: a stored 300 reads as 44.
    etude->RESULTAT_SESSION1 = static_cast<std::uint8_t>(IntOf(value[RESULTAT_SESSION1]));
    etude->RESULTAT_SESSION2 = static_cast<std::uint8_t>(IntOf(value[RESULTAT_SESSION2]));
    etude->MENTION_BULLETIN = StrOf(value[MENTION_BULLETIN]);
    etude->DISPENSE_CG = StrOf(value[DISPENSE_CG]);
    etude->TYPE_RESULTAT = IntOf(value[TYPE_RESULTAT]);
    etude->RESTRICTIONS = StrOf(value[RESTRICTIONS]);
    etude->CONSEIL = StrOf(value[CONSEIL]);
    // NULL reads as -1, not as 0, keeping "no teacher" apart from a stored 0.
    etude->PROFID = value[PROFID].isNull() ? -1 : IntOf(value[PROFID]);
    etude->RESTRICTION_FORME = StrOf(value[RESTRICTION_FORME]);
    etude->RESTRICTION_SECTION = StrOf(value[RESTRICTION_SECTION]);
    etude->RESTRICTION_SUBDIVIS = StrOf(value[RESTRICTION_SUBDIVIS]);
    // The three are read together or not at all. If any is missing, a reused record keeps its
    // earlier values and a new one keeps its defaults.
    if (LANGUE_GEOGRAPHIE >= 0 && LANGUE_HISTOIRE >= 0 && SECTION_LANGUE >= 0) {
        etude->LANGUE_GEOGRAPHIE = StrOf(value[LANGUE_GEOGRAPHIE]);
        etude->LANGUE_HISTOIRE = StrOf(value[LANGUE_HISTOIRE]);
        etude->SECTION_LANGUE = StrOf(value[SECTION_LANGUE]);
    }
    return etude;
}

TBaseObject* TEtudesTemplate::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // The positions serve every row of one statement, whichever collection
    // reads it (a save reads back each stored row): found again for the next.
    thread_local TColumnsOfReader<TEtudeColumns> columns;
    return columns.Of(row).Read(row.Snapshot().Values, static_cast<TEtude*>(record));
}

void TEtudesTemplate::WriteItem(int index, TRowWriter& row)
{
    // The same writer serves the rows of a collection and WriteEtude's lone records.
    WriteEtude(*GetItem(index), row);
}

void TEtudesTemplate::WriteEtude(const TEtude& etude, TRowWriter& row)
{
    // ELEVE_ID and ANNEE go in as plain ints, and the three language columns are always written,
    // even though Read takes them only when present.
    row.Set(QStringLiteral("ELEVE_ID"), etude.ELEVE_ID);
    row.Set(QStringLiteral("CLASSE_CODE"), SetFieldStrOrNull(etude.CLASSE_CODE));
    row.Set(QStringLiteral("GRILLE_CODE"), SetFieldStrOrNull(etude.GRILLE_CODE));
    row.Set(QStringLiteral("DATE_INSCRIPTION"), dateOrNull(etude.DATE_INSCRIPTION));
    row.Set(QStringLiteral("SOUS_CLASSE"), SetFieldStrOrNull(etude.SOUS_CLASSE));
    row.Set(QStringLiteral("IMPLANTATION"), SetFieldStrOrNull(etude.IMPLANTATION));
    row.Set(QStringLiteral("CODE_RELIGION"), SetFieldStrOrNull(etude.CODE_RELIGION));
    row.Set(QStringLiteral("CODE_LANGUE"), SetFieldStrOrNull(etude.CODE_LANGUE));
    row.Set(QStringLiteral("CODE_LANGUE_2"), SetFieldStrOrNull(etude.CODE_LANGUE_2));
    row.Set(QStringLiteral("CODE_LANGUE_3"), SetFieldStrOrNull(etude.CODE_LANGUE_3));
    row.Set(QStringLiteral("CODE_INTEXT"), SetFieldStrOrNull(etude.CODE_INTEXT));
    row.Set(QStringLiteral("ANCIENNE_ECOLE"), SetFieldStrOrNull(etude.ANCIENNE_ECOLE));
    row.Set(QStringLiteral("DATE_SORTIE"), dateOrNull(etude.DATE_SORTIE));
    row.Set(QStringLiteral("DATE_LIBRE"), dateOrNull(etude.DATE_LIBRE));
    row.Set(QStringLiteral("TYPE_LIBRE"), SetFieldStrOrNull(etude.TYPE_LIBRE));
    row.Set(QStringLiteral("RESULTAT_SESSION1"), SetFieldInt(etude.RESULTAT_SESSION1));
    row.Set(QStringLiteral("RESULTAT_SESSION2"), SetFieldInt(etude.RESULTAT_SESSION2));
    row.Set(QStringLiteral("MENTION_BULLETIN"), SetFieldStrOrNull(etude.MENTION_BULLETIN));
    row.Set(QStringLiteral("DISPENSE_CG"), SetFieldStrOrNull(etude.DISPENSE_CG));
    row.Set(QStringLiteral("TYPE_RESULTAT"), SetFieldInt(etude.TYPE_RESULTAT));
    row.Set(QStringLiteral("RESTRICTIONS"), SetFieldStrOrNull(etude.RESTRICTIONS));
    row.Set(QStringLiteral("RESTRICTION_FORME"), SetFieldStrOrNull(etude.RESTRICTION_FORME));
    row.Set(QStringLiteral("RESTRICTION_SECTION"), SetFieldStrOrNull(etude.RESTRICTION_SECTION));
    row.Set(QStringLiteral("RESTRICTION_SUBDIVIS"), SetFieldStrOrNull(etude.RESTRICTION_SUBDIVIS));
    row.Set(QStringLiteral("CONSEIL"), SetFieldStrOrNull(etude.CONSEIL));
    row.Set(QStringLiteral("ANNEE"), etude.ANNEE);
    row.Set(QStringLiteral("PROFID"), profOrNull(etude.PROFID));
    row.Set(QStringLiteral("LANGUE_GEOGRAPHIE"), SetFieldStrOrNull(etude.LANGUE_GEOGRAPHIE));
    row.Set(QStringLiteral("LANGUE_HISTOIRE"), SetFieldStrOrNull(etude.LANGUE_HISTOIRE));
    row.Set(QStringLiteral("SECTION_LANGUE"), SetFieldStrOrNull(etude.SECTION_LANGUE));
}

TEtudesSingle::TEtudesSingle(TDataModule1& dataModule, int etudeId, int eleveId)
    : TEtudesTemplate(dataModule, eleveId)
    , FEtudeId(etudeId)
{
    Load();
    RebuildOnRefresh = true;
}

TEtudesSingle::TEtudesSingle(TDataModule1& dataModule, TEtude* etude)
    : TEtudesTemplate(dataModule, etude->ELEVE_ID)
    , FEtudeId(etude->Id)
{
    // LoadFrom for one record, without a list made for it.
    BuildQuery();
    AppendLoaded(etude);
    RebuildOnRefresh = true;
}

TEtudesSingle::TEtudesSingle(TDataModule1& dataModule, int eleveId, NoRecord)
    : TEtudesTemplate(dataModule, eleveId)
    , FEtudeId(0)
{
    // Starts empty with FEtudeId 0. Once a record is added and saved, BeforeRequery takes its id.
    LoadFrom(QList<TEtude*>{});
    RebuildOnRefresh = true;
}

std::unique_ptr<TEtudesSingle> TEtudesSingle::WithoutRecord(TDataModule1& dataModule, int eleveId)
{
    // The NoRecord tag picks the constructor that reads nothing.
    return std::unique_ptr<TEtudesSingle>(new TEtudesSingle(dataModule, eleveId, NoRecord{}));
}

void TEtudesSingle::BuildQuery()
{
    setCommonKeys();
    // One row at most, by key; SelectValues captures FEtudeId as it stands when this runs.
    SelectSQL = QStringLiteral("SELECT * FROM ETUDES WHERE ETUDE_ID = ?");
    SelectValues = {FEtudeId};
}

void TEtudesSingle::BeforeRequery()
{
    // A record inserted as new has its id once saved: follow it.
    if (Total() > 0)
        FEtudeId = GetItem(0)->Id;
}

TEtudesAll::TEtudesAll(TDataModule1& dataModule, int eleveId)
    : TEtudesTemplate(dataModule, eleveId)
{
    Load();
}

void TEtudesAll::BuildQuery()
{
    setCommonKeys();
    // A filter rather than a full statement: every record of this pupil, whatever the year.
    Filter = QStringLiteral("ELEVE_ID = ?");
    FilterValues = {FEleveId};
}

TMetaEtudes::TMetaEtudes(TDataModule1& dataModule)
    : TEtudesTemplate(dataModule, 0)
{
    Load();
}

void TMetaEtudes::BuildQuery()
{
    // No filter: every row of ETUDES, for all pupils.
    setCommonKeys();
}
