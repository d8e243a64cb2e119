/*
 * Builds the council minutes for a list of classes as a sequence of report engines, two to four
 * per class: the class's teachers, its decisions sorted into result groups and, for each
 * certificate type 4 or 5 the diploma parameters say the class leads to, that certificate's
 * results. TPVBuilder reads each class's cards once through TDeliberationClasse and shares them
 * between the teacher list, the decision groups and the period remarks. TDiplomesLus loads the
 * year's diplomas on first need and keeps them across classes. Engines are numbered by their place
 * in the whole document, and its pupil count adds only pupils placed in a printed group, so the
 * caller can tell an empty result.
 */
#include "deliberation/DeliberationPV.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/GlobalParams.h"
#include "deliberation/DeliberationCards.h"
#include "documents/Rapport.h"
#include "model/Attestations.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Diplomes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/ParamDiplomes.h"
#include "model/Professeurs.h"

#include <QHash>

#include <array>
#include <optional>

namespace {

// A row group of the minutes: its heading and the result code pupils are matched against;
// GroupesPV and the builders walk the groups in the order of the tables below.
struct TGroupe {
    const char16_t* Nom;
    int Code;
};

// In the order the minutes print them.
constexpr std::array<TGroupe, 11> GroupesDecision = {{{u"réussi", 1}, {u"Admis 1c", 8}, {u"Admis 2c", 5},
    {u"Admis 2D", 9}, {u"Reussite 1D", 11}, {u"Oriente 1S", 6}, {u"Admis 3FS", 10}, {u"Oriente 2S", 7},
    {u"Restriction", 2}, {u"ajourne", 3}, {u"refuse", 4}}};
// The certificate minutes' groups; addCertificat drops the postponement (code 3) outside session
// 1.
constexpr std::array<TGroupe, 3> GroupesCertificat = {{{u"réussi", 1}, {u"ajourne", 3}, {u"refuse", 4}}};

// A group's pupils before the group is placed in its tree.
struct TGroupeRows {
    QString Nom;
    int Code = 0;
    TReportTree Eleves;  // the pupils as roots, moved under the group
};

// The heading of a table group as the QString the report nodes take.
QString NomGroupe(const TGroupe& groupe)
{
    return QString::fromUtf16(groupe.Nom);
}

// Places the kept groups under the class's root, numbered by "Position",
// an empty group with one empty row; answers the pupils placed.
int AddGroupes(TReportNode& root, const QList<TGroupeRows*>& groupes)
{
    // Only copied pupil rows count here; the filler row of an empty group does not, so a class
    // whose placed groups are all empty adds 0.
    int eleves = 0;
    int position = 0;
    for (TGroupeRows* groupe : groupes) {
        TReportNode& node = root.AddChild(groupe->Nom);
        node.Values.SetValue(QStringLiteral("TypeResultat"), QString::number(groupe->Code));
        // Position numbers only the groups actually placed: with kept codes {1, 3, 4} the refused
        // group gets Position 3, though it is eleventh in GroupesDecision.
        node.Values.SetValue(QStringLiteral("Position"), QString::number(++position));
        if (groupe->Eleves.IsEmpty()) {
            // An empty group still gets one blank child, so the group has a row to print under its
            // heading.
            node.AddChild();
            continue;
        }
        for (const TReportNode& eleve : groupe->Eleves.Roots()) {
            TReportNode& child = node.AddChild(eleve.Text);
            child.Values = eleve.Values;
            ++eleves;
        }
    }
    return eleves;
}

TReportNode& AddEleve(TGroupeRows& groupe, const TEleve* eleve)
{
    // The pupil becomes a root of the group's own tree, keyed by surname; AddGroupes later copies
    // its text and values under the group node.
    TReportNode& node = groupe.Eleves.AddRoot(eleve->NOM);
    node.Values.SetValue(QStringLiteral("Nom"), eleve->NOM);
    node.Values.SetValue(QStringLiteral("Prenom"), eleve->PRENOM);
    return node;
}

// The class teacher's synthesis of each pupil's card for the session's
// council: the period before the last in session 1, the last in session 2.
QString RemarquesPV(const QList<TEleve*>& eleves, const TDeliberationClasse& cards, int session)
{
    QStringList entries;
    for (TEleve* eleve : eleves) {
        const TBulletinEleve& bulletin = cards.Card(eleve);
        // A card without periods counts as 0 periods and is skipped below.
        const int count = bulletin.Periodes ? bulletin.Periodes->Total() : 0;
        // Session 2 reads the last period, any other session the one before it: with 3 periods
        // session 1 reads index 1 and session 2 index 2; with a single period session 1 gets -1
        // and the pupil is left out.
        const int position = count - (session == 2 ? 1 : 2);
        if (position < 0 || position >= count)
            continue;
        const QString synthese = bulletin.Periodes->GetItem(position)->REM_TITULAIRE;
        // Blank or whitespace-only syntheses are dropped, so the remark holds one "Name : text"
        // line per pupil who has one, joined by CRLF, and is empty when nobody has one.
        if (!synthese.trimmed().isEmpty())
            entries.append(eleve->NomPrenom() + QStringLiteral(" : ") + synthese);
    }
    return entries.join(QStringLiteral("\r\n"));
}

// Every diploma of the database, read once for the document when a class
// first needs them.
class TDiplomesLus {
public:
    explicit TDiplomesLus(TEcole& ecole)
        : FEcole(ecole)
    {
    }

