/*
 * Builds and shows the German-language council documents of one session: decision letters,
 * internal minutes, the conference list, certificates, the teachers list and the success count.
 * Print takes the wizard's reply, finds its pupils in this school, checks that class documents
 * have classes, and dispatches by report index. Each builder fills a Document (tree, variables,
 * HasRows), which show hands to a TRapport with a shipped template; the decisions go out instead
 * as a batch of records. Cards are read only through the local Cards class, and only for the
 * pupils whose text needs them. A missing card raises EOrvoError, which Print reports in a message
 * box.
 */
#include "deliberation/DeliberationDocumentsDE.h"

#include "core/Constants.h"
#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "deliberation/DeliberationDocument.h"
#include "documents/Form2.h"
#include "documents/Rapport.h"
#include "model/BulletinEleve.h"
#include "model/BulletinRunData.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Grilles.h"
#include "model/PrintedPupils.h"
#include "model/Professeurs.h"
#include "model/TypesLibrarie.h"
#include "report/TemplateParser.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace {

// The types library family used to look up a class's teaching-type label by its order.
constexpr int TypesEnseignementFamily = 7;
// The report name given to every engine that show opens.
const QString ReportName = QStringLiteral("Décision de délibération");

QString NothingToPrint()
{
    return QStringLiteral("Aucune information à imprimer");
}

// The current session's result of a pupil; 0 is no decision.
int Resultat(TEleve* eleve, int session)
{
    // Assumes the pupil has a study record. Any session other than 2 reads the first session's
    // result.
    const TEtude* etude = eleve->Etude();
    return session == 2 ? etude->RESULTAT_SESSION2 : etude->RESULTAT_SESSION1;
}

QString NomSession(int session)
{
    // SessionsDE is indexed by the session number itself, so only 1 and 2 read it. Any other
    // session gives an empty name.
    return session == 1 || session == 2 ? SessionsDE[std::size_t(session)].toString() : QString();
}

QString TypeEnseignementLabel(const TClasse* classe)
{
    // The label is empty when the types library is not loaded or there is no class.
    return GlobalParams.TypesLibrarie && classe
        ? GlobalParams.TypesLibrarie->LabelOfOrder(TypesEnseignementFamily, classe->TypeEnseignement())
        : QString();
}

// The German name of the class's year; none outside the seven years.
QString NomAnnee(const TClasse* classe)
{
    // A null class counts as level 0 and falls outside the range. Level 1 reads the first entry of
    // AnneesDE.
    const int niveau = classe ? classe->Niveau() : 0;
    return niveau >= 1 && niveau <= int(AnneesDE.size()) ? AnneesDE[std::size_t(niveau - 1)].toString()
                                                         : QString();
}

