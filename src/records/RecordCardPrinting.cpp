/*
 * Prints the documents offered by the pupil record card. FillDocuments builds the title list: in
 * German mode the religion count and the attendance certificate come first, and the letter
 * templates of the pupils' module follow, with their document ids kept in FLetterIds. Print maps
 * the reply's ReportIndex back onto that list. Indexes 0 and 1 in German mode go to the two
 * reports, and any other index, minus the two German entries, selects a letter. The count fills
 * name/value pairs of a report tree, the certificates are merged one record per pupil in a batch,
 * and the letters go through a preview merged with absences and are logged afterwards.
 */
#include "records/RecordCardPrinting.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/ItemList.h"
#include "core/PrintProtocol.h"
#include "core/SchoolYear.h"
#include "documents/Form2.h"
#include "documents/FrmApercu.h"
#include "documents/LetterLog.h"
#include "documents/LetterTemplate.h"
#include "documents/NameValues.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/TypesLibrarie.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>

#include <array>

namespace {

// The pupils' module of the letter templates (index into ModulesDocument).
constexpr int ElevesModule = 3;
// The coded-list family of the teaching types.
constexpr int TypesEnseignementFamily = 7;
// The German reports ahead of the letters in German mode.
constexpr int GermanReports = 2;

// The message shown when the reply names no pupil, for certificates and letters alike.
const QString NothingToPrint = QStringLiteral("Aucune information à imprimer");

// The course suffixes in the order of TComptageReligions, the total last.
const std::array<QString, 8> Courses
    = {QStringLiteral("Moral"), QStringLiteral("Cath"), QStringLiteral("Prot"), QStringLiteral("Orth"),
        QStringLiteral("Angl"), QStringLiteral("Isla"), QStringLiteral("Juda"), QStringLiteral("TOT")};

// One line of the count: the prefix of its report variables and the type passed to CountReligions
// for it.
struct CountRow {
    const char* prefix;
    int type;
};

// The level passed to CountReligions for all its rows; 0 for the last entry.
struct CountLevel {
    int level;
    QList<CountRow> rows;
};

// The rows of the count, level by level, in the order the report adds them;
// the last entry is the pupils of no level ("EAS"), without a level total.
const QList<CountLevel>& CountLevels()
{
    static const QList<CountLevel> levels = {
        {1, {{"1GA", 6}, {"1BU", 2}}},
        {2, {{"2GA", 6}, {"2BU", 2}}},
        {3, {{"3AU", 1}, {"3TB", 3}, {"3BU", 2}, {"3TU", 10}}},
        {4, {{"4AU", 1}, {"4TB", 3}, {"4BU", 2}, {"4TU", 10}}},
        {5, {{"5AU", 1}, {"5TB", 3}, {"5BU", 2}, {"5TU", 10}}},
        {6, {{"6AU", 1}, {"6TB", 3}, {"6BU", 2}, {"6TU", 10}}},
        {7, {{"7BU", 2}}},
        {0, {{"EAS", 0}}},
    };
    return levels;
}

using Counts = std::array<int, 8>;

// Adds one variable per course, each holding the count at the same position. The prefix "1GA"
// gives "1GAMoral", "1GACath", … "1GATOT".
void AddCounts(TNameValues& values, const QString& prefix, const Counts& counts)
{
    for (std::size_t i = 0; i < Courses.size(); ++i)
        values.Add(prefix + Courses.at(i), QString::number(counts.at(i)));
}

// Reads a template from the Qt resources under :/reports/. A missing resource gives an empty
// array, which is passed on to the report as is.
QByteArray ReadTemplate(const QString& name)
{
    QFile file(QStringLiteral(":/reports/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A linear search by Id. The result is null when no document has that id.
const TDocument* FindDocument(const TDocuments& documents, int id)
{
    for (int i = 0; i < documents.Total(); ++i) {
        if (documents.GetItem(i)->Id == id)
            return documents.GetItem(i);
    }
    return nullptr;
}

}  // namespace

const QString TRecordCardPrinting::ReligionCountTitle = QStringLiteral("Schülerzahlen philosophische fächer");
const QString TRecordCardPrinting::AttestationTitle = QStringLiteral("Schulbesuchsbescheinigung");

// The named pupils come first, then the pupils of each listed class in class order. A null class
// is skipped. No pupil is dropped for appearing twice, and a reply with neither list gives an
// empty list.
QList<TEleve*> PupilsToPrint(const TPrintReply& reply)
{
    QList<TEleve*> eleves;
    if (reply.Eleves)
        eleves = *reply.Eleves;
    if (reply.Classes) {
        for (const TClasse* classe : *reply.Classes) {
            for (int i = 0; classe && i < classe->EleveCount(); ++i)
                eleves.append(classe->GetEleve(i));
        }
    }
    return eleves;
}

// The level totals add up that level's rows course by course. For example, "3TOTCath" is the sum
// of the Cath counts of 3AU, 3TB, 3BU and 3TU. TOTGen also adds level 7 and the EAS row, which
// have no total of their own.
void FillReligionCount(TEcole& ecole, TNameValues& values)
{
    Counts total{};
    for (const CountLevel& level : CountLevels()) {
        Counts levelTotal{};
        for (const CountRow& row : level.rows) {
            TComptageReligions counts;
            ecole.CountReligions(level.level, row.type, counts);
            AddCounts(values, QString::fromLatin1(row.prefix), counts.Counts);
            for (std::size_t i = 0; i < counts.Counts.size(); ++i) {
                levelTotal[i] += counts.Counts.at(i);
                total[i] += counts.Counts.at(i);
            }
        }
        // Level 7 and the pupils of no level have no total of their own.
        if (level.level >= 1 && level.level <= 6)
            AddCounts(values, QString::number(level.level) + QStringLiteral("TOT"), levelTotal);
    }
    AddCounts(values, QStringLiteral("TOTGen"), total);
}

// The pupil must have an Etude, since it is read without a check. A pupil without a class or
// school gets empty texts for the values that depend on them.
void FillAttestation(TEleve& eleve, TNameValues& record, TDateTime today, int currentYear)
{
    const TClasse* classe = eleve.Classe();
    const TEcole* ecole = eleve.Owner();
    const TEtude* etude = eleve.Etude();
    const int year = ecole ? ecole->Year() : 0;

    record.Add(QStringLiteral("NOMELEVE"), eleve.NOM);
    record.Add(QStringLiteral("PRENOMELEVE"), eleve.PRENOM);
    record.Add(QStringLiteral("DATENAISSANCEELEVE"), DateToStrOrEmpty(eleve.DATE_NAISSANCE));
    record.Add(QStringLiteral("LIEUNAISSANCEELEVE"), eleve.LieuNaissanceText());
    const int type = classe ? classe->TypeEnseignement() : 0;
    record.Add(QStringLiteral("NOMTYPEENSEIGNEMENT"),
        GlobalParams.TypesLibrarie ? GlobalParams.TypesLibrarie->LabelOfOrder(TypesEnseignementFamily, type)
                                   : QString());
    record.Add(QStringLiteral("TYPEENSEIGNEMENT"), QString::number(type));
    record.Add(QStringLiteral("NIVEAU"), classe ? QString::number(classe->Niveau()) : QString());
    record.Add(QStringLiteral("OPTION"), eleve.Grille() ? eleve.Grille()->Description() : QString());
    record.Add(QStringLiteral("SECTION"), classe ? classe->LibelleTypeDE() : QString());
    record.Add(QStringLiteral("NomNiveau"), classe ? classe->LibelleAnneeDE() : QString());
    record.Add(QStringLiteral("NOMDIR"), GlobalParams.NomDirecteur);
    record.Add(QStringLiteral("PRENOMDIR"), GlobalParams.PrenomDirecteur);
    record.Add(QStringLiteral("ANNEESCOLAIRE"), year ? SchoolYearLabel(year) : QString());

    // The last day attended: the day he left; the end of a past year; none
    // while the year runs (the certificate then says today).
    QString sortie;
    // Example: for displayed year 2011 with currentYear 2012 and no leaving date, the certificate
    // gives the end of the 2011 school year.
    if (etude->DATE_SORTIE > 0)
        sortie = DateToStrOrEmpty(etude->DATE_SORTIE);
    else if (ecole && year < currentYear)
        sortie = DateToStrOrEmpty(ecole->SchoolYearEnd());
    record.Add(QStringLiteral("DateSortie"), sortie);

    // Pupils enrolled from 1 October on attend from that day.
    if (year) {
        // Example: in year 2011, an enrolment on 15 October 2011 gives a start on 1 October 2011;
        // one on 5 September gives 1 September.
        const bool late = etude->DATE_INSCRIPTION >= EncodeDate(year, 10, 1);
        record.Add(QStringLiteral("DATEDEBUTANNEE"), EncodeDateToStr(1, late ? 10 : 9, year));
    } else {
        record.Add(QStringLiteral("DATEDEBUTANNEE"), QString());
    }
    record.Add(QStringLiteral("CLASSE"), classe ? classe->Key : QString());
    record.Add(QStringLiteral("NOMECOLE"), GlobalParams.NomEcole);
    record.Add(QStringLiteral("ADRESSEECOLE"), GlobalParams.AdresseEcole);
    record.Add(QStringLiteral("CPECOLE"), GlobalParams.CPEcole);
    record.Add(QStringLiteral("LOCALITEECOLE"), GlobalParams.LocaliteEcole);
    record.Add(QStringLiteral("DateJour"), DateToStrOrEmpty(today));
}

TRecordCardPrinting::TRecordCardPrinting(QWidget* owner)
    : FOwner(owner)
{
}

// Clearing first keeps a second call from appending the same titles again. FGerman is kept so that
// Print reads indexes against the same list the page offered.
void TRecordCardPrinting::FillDocuments(bool german)
{
    Clear();
    FGerman = german;
    if (german)
        FTitles = {ReligionCountTitle, AttestationTitle};
    if (GlobalParams.Documents)
        GlobalParams.Documents->AppendTitles(ElevesModule, FTitles, FLetterIds);
}

void TRecordCardPrinting::Clear()
{
    FTitles.clear();
    FLetterIds.clear();
}

void TRecordCardPrinting::Print(const TPrintReply& reply)
{
    // Example: in German mode, ReportIndex 3 prints letter 1; without German mode, ReportIndex 3
    // prints letter 3. The religion count needs no pupils, so they are not collected for it.
    if (FGerman && reply.ReportIndex == 0) {
        PrintReligionCount();
        return;
    }
    const QList<TEleve*> eleves = PupilsToPrint(reply);
    if (FGerman && reply.ReportIndex == 1)
        PrintAttestations(eleves);
    else
        PrintLetter(reply.ReportIndex - (FGerman ? GermanReports : 0), eleves);
}

void TRecordCardPrinting::PrintReligionCount()
{
    // With no school open, nothing is printed and nothing is said.
    if (!CurrentEcole)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out of the method.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TReportTree tree;
    FillReligionCount(*CurrentEcole, tree.AddRoot(QStringLiteral("Main")).Values);

    // A single root "Main" holds all the counts, and the school's details are set as report
    // variables.
    TRapport rapport(
        ReligionCountTitle, 1, std::move(tree), ReadTemplate(QStringLiteral("ComptageReligion.xml")), FOwner);
    rapport.SetVariable(QStringLiteral("ECOLENOM"), GlobalParams.NomEcole);
    rapport.SetVariable(QStringLiteral("ECOLEADRESSE"), GlobalParams.AdresseEcole);
    rapport.SetVariable(QStringLiteral("ECOLECP"), GlobalParams.CPEcole);
    rapport.SetVariable(QStringLiteral("ECOLELOCALITE"), GlobalParams.LocaliteEcole);
    rapport.SetVariable(QStringLiteral("ECOLETELEPHONE"), GlobalParams.TelEcole);
    rapport.SetVariable(QStringLiteral("ECOLEFAX"), GlobalParams.FaxEcole);
    rapport.SetVariable(QStringLiteral("ECOLEEMAIL"), GlobalParams.MailEcole);
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), CurrentEcole->SchoolYearLabel());
    rapport.Logo = GlobalParams.Logo;
    rapport.Author = GlobalParams.NomEcole;
    rapport.ShowReport();
}

void TRecordCardPrinting::PrintAttestations(const QList<TEleve*>& eleves)
{
    if (eleves.isEmpty()) {
        ShowInformation(NothingToPrint);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QByteArray layout = ReadTemplate(QStringLiteral("AttestationFrequentation.xml"));
    // Today is read once, so every certificate in the batch carries the same day.
    const TDateTime today = CurrentClock().Today();
    TForm2 batch(FOwner);
    batch.Author = GlobalParams.NomEcole;
    batch.InitBatch();
    // There is one record per pupil, in list order, each with the same layout and logo.
    for (TEleve* eleve : eleves) {
        TNameValues& record = batch.AddRecord(QStringLiteral("Attestation"), GlobalParams.Logo, layout);
        // GlobalParams.AnneeScolaire decides whether the displayed year is a past one, and so
        // whether the year's end stands as the leaving day.
        FillAttestation(*eleve, record, today, GlobalParams.AnneeScolaire);
    }
    batch.ShowBatch();
}

// The letter is merged with the absences from the start of the displayed
// school year to today, whatever dates the reply carries: the request asks
// for none.
void TRecordCardPrinting::PrintLetter(int letterIndex, const QList<TEleve*>& eleves)
{
    // An index outside the letter list, or no documents or school, ends the print without a
    // message.
    if (letterIndex < 0 || letterIndex >= FLetterIds.size() || !GlobalParams.Documents || !CurrentEcole)
        return;
    const TDocument* document = FindDocument(*GlobalParams.Documents, FLetterIds.at(letterIndex));
    if (!document)
        return;  // deleted since the titles were listed
    if (eleves.isEmpty()) {
        ShowInformation(NothingToPrint);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TFrmApercu apercu(FOwner);
    // The preview's own message says when the template is not a letter.
    if (!apercu.PreviewMergeAbsences(TLetterTemplate::FromDocument(*document), eleves,
            CurrentEcole->SchoolYearStart(), CurrentClock().Today()))
        return;
    apercu.ShowModal();
    // The letter is logged only after the preview closes, with whether it was printed.
    LogPrintedLetter(*document, apercu.Printed(), eleves);
}