    // Answers the pupil's diploma of the given certificate type for the class and grid of his
    // current study, or nullptr when there is none.
    const TDiplome* Find(TEleve* eleve, int typeCertificat)
    {
        // The first call loads every diploma once and indexes those of the school's current year
        // by pupil id; later calls, for any class, reuse that index.
        if (!FDiplomes) {
            FDiplomes.emplace(FEcole.DataModule());
            for (int i = 0; i < FDiplomes->Total(); ++i) {
                const TDiplome* diplome = FDiplomes->GetItem(i);
                if (diplome->ANNEE_SCOLAIRE == FEcole.Year())
                    FByEleve[diplome->ELEVE_ID].append(diplome);
            }
        }
        const TEtude* etude = eleve->Etude();
        // Reading through the const hash keeps a pupil without diplomas from adding an empty
        // entry; the first match in load order wins.
        for (const TDiplome* diplome : std::as_const(FByEleve)[eleve->Id]) {
            if (diplome->TYPE_CERTIFICAT == typeCertificat && diplome->CLASSE_CODE == etude->CLASSE_CODE
                && diplome->GRILLE_CODE == etude->GRILLE_CODE)
                return diplome;
        }
        return nullptr;
    }

private:
    TEcole& FEcole;
    std::optional<TMetaDiplome> FDiplomes;
    QHash<int, QList<const TDiplome*>> FByEleve;
};

class TPVBuilder {
public:
    TPVBuilder(TEcole& ecole, int session, QWidget* owner)
        : FEcole(ecole)
        , FSession(session)
        , FOwner(owner)
        , FDiplomes(ecole)
    {
    }

    // Appends this class's engines in print order: teachers, decisions, then certificate 4 and
    // certificate 5 where the diploma parameters say the class's level and teaching type lead to
    // them; without ParamDiplomes no certificate pages are added.
    void AddClasse(TClasse& classe)
    {
        const QList<TEleve*> eleves = ElevesOf(classe, false);
        // An EOrvoError raised for a pupil without a card leaves PVDocument, so no engine of any
        // class is returned.
        const TDeliberationClasse cards(FEcole, eleves);
        QList<const TBulletinEleve*> bulletins;
        for (TEleve* eleve : eleves)
            bulletins.append(&cards.Card(eleve));
        addProfesseurs(classe, ProfesseursOf(bulletins));
        addDecisions(classe, eleves, cards);
        for (int type : {4, 5}) {
            if (ParamDiplomes && ParamDiplomes->LeadsTo(type, classe.Niveau(), classe.TypeEnseignement()))
                addCertificat(classe, eleves, type);
        }
    }