// The school's address as the list documents name it.
void AddEcole(TNameValues& variables)
{
    // The same school fields that AddEcoleMajuscules writes, under the mixed-case names of the
    // minutes, lists and certificates.
    variables.SetValue(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    variables.SetValue(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
    variables.SetValue(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
    variables.SetValue(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
    variables.SetValue(QStringLiteral("TelEcole"), GlobalParams.TelEcole);
    variables.SetValue(QStringLiteral("FaxEcole"), GlobalParams.FaxEcole);
    variables.SetValue(QStringLiteral("MailEcole"), GlobalParams.MailEcole);
}

// The school's address as the letters and the count name it.
void AddEcoleMajuscules(TNameValues& values)
{
    // The upper-case names are the ones the decision records and the count's variables use.
    values.SetValue(QStringLiteral("ECOLENOM"), GlobalParams.NomEcole);
    values.SetValue(QStringLiteral("ECOLEADRESSE"), GlobalParams.AdresseEcole);
    values.SetValue(QStringLiteral("ECOLECP"), GlobalParams.CPEcole);
    values.SetValue(QStringLiteral("ECOLELOCALITE"), GlobalParams.LocaliteEcole);
    values.SetValue(QStringLiteral("ECOLETELEPHONE"), GlobalParams.TelEcole);
    values.SetValue(QStringLiteral("ECOLEFAX"), GlobalParams.FaxEcole);
    values.SetValue(QStringLiteral("ECOLEEMAIL"), GlobalParams.MailEcole);
}

// The end of the school year and the last day of the second session.
void AddFinAnnee(TNameValues& variables, int year)
{
    // Both dates fall in the year after `year`, the school year's start: 30 June for the first
    // session and 15 September for the second.
    variables.SetValue(QStringLiteral("DATEFINANNEE1"), EncodeDateToStr(30, 6, year + 1));
    variables.SetValue(QStringLiteral("DATEFINANNEE2"), EncodeDateToStr(15, 9, year + 1));
}

// The cards a document reads, read afresh for it alone: one statement per
// table and grid, however many pupils.
class Cards {
public:
    // With no pupils nothing is read, FData stays null, and any later Rows or Labels call raises.
    Cards(TEcole& ecole, const QList<TEleve*>& eleves)
    {
        if (!eleves.isEmpty())
            FData = std::make_unique<TBulletinRunData>(ecole, eleves);
    }

    // The first period's subject rows of the pupil's card; a pupil without
    // a card stops the document.
    QList<TBulletinEleveMatiere*> Rows(TEleve* eleve) const
    {
        TBulletinEleve* bulletin = FData ? FData->Card(eleve) : nullptr;
        if (!bulletin) {
            // The message is the reader's error for the pupil, or the domain's default when
            // nothing was read. The pupil's surname and first name follow, so the user can tell
            // which pupil stopped the document.
            const QString error = FData ? FData->Error(eleve) : ENoBulletinEleve().message();
            throw EOrvoError(error + u' ' + eleve->NOM + u' ' + eleve->PRENOM);
        }
        QList<TBulletinEleveMatiere*> rows;
        // A card without periods, or a first period without subjects, gives no rows rather than an
        // error.
        const TBulletinElevePeriode* periode = bulletin->Periodes && bulletin->Periodes->Total() > 0
            ? bulletin->Periodes->GetItem(0)
            : nullptr;
        for (int i = 0; periode && periode->Matieres && i < periode->Matieres->Total(); ++i)
            rows.append(periode->Matieres->GetItem(i));
        return rows;
    }

    // The printed labels of the postponed (or deferred) rows, in order.
    QStringList Labels(TEleve* eleve, bool differe) const
    {
        QStringList labels;
        for (const TBulletinEleveMatiere* row : Rows(eleve)) {
            // With `differe` true the deferred flag is tested, otherwise the postponed one. A row
            // carrying both flags appears in both lists.
            if (differe ? row->Differe : row->Ajourne)
                labels.append(row->Libelle());
        }
        return labels;
    }

private:
    std::unique_ptr<TBulletinRunData> FData;
};

// The pupils of the class in its order, those who left when asked.
QList<TEleve*> PupilsOf(const TClasse* classe, bool withSortis)
{
    QList<TEleve*> eleves;
    // A null class gives no pupils.
    for (int i = 0; classe && i < classe->EleveCount(); ++i) {
        TEleve* eleve = classe->GetEleve(i);
        if (withSortis || !eleve->IsSorti())
            eleves.append(eleve);
    }
    return eleves;
}

QList<TEleve*> PupilsOf(const QList<TClasse*>& classes, bool withSortis)
{
    QList<TEleve*> eleves;
    // Pupils are concatenated class by class, in the list's order.
    for (const TClasse* classe : classes)
        eleves += PupilsOf(classe, withSortis);
    return eleves;
}

// The postponed pupils' complement: the only text that needs their card.
QString Complement(const Cards& cards, TEleve* eleve, int resultat, bool parentheses)
{
    // Result 2 builds the restriction text from the study record alone, with no card. Result 3
    // reads the card twice, once for postponed and once for deferred labels, so the pupil must be
    // among those the Cards were built for. Any other result gives an empty text.
    if (resultat == 2)
        return DeliberationTextDE::RestrictionText(*eleve->Etude());
    if (resultat == 3) {
        return DeliberationTextDE::AjourneComplement(
            cards.Labels(eleve, false), cards.Labels(eleve, true), parentheses);
    }
    return QString();
}

}  // namespace

// ------------------------------------------------------------------ texts

namespace DeliberationTextDE {

QString FormeText(const QString& restrictionForme)
{
    // Text that is not an integer counts as no bits set, which gives an empty form.
    bool ok = false;
    int bits = restrictionForme.toInt(&ok);
    if (!ok)
        bits = 0;
    static const char* const Formes[] = {"allgemeinbildender Unterricht,", "technischer Unterricht,",
        "allgemeinbildender und technischer Unterricht,", "berufsbildender Unterricht,"};
    QString text;
    // Each of the four low bits adds its form, and each form ends in a comma. Example: "5" sets
    // bits 0 and 2, which gives the first and third forms joined by a bare comma.
    for (int i = 0; i < 4; ++i) {
        if (bits & (1 << i))
            text += QString::fromUtf8(Formes[i]);
    }
    // Drops the last form's trailing comma; on an empty text it does nothing.
    text.chop(1);
    return text;
}

QString RestrictionText(const TEtude& etude)
{
    QString text = FormeText(etude.RESTRICTION_FORME).trimmed();
    // A section or subdivision of "/" means none and is left out. Trimming stops an empty form
    // from leaving a leading space.
    if (etude.RESTRICTION_SECTION != QLatin1String("/"))
        text = (text + u' ' + etude.RESTRICTION_SECTION).trimmed();
    if (etude.RESTRICTION_SUBDIVIS != QLatin1String("/"))
        text = (text + u' ' + etude.RESTRICTION_SUBDIVIS).trimmed();
    return text;
}

QString AjourneComplement(const QStringList& ajournes, const QStringList& differes, bool parentheses)
{
    const QString first = ajournes.join(QStringLiteral("; "));
    QStringList wrapped = differes;
    // With `parentheses`, each deferred label is wrapped as "(label)"; the postponed labels never
    // are.
    if (parentheses) {
        for (QString& label : wrapped)
            label = u'(' + label + u')';
    }
    const QString second = wrapped.join(QStringLiteral("; "));
    QString text = first;
    // The "; " separator goes between the two parts only when both hold visible text. Example:
    // ajournes {X, Y}, differes {Z}, with parentheses, gives "X; Y; (Z)".
    if (!first.trimmed().isEmpty() && !second.trimmed().isEmpty())
        text += QStringLiteral("; ");
    return text + second;
}

}  // namespace DeliberationTextDE

// ------------------------------------------------------------- documents

TDeliberationDocumentsDE::TDeliberationDocumentsDE(TEcole& ecole, int session, QWidget* owner)
    : FEcole(ecole)
    , FSession(session)
    , FOwner(owner)
{
}

QByteArray TDeliberationDocumentsDE::Template(const QString& name)
{
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    // Loads the resource by name; the result is empty when no such resource exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TDeliberationDocumentsDE::Print(const TPrintReply& reply)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, including the early return and a caught
    // error.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The pupils are the page's school's own, found by id.
    QList<TEleve*> eleves;
    // Null entries and pupils not found by id in this school are dropped.
    for (TEleve* eleve : ElevesOf(reply)) {
        if (TEleve* found = eleve ? FEcole.FindEleve(eleve->Id) : nullptr)
            eleves.append(found);
    }
    // A reply without a class list is treated as having no classes.
    const QList<TClasse*> classes = reply.Classes ? *reply.Classes : QList<TClasse*>();
    // The minutes, the conference and the teachers cover classes: a pupil
    // alone gives none.
    const bool forClasses = reply.ReportIndex == 1 || reply.ReportIndex == 2 || reply.ReportIndex == 4;
    if (forClasses && classes.isEmpty()) {
        Dialogs().messageBox(ClassDocumentMessage());
        return;
    }
    try {
        // Indexes outside 0 to 5 do nothing.
        switch (reply.ReportIndex) {
        case 0:
            printDecisions(eleves);
            break;
        case 1:
            show(PVInterne(classes), QStringLiteral("DelibeDE_PVInterne"));
            break;
        case 2:
            show(Conference(classes), QStringLiteral("DelibeDE_Conference"));
            break;
        case 3:
            show(Attestations(eleves), QStringLiteral("DelibeDE_Attestations"));
            break;
        case 4:
            show(ListeProf(classes), QStringLiteral("DelibeDE_ListeProf"));
            break;
        case 5:
            show(Comptage(), QStringLiteral("DelibeDE_ComptageReussite"));
            break;
        default:
            break;
        }
    } catch (const EOrvoError& error) {
        // Catches the errors the builders raise, chiefly a pupil without a card; that document is
        // then not shown at all.
        Dialogs().messageBox(error.message());
    }
}

void TDeliberationDocumentsDE::show(const Document& document, const QString& templateName)
{
    // HasRows is set only when a pupil or teacher row, or the count, has been added. A tree of
    // class roots and empty groups alone is not printed.
    if (!document.HasRows) {
        Dialogs().messageBox(NothingToPrint());
        return;
    }
    try {
        // Template errors raised while building or showing the engine are reported here. Other
        // errors go on to Print's handler.
        TRapport rapport(ReportName, 1, document.Tree, Template(templateName), FOwner);
        rapport.Variables = document.Variables;
        rapport.Logo = GlobalParams.Logo;
        rapport.ShowReport();
    } catch (const report::ETemplateError& error) {
        Dialogs().messageBox(error.message());
    }
}

QList<TNameValues> TDeliberationDocumentsDE::DecisionRecords(const QList<TEleve*>& eleves) const
{
    QList<TEleve*> decided;
    for (TEleve* eleve : eleves) {
        // Pupils with no decision in the session are left out before any card is read.
        if (Resultat(eleve, FSession) != 0)
            decided.append(eleve);
    }
    // Only the first session lists the postponed and deferred subjects.
    const Cards cards(FEcole, FSession == 1 ? decided : QList<TEleve*>());
    QList<TNameValues> records;
    for (TEleve* eleve : std::as_const(decided)) {
        const TEtude& etude = *eleve->Etude();
        TNameValues record;
        record.SetValue(QStringLiteral("NOMELEVE"), eleve->NOM);
        record.SetValue(QStringLiteral("PRENOMELEVE"), eleve->PRENOM);
        record.SetValue(QStringLiteral("DATENAISSANCE"), DateToStrOrEmpty(eleve->DATE_NAISSANCE));
        // A pupil without an owning school takes this school's year label.
        const TEcole* owner = eleve->Owner() ? eleve->Owner() : &FEcole;
        record.SetValue(QStringLiteral("ANNEESCOLAIRE"), owner->SchoolYearLabel());
        record.SetValue(QStringLiteral("CLASSE"), eleve->Classe() ? eleve->Classe()->Key : QString());
        // A decision record carries the study record's mention, its restrictions and the parts of
        // the restriction (form, section, subdivision) as separate fields.
        record.SetValue(QStringLiteral("DECISIONA"), etude.MENTION_BULLETIN);
        record.SetValue(QStringLiteral("DECISIONB"), etude.RESTRICTIONS);
        record.SetValue(
            QStringLiteral("DECISIONBFORME"), DeliberationTextDE::FormeText(etude.RESTRICTION_FORME));
        record.SetValue(QStringLiteral("DECISIONBSECTION"), etude.RESTRICTION_SECTION);
        record.SetValue(QStringLiteral("DECISIONBSUBDIVISION"), etude.RESTRICTION_SUBDIVIS);
        record.SetValue(QStringLiteral("CONSEIL"), etude.CONSEIL);
        record.SetValue(QStringLiteral("TYPERESULTAT"), QString::number(Resultat(eleve, FSession)));
        // Labels are joined by CRLF, one subject per line; the second session's records carry
        // neither field.
        if (FSession == 1) {
            record.SetValue(
                QStringLiteral("MATIEREAJOURNE"), cards.Labels(eleve, false).join(QStringLiteral("\r\n")));
            record.SetValue(
                QStringLiteral("MATIEREDIFFERE"), cards.Labels(eleve, true).join(QStringLiteral("\r\n")));
        }
        AddEcoleMajuscules(record);
        records.append(record);
    }
    return records;
}

void TDeliberationDocumentsDE::printDecisions(const QList<TEleve*>& eleves)
{
    const QList<TNameValues> records = DecisionRecords(eleves);
    // Only pupils with a decision give records; when none do, nothing is opened.
    if (records.isEmpty()) {
        Dialogs().messageBox(NothingToPrint());
        return;
    }
    TForm2 batch(FOwner);
    // InitBatch opens the batch before any AddRecord. AddRecord returns the new record's values,
    // which are then replaced by the whole record.
    batch.InitBatch();
    try {
        // The layout is read once and shared by every record of the batch.
        const QByteArray layout = Template(QStringLiteral("DelibeDE_Decision"));
        for (const TNameValues& record : records)
            batch.AddRecord(QStringLiteral("Attestation"), GlobalParams.Logo, layout) = record;
    } catch (const report::ETemplateError& error) {
        // On a template error the message is shown and the batch is not shown.
        Dialogs().messageBox(error.message());
        return;
    }
    batch.ShowBatch();
    batch.FreeBatch();
}

TDeliberationDocumentsDE::Document TDeliberationDocumentsDE::PVInterne(const QList<TClasse*>& classes) const
{
    QList<TEleve*> ajournes;
    // Only session 1 reads cards, and only for its postponed pupils, those who left included,
    // since only their complement needs one. In session 2 the Cards stay empty and the postponed
    // group is not built.
    if (FSession == 1) {
        for (TEleve* eleve : PupilsOf(classes, true)) {
            if (Resultat(eleve, FSession) == 3)
                ajournes.append(eleve);
        }
    }
    const Cards cards(FEcole, ajournes);

    Document document;
    struct Group {
        const char* text;
        int code;
    };
    // Each group's text is its node key and its code is the result it collects. The groups print
    // in the order A, B, C, then postponed, although their codes run 1, 2, 4, 3.
    static const Group Groups[]
        = {{"1. Modele A", 1}, {"2. Modele B", 2}, {"3. Modele C", 4}, {"4. Ajourne", 3}};
    for (const TClasse* classe : classes) {
        if (!classe)
            continue;
        TReportNode& root = document.Tree.AddRoot(classe->Key);
        root.Values.SetValue(QStringLiteral("Classe"), classe->Key);
        root.Values.SetValue(QStringLiteral("NomAnnee"), NomAnnee(classe));
        root.Values.SetValue(QStringLiteral("NomTypeEnseignement"), TypeEnseignementLabel(classe));
        root.Values.SetValue(QStringLiteral("NomNiveau"), classe->LibelleAnneeDE());
        QHash<int, TReportNode*> groups;
        for (const Group& group : Groups) {
            // Without this group in session 2, a result of 3 finds no node and its pupil is left
            // out. No card is then read for that pupil.
            if (group.code == 3 && FSession != 1)
                continue;
            TReportNode& node = root.AddChild(QString::fromUtf8(group.text));
            node.Values.SetValue(QStringLiteral("TypeResultat"), QString::number(group.code));
            groups.insert(group.code, &node);
        }
        // Every pupil, those who left included, goes under the group of their result.
        for (TEleve* eleve : PupilsOf(classe, true)) {
            const int resultat = Resultat(eleve, FSession);
            TReportNode* group = groups.value(resultat);
            // A result with no group is skipped: 0, an unlisted code, or 3 in session 2. Groups
            // that stay empty remain in the tree.
            if (!group)
                continue;
            TReportNode& row = group->AddChild(eleve->NOM);
            row.Values.SetValue(QStringLiteral("NomEleve"), eleve->NOM);
            row.Values.SetValue(QStringLiteral("PrenomEleve"), eleve->PRENOM);
            // For a postponed pupil, the deferred labels are printed in parentheses.
            row.Values.SetValue(QStringLiteral("Complement"), Complement(cards, eleve, resultat, true));
            document.HasRows = true;
        }
    }
    AddEcole(document.Variables);
    document.Variables.SetValue(QStringLiteral("AnneeScolaire"), FEcole.SchoolYearLabel());
    document.Variables.SetValue(QStringLiteral("Session"), QString::number(FSession));
    document.Variables.SetValue(QStringLiteral("NomSession"), NomSession(FSession));
    // The two session end dates are set whichever session is printed.
    AddFinAnnee(document.Variables, FEcole.Year());
    return document;
}

TDeliberationDocumentsDE::Document TDeliberationDocumentsDE::Conference(const QList<TClasse*>& classes) const
{
    QList<TEleve*> ajournes;
    // Unlike the minutes, the conference reads the postponed pupils' cards in either session.
    for (TEleve* eleve : PupilsOf(classes, true)) {
        if (Resultat(eleve, FSession) == 3)
            ajournes.append(eleve);
    }
    const Cards cards(FEcole, ajournes);

    Document document;
    for (const TClasse* classe : classes) {
        if (!classe)
            continue;
        TReportNode& root = document.Tree.AddRoot(classe->Key);
        root.Values.SetValue(QStringLiteral("Classe"), classe->Key);
        for (TEleve* eleve : PupilsOf(classe, true)) {
            const int resultat = Resultat(eleve, FSession);
            // Every non-zero result is listed together with its code, under the class root, with
            // no grouping.
            if (resultat == 0)
                continue;
            TReportNode& row = root.AddChild(eleve->NOM);
            row.Values.SetValue(QStringLiteral("NomEleve"), eleve->NOM);
            row.Values.SetValue(QStringLiteral("PrenomEleve"), eleve->PRENOM);
            row.Values.SetValue(QStringLiteral("TypeResultat"), QString::number(resultat));
            // The complement is printed without parentheses around the deferred labels.
            row.Values.SetValue(QStringLiteral("Complement"), Complement(cards, eleve, resultat, false));
            document.HasRows = true;
        }
    }
    AddEcole(document.Variables);
    document.Variables.SetValue(QStringLiteral("AnneeScolaire"), FEcole.SchoolYearLabel());
    document.Variables.SetValue(QStringLiteral("NomSession"), NomSession(FSession));
    return document;
}

TDeliberationDocumentsDE::Document TDeliberationDocumentsDE::Attestations(const QList<TEleve*>& eleves) const
{
    Document document;
    for (TEleve* eleve : eleves) {
        const int resultat = Resultat(eleve, FSession);
        // A postponed pupil gets no certificate.
        if (resultat == 0 || resultat == 3)
            continue;
        const TEtude& etude = *eleve->Etude();
        const TClasse* classe = eleve->Classe();
        const TEcole* owner = eleve->Owner() ? eleve->Owner() : &FEcole;
        // The grid comes from the pupil's school when that school has a grid list, otherwise from
        // the global list. A grid missing from the school's list gives an empty option; the global
        // list is not tried then.
        const TGrille* grille = owner->Grilles ? owner->Grilles->Find(etude.CLASSE_CODE, etude.GRILLE_CODE)
            : GlobalParams.Grilles ? GlobalParams.Grilles->Find(etude.CLASSE_CODE, etude.GRILLE_CODE)
                                   : nullptr;
        TReportNode& root = document.Tree.AddRoot(eleve->NOM);
        root.Values.SetValue(QStringLiteral("NomEleve"), eleve->NOM);
        root.Values.SetValue(QStringLiteral("PrenomEleve"), eleve->PRENOM);
        root.Values.SetValue(QStringLiteral("NomTypeEnseignement"), TypeEnseignementLabel(classe));
        root.Values.SetValue(QStringLiteral("Section"), classe ? classe->LibelleTypeDE() : QString());
        root.Values.SetValue(QStringLiteral("NomNiveau"), classe ? classe->LibelleAnneeDE() : QString());
        root.Values.SetValue(QStringLiteral("Option"), grille ? grille->DESCRIPTION : QString());
        root.Values.SetValue(QStringLiteral("DateNaissanceEleve"), DateToStrOrEmpty(eleve->DATE_NAISSANCE));
        root.Values.SetValue(QStringLiteral("LieuNaissanceEleve"), eleve->LieuNaissanceText());
        root.Values.SetValue(QStringLiteral("TypeResultat"), QString::number(resultat));
        // Only result 2 carries the restriction's form, section and subdivision.
        if (resultat == 2) {
            root.Values.SetValue(
                QStringLiteral("DECISIONBFORME"), DeliberationTextDE::FormeText(etude.RESTRICTION_FORME));
            root.Values.SetValue(QStringLiteral("DECISIONBSECTION"), etude.RESTRICTION_SECTION);
            root.Values.SetValue(QStringLiteral("DECISIONBSUBDIVISION"), etude.RESTRICTION_SUBDIVIS);
        }
        document.HasRows = true;
    }
    AddEcole(document.Variables);
    document.Variables.SetValue(QStringLiteral("AnneeScolaire"), FEcole.SchoolYearLabel());
    document.Variables.SetValue(QStringLiteral("Session"), QString::number(FSession));
    document.Variables.SetValue(QStringLiteral("NOMDIR"), GlobalParams.NomDirecteur);
    document.Variables.SetValue(QStringLiteral("PRENOMDIR"), GlobalParams.PrenomDirecteur);
    AddFinAnnee(document.Variables, FEcole.Year());
    return document;
}

TDeliberationDocumentsDE::Document TDeliberationDocumentsDE::ListeProf(const QList<TClasse*>& classes) const
{
    // Cards are read for the pupils of all the listed classes who have not left. Any of them
    // without a card stops the whole document.
    const Cards cards(FEcole, PupilsOf(classes, false));
    Document document;
    for (const TClasse* classe : classes) {
        if (!classe)
            continue;
        TReportNode& root = document.Tree.AddRoot(classe->Key);
        root.Values.SetValue(QStringLiteral("Classe"), classe->Key);
        // The teachers of the pupils who have not left, with their courses.
        QList<TProfesseur*> professeurs;
        QHash<TProfesseur*, QStringList> cours;
        // Teachers are collected in the order they are first seen, each with their distinct course
        // labels.
        for (TEleve* eleve : PupilsOf(classe, false)) {
            for (const TBulletinEleveMatiere* row : cards.Rows(eleve)) {
                TProfesseur* professeur = row->Professeur();
                // A row without a teacher, or with a teacher whose surname is blank, adds nothing.
                if (!professeur || professeur->NOM.trimmed().isEmpty())
                    continue;
                if (!cours.contains(professeur))
                    professeurs.append(professeur);
                QStringList& names = cours[professeur];
                const QString name = row->LibelleCours();
                if (!names.contains(name))
                    names.append(name);
            }
        }
        // Sorts by French surname, with ties broken by Id, so teachers with the same surname keep
        // a fixed order.
        std::sort(professeurs.begin(), professeurs.end(), [](const TProfesseur* a, const TProfesseur* b) {
            const int order = CompareFrench(a->NOM, b->NOM);
            return order != 0 ? order < 0 : a->Id < b->Id;
        });
        for (TProfesseur* professeur : std::as_const(professeurs)) {
            QStringList names = cours.value(professeur);
            // A teacher's courses print in French order, one per line, under the full name.
            std::sort(names.begin(), names.end(), FrenchLess);
            TReportNode& row = root.AddChild(professeur->GetFullName());
            row.Values.SetValue(QStringLiteral("NomProf"), professeur->GetFullName());
            row.Values.SetValue(QStringLiteral("NomMatiere"), names.join(QStringLiteral("\r\n")));
            document.HasRows = true;
        }
    }
    AddEcole(document.Variables);
    document.Variables.SetValue(QStringLiteral("AnneeScolaire"), FEcole.SchoolYearLabel());
    return document;
}

TDeliberationDocumentsDE::Document TDeliberationDocumentsDE::Comptage() const
{
    struct Row {
        const char* prefix;
        bool certificats;
        int level;
        int type;
        int certificat;
        int from;  // exact ages from..to, then "A": at least to + 1
        int to;
    };
    // Each row gives a level, a teaching type and, for certificate rows, a certificate code, all
    // passed to the school's counters. The prefix builds the variable names.
    static const Row Rows[] = {
        {"Orient2GA", false, 2, 6, 0, 12, 16},
        {"Orient2BU", false, 2, 2, 0, 12, 16},
        {"Orient3AU", false, 3, 1, 0, 13, 17},
        {"Orient3TB", false, 3, 3, 0, 13, 17},
        {"Orient3TU", false, 3, 10, 0, 13, 17},
        {"Orient4BU", false, 4, 2, 0, 13, 17},
        {"Orient6AU", true, 6, 1, 2, 16, 20},
        {"Orient6TB", true, 6, 3, 2, 16, 20},
        {"Orient7BU", true, 7, 2, 2, 16, 20},
        {"Qualif6TB", true, 6, 3, 4, 17, 21},
        {"Qualif6BU", true, 6, 2, 4, 17, 21},
    };
    Document document;
    // A single root holds every count as one of its values.
    TReportNode& main = document.Tree.AddRoot(QStringLiteral("Main"));
    for (const Row& row : Rows) {
        const QString prefix = QString::fromLatin1(row.prefix);
        // Ages run exactly from `from` to `to`, then one last pass with age to + 1 counts that age
        // and above.
        for (int age = row.from; age <= row.to + 1; ++age) {
            const bool atLeast = age > row.to;
            TComptageSexes counts;
            if (row.certificats)
                FEcole.CountCertificats(row.level, row.type, counts, atLeast ? 1 : 0, age, row.certificat);
            else
                FEcole.CountReussites(row.level, row.type, counts, atLeast ? 1 : 0, age);
            // Example: Orient2GA gives Orient2GA12 to Orient2GA16, then Orient2GAA. Each name
            // takes an M suffix for boys and an F suffix for girls, as in Orient2GA12M.
            const QString name = prefix + (atLeast ? QStringLiteral("A") : QString::number(age));
            main.Values.SetValue(name + u'M', QString::number(counts.Garcons));
            main.Values.SetValue(name + u'F', QString::number(counts.Filles));
        }
    }
    // Always set, so the count prints even when every cell is zero.
    document.HasRows = true;
    AddEcoleMajuscules(document.Variables);
    document.Variables.SetValue(QStringLiteral("AnneeScolaire"), FEcole.SchoolYearLabel());
    return document;
}
