#include "model/Etudes.h"

#include "core/FieldValues.h"

namespace {
// A date after the start of the calendar, with its time; anything else NULL.
QVariant dateOrNull(TDateTime value)
{
    return DateTimeToSql(value > 0 ? value : 0);
}

QVariant profOrNull(int profId)
{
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
    TableName = QStringLiteral("ETUDES");
    KeyField = QStringLiteral("ETUDE_ID");
    CounterName = QStringLiteral("ETUDES");
}

TEtude* TEtudesTemplate::Add(TEtude* etude)
{
    etude->ELEVE_ID = FEleveId;
    return static_cast<TEtude*>(AddOrTouch(etude));
}

TEtude* TEtudesTemplate::ReadEtude(const TRowReader& row, TEtude* into)
{
    // The language columns come with a later version of the schema; an
    // older database loads without them.
    const bool hasLangues = row.Has(QStringLiteral("LANGUE_GEOGRAPHIE"))
        && row.Has(QStringLiteral("LANGUE_HISTOIRE")) && row.Has(QStringLiteral("SECTION_LANGUE"));
    auto* etude = into ? into : new TEtude;
    etude->Id = row.Int(QStringLiteral("ETUDE_ID"));
    etude->ELEVE_ID = row.Int(QStringLiteral("ELEVE_ID"));
    etude->CLASSE_CODE = row.Str(QStringLiteral("CLASSE_CODE"));
    etude->GRILLE_CODE = row.Str(QStringLiteral("GRILLE_CODE"));
    etude->DATE_INSCRIPTION = row.Date(QStringLiteral("DATE_INSCRIPTION"));
    etude->ANNEE = row.Int(QStringLiteral("ANNEE"));
    etude->SOUS_CLASSE = row.Str(QStringLiteral("SOUS_CLASSE"));
    etude->IMPLANTATION = row.Str(QStringLiteral("IMPLANTATION"));
    etude->CODE_RELIGION = row.Str(QStringLiteral("CODE_RELIGION"));
    etude->CODE_LANGUE = row.Str(QStringLiteral("CODE_LANGUE"));
    etude->CODE_LANGUE_2 = row.Str(QStringLiteral("CODE_LANGUE_2"));
    etude->CODE_LANGUE_3 = row.Str(QStringLiteral("CODE_LANGUE_3"));
    etude->CODE_INTEXT = row.Str(QStringLiteral("CODE_INTEXT"));
    etude->ANCIENNE_ECOLE = row.Str(QStringLiteral("ANCIENNE_ECOLE"));
    etude->DATE_SORTIE = row.Date(QStringLiteral("DATE_SORTIE"));
    etude->DATE_LIBRE = row.Date(QStringLiteral("DATE_LIBRE"));
    etude->TYPE_LIBRE = row.Str(QStringLiteral("TYPE_LIBRE"));
    etude->RESULTAT_SESSION1 = static_cast<std::uint8_t>(row.Int(QStringLiteral("RESULTAT_SESSION1")));
    etude->RESULTAT_SESSION2 = static_cast<std::uint8_t>(row.Int(QStringLiteral("RESULTAT_SESSION2")));
    etude->MENTION_BULLETIN = row.Str(QStringLiteral("MENTION_BULLETIN"));
    etude->DISPENSE_CG = row.Str(QStringLiteral("DISPENSE_CG"));
    etude->TYPE_RESULTAT = row.Int(QStringLiteral("TYPE_RESULTAT"));
    etude->RESTRICTIONS = row.Str(QStringLiteral("RESTRICTIONS"));
    etude->CONSEIL = row.Str(QStringLiteral("CONSEIL"));
    etude->PROFID = row.IsNull(QStringLiteral("PROFID")) ? -1 : row.Int(QStringLiteral("PROFID"));
    etude->RESTRICTION_FORME = row.Str(QStringLiteral("RESTRICTION_FORME"));
    etude->RESTRICTION_SECTION = row.Str(QStringLiteral("RESTRICTION_SECTION"));
    etude->RESTRICTION_SUBDIVIS = row.Str(QStringLiteral("RESTRICTION_SUBDIVIS"));
    if (hasLangues) {
        etude->LANGUE_GEOGRAPHIE = row.Str(QStringLiteral("LANGUE_GEOGRAPHIE"));
        etude->LANGUE_HISTOIRE = row.Str(QStringLiteral("LANGUE_HISTOIRE"));
        etude->SECTION_LANGUE = row.Str(QStringLiteral("SECTION_LANGUE"));
    }
    return etude;
}

TBaseObject* TEtudesTemplate::ReadItem(const TRowReader& row, TBaseObject* record)
{
    return ReadEtude(row, static_cast<TEtude*>(record));
}

void TEtudesTemplate::WriteItem(int index, TRowWriter& row)
{
    WriteEtude(*GetItem(index), row);
}

void TEtudesTemplate::WriteEtude(const TEtude& etude, TRowWriter& row)
{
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
    LoadFrom(QList<TEtude*>{etude});
    RebuildOnRefresh = true;
}

TEtudesSingle::TEtudesSingle(TDataModule1& dataModule, int eleveId, NoRecord)
    : TEtudesTemplate(dataModule, eleveId)
    , FEtudeId(0)
{
    LoadFrom(QList<TEtude*>{});
    RebuildOnRefresh = true;
}

std::unique_ptr<TEtudesSingle> TEtudesSingle::WithoutRecord(TDataModule1& dataModule, int eleveId)
{
    return std::unique_ptr<TEtudesSingle>(new TEtudesSingle(dataModule, eleveId, NoRecord{}));
}

void TEtudesSingle::BuildQuery()
{
    setCommonKeys();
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
    setCommonKeys();
}