    // Moves the built document out; call it once, after the last AddClasse.
    TDeliberationDocument Document() { return std::move(FDocument); }

private:
    TRapport& addEngine(const QString& name, const QString& layout, TReportTree tree)
    {
        // Engines are numbered from 1 in the order they are added, so the number is the engine's
        // place in the whole document across classes.
        const int number = int(FDocument.Engines.size()) + 1;
        FDocument.Engines.push_back(
            std::make_unique<TRapport>(name, number, std::move(tree), DeliberationTemplate(layout), FOwner));
        TRapport& rapport = *FDocument.Engines.back();
        // Variables are cleared so each engine carries only what its builder sets next.
        rapport.Variables.Clear();
        return rapport;
    }

    void addProfesseurs(const TClasse& classe, const QList<TProfesseur*>& professeurs)
    {
        TReportTree tree;
        for (const TProfesseur* professeur : professeurs) {
            TReportNode& node = tree.AddRoot(professeur->NOM);
            node.Values.SetValue(QStringLiteral("NomProfesseur"), professeur->GetTitledName());
        }
        // A class without teachers still gets one blank row, so its teacher page is produced;
        // teachers never add to the document's pupil count.
        if (professeurs.isEmpty())
            tree.AddRoot();
        TRapport& rapport = addEngine(QStringLiteral("Décision de délibération"),
            QStringLiteral("DeliberationPVProfesseurs"), std::move(tree));
        rapport.SetVariable(QStringLiteral("NomEcoleOfficiel"), GlobalParams.NomEcole);
        rapport.SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
        rapport.SetVariable(QStringLiteral("CodePostalEcole"), GlobalParams.CPEcole);
        rapport.SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
        rapport.SetVariable(QStringLiteral("DateDocument"), FormatLongDate(CurrentClock().Today()));
        rapport.SetVariable(QStringLiteral("Classe"), classe.Key);
    }

    void setVariablesClasse(TRapport& rapport, const TClasse& classe)
    {
        rapport.SetVariable(QStringLiteral("NomEcoleOfficiel"), GlobalParams.NomEcole);
        rapport.SetVariable(QStringLiteral("Session"), QString::number(FSession));
        rapport.SetVariable(QStringLiteral("AnneeScolaire"), AnneeScolaireCompacte(FEcole.Year()));
        rapport.SetVariable(QStringLiteral("ClasseOfficiel"), classe.Key);
        rapport.SetVariable(QStringLiteral("TypeEnseignement"), QString::number(classe.TypeEnseignement()));
    }

    void addDecisions(const TClasse& classe, const QList<TEleve*>& eleves, const TDeliberationClasse& cards)
    {
        // The group codes to print, from the result types the class's attestations allow for its
        // level and teaching type (see GroupesPV).
        const QList<int> kept
            = GroupesPV(FEcole.Attestations()->ResultTypesOf(classe.Niveau(), classe.TypeEnseignement()),
                classe.Niveau(), classe.TypeEnseignement(), FSession);
        // All eleven groups are filled so each pupil finds his code's group, but only kept groups
        // are placed in the tree; pupils of a group not kept are neither printed nor counted.
        std::vector<TGroupeRows> groupes(GroupesDecision.size());
        for (std::size_t i = 0; i < GroupesDecision.size(); ++i) {
            groupes[i].Nom = NomGroupe(GroupesDecision[i]);
            groupes[i].Code = GroupesDecision[i].Code;
        }
        for (TEleve* eleve : eleves) {
            const int code = ResultatSession(eleve, FSession);
            const auto groupe = std::find_if(
                groupes.begin(), groupes.end(), [code](const TGroupeRows& g) { return g.Code == code; });
            // A code that matches no group, or the postponement outside session 1, leaves the
            // pupil out.
            if (groupe == groupes.end() || (code == 3 && FSession != 1))
                continue;
            TReportNode& node = AddEleve(*groupe, eleve);
            QString branches;
            // Branches hold the restriction text for code 2, the postponed subjects for 3, the
            // failed subjects for 4 in session 1 only; every other case stores an empty value.
            if (code == 2)
                branches = eleve->Etude()->RESTRICTIONS;
            else if (code == 3)
                branches = MatieresCotees(MatieresAjournees(cards.Card(eleve)));
            else if (code == 4 && FSession == 1)
                branches = MatieresCotees(MatieresEchouees(cards.Card(eleve)));
            node.Values.SetValue(QStringLiteral("Branches"), branches);
        }
        QList<TGroupeRows*> keptGroupes;
        for (TGroupeRows& groupe : groupes) {
            if (kept.contains(groupe.Code))
                keptGroupes.append(&groupe);
        }
        TReportTree tree;
        TReportNode& root = tree.AddRoot(classe.Key);
        root.Values.SetValue(QStringLiteral("NomClasse"), classe.Key);
        FDocument.Eleves += AddGroupes(root, keptGroupes);
        TRapport& rapport = addEngine(QStringLiteral("Procès verbal de délibération"),
            QStringLiteral("DeliberationPVDecisions"), TReportTree());
        rapport.CopyTree(tree);
        setVariablesClasse(rapport, classe);
        // The remarks come from the same cards, using the period that matches the session.
        rapport.SetVariable(QStringLiteral("RemarquesPV"), RemarquesPV(eleves, cards, FSession));
    }

