/*
 * Builds the deliberation minutes and certificates from the stored certificate decisions of the
 * school year. Each document number maps to a template in the program's resources and, for a
 * certificates document, to a certificate type. The stored results of that type are read once with
 * ReadDiplomesCertificat and looked up per pupil by id, class code and grid code. For minutes,
 * each part from PartiesProtokoll becomes a tree of result sections, grids and pupils, printed
 * when it holds a pupil. For certificates, each pupil admitted in the printed session gets one
 * batch record.
 */
#include "deliberation/CertificatPrinting.h"

#include "core/DateText.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "documents/Form2.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/TypesLibrarie.h"

#include <QApplication>
#include <QFile>

#include <array>

namespace {

// One row of the Documents table: the document number, its template's resource name and, for a
// certificates document, its certificate type; the type is 0 for minutes.
struct TDocumentCertificat {
    int Document;
    const char16_t* Template;
    int TypeCertificat;  // of a certificates document
};

// Minutes (even numbers) and certificates (odd numbers) of each type.
constexpr std::array<TDocumentCertificat, 14> Documents{{
    {22, u"ProtokollCESI", 0},
    {23, u"Certificats", 1},
    {24, u"ProtokollCESS", 0},
    {25, u"Certificats", 2},
    {26, u"ProtokollCE", 0},
    {27, u"Certificats", 3},
    {28, u"ProtokollCQ", 0},
    {29, u"Certificats", 4},
    {30, u"ProtokollCEB", 0},
    {31, u"Certificats", 6},
    {32, u"ProtokollCG", 0},
    {33, u"Certificats", 5},
    {34, u"Protokoll2P", 0},
    {35, u"Certificats", 7},
}};

const TDocumentCertificat* FindDocument(int document)
{
    // Linear search over the 14 entries. It returns null for a number not in the table, which
    // callers turn into an empty name, type 0 or an exception.
    for (const TDocumentCertificat& entry : Documents) {
        if (entry.Document == document)
            return &entry;
    }
    return nullptr;
}

QString YearLabel(int year)
{
    // For school year Y the label reads "Y - Y+1".
    return QStringLiteral("%1 - %2").arg(year).arg(year + 1);
}

QString FinAnnee1(int year)
{
    // The closing date of the first session: 30 June of the year after the school year's start.
    // FinAnnee2 gives 15 September of that same year.
    return EncodeDateToStr(30, 6, year + 1);
}

QString FinAnnee2(int year)
{
    return EncodeDateToStr(15, 9, year + 1);
}

QString TypeEnseignementLabel(int type)
{
    // Empty when no TypesLibrarie is loaded.
    return GlobalParams.TypesLibrarie ? GlobalParams.TypesLibrarie->LabelOfOrder(7, type) : QString();
}

const TResultatsCertificat* FindResultats(const TDiplomesCertificat& diplomes, TEleve* eleve)
{
    // Needs a pupil with a study. Answers null when the stored results have no entry for that
    // pupil, class code and grid code, and the callers then skip the pupil.
    const TEtude* etude = eleve->Etude();
    const auto found = diplomes.constFind(DiplomeKey(eleve->Id, etude->CLASSE_CODE, etude->GRILLE_CODE));
    return found == diplomes.cend() ? nullptr : &found.value();
}

// The section a result goes under: 0 for none.
int SectionOf(int result, int session)
{
    switch (result) {
    case 1:
        return 1;
    case 3:
        // Result 3 has a section only in the first session's minutes. In the second session it is
        // left out, like every result other than 1, 3 and 4.
        return session == 1 ? 2 : 0;
    case 4:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

QString CertificatTemplateName(int document)
{
    const TDocumentCertificat* entry = FindDocument(document);
    // Empty for a document number that is not in Documents.
    return entry ? QString::fromUtf16(entry->Template) : QString();
}

QByteArray CertificatTemplate(int document)
{
    const QString name = CertificatTemplateName(document);
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    // The empty-name check comes first, so an unknown document raises before any open is tried.
    // Several certificate documents share Certificats.xml.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EOrvoError(QStringLiteral("Le modèle du document %1 est introuvable.").arg(document));
    return file.readAll();
}

int CertificatTypeOfDocument(int document)
{
    const TDocumentCertificat* entry = FindDocument(document);
    // 0 for a minutes document and for an unknown number, which PrintCertificats reads as nothing
    // to print.
    return entry ? entry->TypeCertificat : 0;
}

QList<TPartieProtokoll> PartiesProtokoll(int document)
{
    // Each pair selects the classes of one part, as ProtokollTree filters them on TypeEnseignement
    // and Niveau. Certificate documents and unknown numbers have no parts, so PrintProtokoll
    // answers false for them.
    switch (document) {
    case 22:
    case 24:
    case 26:
    case 32:
    case 34:
        return {{2, 0}, {1, 0}, {3, 0}, {10, 0}};
    case 28:
        return {{2, 6}, {2, 7}, {3, 6}};
    case 30:
        return {{2, 0}, {6, 0}, {1, 0}};
    default:
        return {};
    }
}

TReportTree ProtokollTree(const TEcole& ecole, const QList<TClasse*>& classes,
    const TDiplomesCertificat& diplomes, int session, const TPartieProtokoll& partie)
{
    // The grids of the part's pupils, each once, in order of appearance.
    QList<TGrilleClasse*> grilles;
    for (TClasse* classe : classes) {
        // A Niveau of 0 takes the classes of every level of the part's teaching type.
        if (classe->TypeEnseignement() != partie.TypeEnseignement
            || (partie.Niveau != 0 && classe->Niveau() != partie.Niveau))
            continue;
        for (int i = 0; i < classe->EleveCount(); ++i) {
            const TEtude* etude = classe->GetEleve(i)->Etude();
            // A pupil whose study names no grid known to the school adds nothing.
            TGrilleClasse* grille = ecole.FindGrille(etude->CLASSE_CODE, etude->GRILLE_CODE);
            if (grille && !grilles.contains(grille))
                grilles.append(grille);
        }
    }

    TReportTree tree;
    // Indexed by the section number from SectionOf, with slot 0 unused. Slot 2 is set only in
    // session 1, and SectionOf answers 2 only then, so no null slot is reached below.
    std::array<TReportNode*, 4> sections{};
    const auto addSection = [&](int section, const QString& text, int result) {
        TReportNode& node = tree.AddRoot(text);
        // TypeResultat holds the result code the section stands for (1, 3 or 4), not the section
        // number.
        node.Values.Add(QStringLiteral("TypeResultat"), QString::number(result));
        sections[static_cast<std::size_t>(section)] = &node;
    };
    addSection(1, QStringLiteral("1. Admis"), 1);
    if (session == 1)
        addSection(2, QStringLiteral("2. Ajourne"), 3);
    addSection(3, QStringLiteral("3. Refuse"), 4);

    for (TGrilleClasse* grille : std::as_const(grilles)) {
        const QString description = grille->Description();
        // For the current grid, its node under each section. A node is made only when the first
        // pupil lands there, so no section holds an empty grid.
        std::array<TReportNode*, 4> nodes{};
        for (int i = 0; i < grille->EleveCount(); ++i) {
            TEleve* eleve = grille->GetEleve(i);
            // Pupils who left, and pupils without stored results, are not listed.
            if (eleve->IsSorti())
                continue;
            const TResultatsCertificat* resultats = FindResultats(diplomes, eleve);
            if (!resultats)
                continue;
            int result = session == 2 ? resultats->Session2 : resultats->Session1;
            // In the first session's minutes, a pupil with no first decision but a second-session
            // result counts as adjourned. For example, Session1 0 and Session2 1 give result 3 and
            // section 2.
            if (session == 1 && result == 0 && resultats->Session2 != 0)
                result = 3;
            const int section = SectionOf(result, session);
            if (section == 0)
                continue;
            TReportNode*& node = nodes[static_cast<std::size_t>(section)];
            if (!node) {
                node = &sections[static_cast<std::size_t>(section)]->AddChild(description);
                node->Values.Add(QStringLiteral("Option"), description);
            }
            TReportNode& row = node->AddChild(eleve->NomPrenom());
            row.Values.Add(QStringLiteral("NomEleve"), eleve->NOM);
            row.Values.Add(QStringLiteral("PrenomEleve"), eleve->PRENOM);
            row.Values.Add(QStringLiteral("LieuNaissanceEleve"), eleve->LieuNaissanceText());
            row.Values.Add(QStringLiteral("DateNaissanceEleve"), DateToStrOrEmpty(eleve->DATE_NAISSANCE));
        }
    }
    return tree;
}

int CountNodes(const TReportTree& tree)
{
    int count = 0;
    // A std::function lets the lambda call itself. Roots, grid nodes and pupil rows are counted
    // alike, at every depth.
    const std::function<void(const TReportNode&)> visit = [&](const TReportNode& node) {
        ++count;
        for (const TReportNode& child : node.Children())
            visit(child);
    };
    for (const TReportNode& root : tree.Roots())
        visit(root);
    return count;
}

void SetProtokollVariables(
    TRapport& rapport, const TEcole& ecole, int session, const TPartieProtokoll& partie)
{
    // School details come from GlobalParams, and the years come from ecole.Year().
    const int year = ecole.Year();
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport.SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
    rapport.SetVariable(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
    rapport.SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), YearLabel(year));
    // AnneeScolaire2 is only the calendar year in which the school year ends.
    rapport.SetVariable(QStringLiteral("AnneeScolaire2"), QString::number(year + 1));
    rapport.SetVariable(QStringLiteral("NomSession"),
        session == 2 ? QStringLiteral("Zweite Sitzung") : QStringLiteral("Erste Sitzung"));
    rapport.SetVariable(
        QStringLiteral("NomTypeEnseignement"), TypeEnseignementLabel(partie.TypeEnseignement));
    rapport.SetVariable(QStringLiteral("Niveau"), QString::number(partie.Niveau));
    rapport.SetVariable(QStringLiteral("Session"), QString::number(session));
    rapport.SetVariable(QStringLiteral("DATEFINANNEE1"), FinAnnee1(year));
    rapport.SetVariable(QStringLiteral("DATEFINANNEE2"), FinAnnee2(year));
}

int AddCertificats(TForm2& batch, const QList<TEleve*>& eleves, const TDiplomesCertificat& diplomes,
    int typeCertificat, int session, const QByteArray& layout)
{
    int count = 0;
    // A record is made only for a pupil whose decision in the printed session is 1. The function
    // answers the number of records added.
    for (TEleve* eleve : eleves) {
        const TResultatsCertificat* resultats = FindResultats(diplomes, eleve);
        if (!resultats || (session == 2 ? resultats->Session2 : resultats->Session1) != 1)
            continue;
        const TEtude* etude = eleve->Etude();
        const TClasse* classe = eleve->Classe();
        const TGrilleClasse* grille = eleve->Grille();
        // The school year of the pupil's owner when there is one, else the study's own year.
        const int year = eleve->Owner() ? eleve->Owner()->Year() : etude->ANNEE;
        TNameValues& record = batch.AddRecord(QStringLiteral("Attestation"), GlobalParams.Logo, layout);
        const auto add
            = [&](const char* name, const QString& value) { record.Add(QString::fromLatin1(name), value); };
        add("TYPECERTIFICAT", QString::number(typeCertificat));
        add("NOMELEVE", eleve->NOM);
        add("PRENOMELEVE", eleve->PRENOM);
        add("DATENAISSANCEELEVE", DateToStrOrEmpty(eleve->DATE_NAISSANCE));
        add("LIEUNAISSANCEELEVE", eleve->LieuNaissanceText());
        add("NOMTYPEENSEIGNEMENT", classe ? TypeEnseignementLabel(classe->TypeEnseignement()) : QString());
        add("TYPEENSEIGNEMENT", classe ? QString::number(classe->TypeEnseignement()) : QString());
        add("NIVEAU", classe ? QString::number(classe->Niveau()) : QString());
        add("OPTION", grille ? grille->Description() : QString());
        add("SECTION", classe ? classe->LibelleTypeDE() : QString());
        add("NomNiveau", classe ? classe->LibelleAnneeDE() : QString());
        add("NOMDIR", GlobalParams.NomDirecteur);
        add("PRENOMDIR", GlobalParams.PrenomDirecteur);
        add("ANNEESCOLAIRE", YearLabel(year));
        // Without a class, the study's class code stands alone. With one, the class code and
        // subclass are joined.
        add("CLASSE", classe ? classe->CLASSE_CODE + classe->SOUS_CLASSE : etude->CLASSE_CODE);
        add("DECISIONA", etude->MENTION_BULLETIN);
        add("DECISIONB", etude->RESTRICTIONS);
        add("DECISIONBSECTION", etude->RESTRICTION_SECTION);
        add("DECISIONBSUBDIVISION", etude->RESTRICTION_SUBDIVIS);
        add("CONSEIL", etude->CONSEIL);
        // The record's contract: the first session's decision, whichever
        // session is printed (SESSION tells it).
        add("TYPERESULTAT", QString::number(etude->RESULTAT_SESSION1));
        add("DATEFINANNEE1", FinAnnee1(year));
        add("DATEFINANNEE2", FinAnnee2(year));
        add("NOMECOLE", GlobalParams.NomEcole);
        add("ADRESSEECOLE", GlobalParams.AdresseEcole);
        add("CPECOLE", GlobalParams.CPEcole);
        add("LOCALITEECOLE", GlobalParams.LocaliteEcole);
        add("SESSION", QString::number(session));
        ++count;
    }
    return count;
}

bool PrintProtokoll(TEcole& ecole, const QList<TClasse*>& classes, int document, int typeCertificat,
    int session, QWidget* owner)
{
    const QList<TPartieProtokoll> parties = PartiesProtokoll(document);
    // No parts for this document: nothing is read or shown.
    if (parties.isEmpty())
        return false;
    // The template is read before any part is built, so a missing resource raises before anything
    // is shown.
    const QByteArray layout = CertificatTemplate(document);
    // What is stored now, read once for every part.
    const TDiplomesCertificat diplomes
        = ReadDiplomesCertificat(ecole.DataModule(), ecole.Year(), typeCertificat);
    // The rapports vector owns every report until this function returns, which is after
    // ShowReports. The shown list passes the same objects as plain pointers.
    std::vector<std::unique_ptr<TRapport>> rapports;
    QList<TRapport*> shown;
    for (qsizetype i = 0; i < parties.size(); ++i) {
        TReportTree tree = ProtokollTree(ecole, classes, diplomes, session, parties.at(i));
        // A tree holds 2 section roots, or 3 in session 1, and a grid node only when a pupil is
        // under it. So 3 nodes or fewer means no pupil. For example, session 2 with one admitted
        // pupil gives 2 + 1 + 1 = 4 nodes and is printed.
        if (CountNodes(tree) <= 3)
            continue;
        // i + 1 numbers each report by its part's position, leaving gaps where parts were skipped.
        auto rapport = std::make_unique<TRapport>(
            QStringLiteral("Décision de délibération"), int(i + 1), std::move(tree), layout, owner);
        SetProtokollVariables(*rapport, ecole, session, parties.at(i));
        shown.append(rapport.get());
        rapports.push_back(std::move(rapport));
    }
    if (shown.isEmpty())
        return false;
    ShowReports(shown, owner);
    return true;
}

bool PrintCertificats(TEcole& ecole, const QList<TEleve*>& eleves, int document, int session, QWidget* owner)
{
    const int type = CertificatTypeOfDocument(document);
    // A minutes document or an unknown number has no certificate type.
    if (type == 0)
        return false;
    const QByteArray layout = CertificatTemplate(document);
    const TDiplomesCertificat diplomes = ReadDiplomesCertificat(ecole.DataModule(), ecole.Year(), type);
    TForm2 batch(owner);
    // InitBatch comes before any record is added, and ShowBatch comes only after all of them.
    batch.InitBatch();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even when building the records raises.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        AddCertificats(batch, eleves, diplomes, type, session, layout);
    }
    // No pupil was admitted in that session: nothing is shown and the function answers false.
    if (batch.RecordCount() == 0)
        return false;
    batch.ShowBatch();
    return true;
}

QString RienAImprimer()
{
    // The message telling the user that there is nothing to print.
    return QStringLiteral("Il n'y a aucune information à imprimer !");
}