    void addCertificat(const TClasse& classe, const QList<TEleve*>& eleves, int type)
    {
        std::vector<TGroupeRows> groupes;
        for (const TGroupe& groupe : GroupesCertificat) {
            // The postponement group exists only in session 1, so in session 2 a certificate
            // result of 3 finds no group and the pupil is skipped.
            if (groupe.Code != 3 || FSession == 1)
                groupes.push_back({NomGroupe(groupe), groupe.Code, {}});
        }
        for (TEleve* eleve : eleves) {
            // Pupils without a diploma of this type for their current class and grid are not
            // listed.
            const TDiplome* diplome = FDiplomes.Find(eleve, type);
            if (!diplome)
                continue;
            // Session 2 reads the second-session result; any other session reads the first.
            const int result
                = FSession == 2 ? diplome->TYPE_RESULTAT_SESSION2 : diplome->TYPE_RESULTAT_SESSION1;
            const auto groupe = std::find_if(
                groupes.begin(), groupes.end(), [result](const TGroupeRows& g) { return g.Code == result; });
            if (groupe != groupes.end())
                AddEleve(*groupe, eleve);
        }
        // Unlike the decisions, every certificate group is placed, empty ones with a blank row.
        QList<TGroupeRows*> all;
        for (TGroupeRows& groupe : groupes)
            all.append(&groupe);
        TReportTree tree;
        TReportNode& root = tree.AddRoot(classe.Key);
        root.Values.SetValue(QStringLiteral("NomClasse"), classe.Key);
        FDocument.Eleves += AddGroupes(root, all);
        TRapport& rapport = addEngine(QStringLiteral("Procès verbal de délibération"),
            QStringLiteral("DeliberationPVCertificats"), TReportTree());
        rapport.CopyTree(tree);
        setVariablesClasse(rapport, classe);
        rapport.SetVariable(QStringLiteral("TypeCertificat"), QString::number(type));
    }

    TEcole& FEcole;
    int FSession;
    QWidget* FOwner;
    TDiplomesLus FDiplomes;
    TDeliberationDocument FDocument;
};

}  // namespace

// Walks GroupesDecision in print order, keeping each code whose bit is set; code 3 ignores the
// bits and depends only on session, level and teaching type. Example: only bit 1 set, level 3,
// type 1, session 1 gives [1, 3]; the same in session 2 gives [1].
QList<int> GroupesPV(std::bitset<16> attestations, int niveau, int typeEnseignement, int session)
{
    if (attestations.none())
        attestations = std::bitset<16>((1 << 1) | (1 << 2) | (1 << 4));
    QList<int> groupes;
    for (const TGroupe& groupe : GroupesDecision) {
        if (groupe.Code == 3) {
            if (session == 1 && !((niveau == 1 || niveau == 2) && typeEnseignement == 8))
                groupes.append(3);
        } else if (attestations.test(std::size_t(groupe.Code))) {
            groupes.append(groupe.Code);
        }
    }
    return groupes;
}

TDeliberationDocument PVDocument(TEcole& ecole, const QList<TClasse*>& classes, int session, QWidget* owner)
{
    // One builder serves every class in list order, so the diploma index is loaded at most once
    // per document.
    TPVBuilder builder(ecole, session, owner);
    for (TClasse* classe : classes)
        builder.AddClasse(*classe);
    return builder.Document();
}
