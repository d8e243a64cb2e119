/*
 * Prints pupils' report cards into one TForm2 batch and shows its preview. PrintReply maps the
 * wizard's title index to a run. The run resolves the chosen pupils against the school, reads a
 * TBulletinRunData snapshot and makes any missing cards, then reads the snapshot again. It then
 * adds one record per pupil under its model's label and fills it through TBulletinRecords and
 * TBulletinRecordWriter. A model that cannot print is announced once and skipped for later pupils.
 * Pupils that fail are gathered and named in one message before the preview.
 */
#include "reportcards/BulletinPrinting.h"

#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/PrintProtocol.h"
#include "documents/Form2.h"
#include "model/BulletinEleve.h"
#include "model/BulletinRunData.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModelesBulletins.h"
#include "model/Parametres.h"
#include "model/PrintedPupils.h"
#include "report/TemplateParser.h"
#include "reportcards/BulletinProgress.h"
#include "reportcards/BulletinRecordWriter.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <memory>

namespace {

QString NomPrenom(const TEleve* eleve)
{
    // Last name, then first name, separated by one space.
    return eleve->NOM + u' ' + eleve->PRENOM;
}

}  // namespace

TBulletinPrinting::TBulletinPrinting(TEcole* ecole, QWidget* owner)
    : FEcole(ecole)
    , FOwner(owner)
{
}

// Outside "D" there is a single title. Under "D" the positions 0 to 3 are the ReportIndex values
// PrintReply handles.
QStringList TBulletinPrinting::TitresBulletins(const QString& langue)
{
    if (langue != QLatin1String("D"))
        return {QStringLiteral("Bulletin scolaire")};
    return {QStringLiteral("Bulletin scolaire"), QStringLiteral("Bulletin complémentaire"),
        QStringLiteral("Bulletin scolaire avec entête"), QStringLiteral("Entête du bulletin")};
}

QStringList TBulletinPrinting::TitresDelibe(const QString& langue)
{
    if (langue != QLatin1String("D")) {
        return {QStringLiteral("Liste des résultats"), QStringLiteral("Procès verbal de délibération"),
            QStringLiteral("Registre préparatoire aux délibérations")};
    }
    return {QStringLiteral("Beschluss der Versetzungskonferenz"),
        QStringLiteral("Protokoll der Versetzungskonferenz"), QStringLiteral("Versetzungskonferenz"),
        QStringLiteral("Orientierungsbescheinigung"), QStringLiteral("Liste des Professeurs"),
        QStringLiteral("Verliehene Studiennachweise")};
}

void TBulletinPrinting::PrintReply(const TPrintReply& reply, const QString& langue)
{
    // The guard restores the cursor on every return; run pushes its own wait cursor on top and
    // pops it again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QList<TEleve*> eleves = ElevesOf(reply);
    // Outside "D" only index 0 prints; any other index does nothing.
    if (langue != QLatin1String("D")) {
        if (reply.ReportIndex == 0)
            PrintBulletins(eleves, TEnteteMode::Sans);
        return;
    }
    // 0 prints plain cards, 1 complementary cards, 2 cards with header and 3 the header alone;
    // other indexes print nothing.
    switch (reply.ReportIndex) {
    case 0:
        PrintBulletins(eleves, TEnteteMode::Sans);
        break;
    case 1:
        PrintBulletinsComplementaires(eleves);
        break;
    case 2:
        PrintBulletins(eleves, TEnteteMode::Avec);
        break;
    case 3:
        PrintBulletins(eleves, TEnteteMode::Seule);
        break;
    default:
        break;
    }
}

void TBulletinPrinting::PrintBulletins(const QList<TEleve*>& eleves, TEnteteMode mode)
{
    run(eleves, Run::Bulletins, mode);
}

void TBulletinPrinting::PrintBulletinsComplementaires(const QList<TEleve*>& eleves)
{
    // The mode is read only when writing ordinary cards, so Avec has no effect on complementary
    // records.
    run(eleves, Run::Complementaires, TEnteteMode::Avec);
}

QByteArray TBulletinPrinting::ComplementaireLayout(bool alternatif)
{
    QFile file(alternatif ? QStringLiteral(":/reports/BulletinComplementaireAlternatif.xml")
                          : QStringLiteral(":/reports/BulletinComplementaire.xml"));
    // An unreadable resource yields an empty layout.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TBulletinPrinting::run(const QList<TEleve*>& chosen, Run kind, TEnteteMode mode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Gives the event loop one pass before the long run starts.
    QCoreApplication::processEvents();

    // Each pupil is the page's school's own, found by id.
    QList<TEleve*> eleves;
    for (TEleve* eleve : chosen) {
        // Null pupils and pupils the school cannot find by id are dropped without a message, as is
        // everyone when there is no school.
        if (TEleve* found = eleve && FEcole ? FEcole->FindEleve(eleve->Id) : nullptr)
            eleves.append(found);
    }

    const bool complementaire = kind == Run::Complementaires;
    const QString caption = complementaire ? QStringLiteral("Impression des bulletins complémentaires")
                                           : QStringLiteral("Impression des bulletins");
    const QString explanation = complementaire
        ? QStringLiteral("Création des bulletins complémentaires en cours...")
        : QStringLiteral("Création des bulletins en cours...");

    // The batch exists even when no pupil is left, so the run still ends with the "Aucune
    // information" message.
    TForm2 batch(FOwner);
    batch.InitBatch();
    // Pupils who could not be printed, with the reason, named once each
    // after the run.
    QStringList echecs;
    QSet<TEleve*> nommes;
    // Each pupil is named at most once, with the first reason recorded. For example, a failed
    // generation is not repeated when the second read finds no card either.
    const auto echec = [&](TEleve* eleve, const QString& reason) {
        if (!nommes.contains(eleve)) {
            nommes.insert(eleve);
            echecs.append(NomPrenom(eleve) + QStringLiteral(" : ") + reason);
        }
    };
    if (FEcole && !eleves.isEmpty()) {
        auto runData = std::make_unique<TBulletinRunData>(*FEcole, eleves);
        // A pupil without a card gets it made as the page makes it when it
        // shows him; the run then reads the cards again.
        if (!runData->SansBulletin().isEmpty()) {
            // When GenerateBulletin returns true, the in-memory cards are freed, so the second
            // read takes the stored card.
            for (TEleve* eleve : runData->SansBulletin()) {
                try {
                    if (eleve->GenerateBulletin())
                        eleve->FreeBulletins();
                } catch (const EGenerateBulletinError& error) {
                    echec(eleve, error.message());
                }
            }
            // The second read includes the cards made just above.
            runData = std::make_unique<TBulletinRunData>(*FEcole, eleves);
        }
        const TBulletinRunData& data = *runData;
        TBulletinPrintContext context;
        context.Now = CurrentClock().Now();
        context.CommEcole = Parametres ? Parametres->Find(14)->VALEUR : QString();
        context.Alternatif = GlobalParams.BulletinAlternatif;
        // Read once for the whole run.
        const QByteArray complementLayout
            = complementaire ? ComplementaireLayout(context.Alternatif) : QByteArray();
        // The logo is loaded only for complementary runs and only when Parametres exists.
        const QImage logo = complementaire && Parametres ? Parametres->LoadLogo() : QImage();
        // Ids of models already refused, so each refusal message appears once per run.
        QSet<int> refused;

        TBulletinProgress progress(FOwner);
        for (qsizetype i = 0; i < eleves.size(); ++i) {
            TEleve* eleve = eleves[i];
            // The progress window gets the index and the last index, e.g. 0 to 2 for three pupils.
            progress.Show(int(i), int(eleves.size()) - 1, caption, explanation, NomPrenom(eleve));
            TBulletinEleve* bulletin = data.Card(eleve);
            if (!bulletin) {
                echec(eleve, data.Error(eleve));
                continue;
            }
            TModeleBulletin* modele = bulletin->Modele();
            // A card without a model, or whose model was refused, is skipped without naming the
            // pupil.
            if (!modele || refused.contains(modele->Id))
                continue;
            // A model without a layout of its own would print blank pages.
            if (!complementaire && modele->Layout().trimmed().isEmpty()) {
                refused.insert(modele->Id);
                Dialogs().messageBox(QStringLiteral("Le modèle de bulletin « ") + modele->LIBELLE
                    + QStringLiteral(" » ne peut pas être imprimé : il n'a pas de mise en page."));
                continue;
            }
            TNameValues* record = nullptr;
            // Both branches group the record under the model's label and id, but only
            // complementary records carry the logo.
            try {
                record = complementaire
                    ? &batch.AddRecord(modele->LIBELLE, logo, complementLayout, modele->Id)
                    : &batch.AddRecord(modele->LIBELLE, QImage(), modele->Layout(), modele->Id);
            } catch (const report::ETemplateError& error) {
                // A template the batch rejects refuses its model for the rest of the run.
                refused.insert(modele->Id);
                Dialogs().messageBox(QStringLiteral("Le modèle de bulletin « ") + modele->LIBELLE
                    + QStringLiteral(" » ne peut pas être imprimé : ") + error.message());
                continue;
            }
            TBulletinRecords records(*bulletin, data.Absences(eleve), context);
            TBulletinRecordWriter writer;
            if (complementaire)
                records.WriteComplementaire(writer);
            else
                records.WriteBulletin(writer, mode);
            // The writer gathers the values first and then copies them into the batch record.
            writer.WriteTo(*record);
        }
    }

    // The failure list is shown before the check for an empty batch, so both messages can appear.
    if (!echecs.isEmpty()) {
        Dialogs().messageBox(QStringLiteral("Les bulletins de ces élèves n'ont pas pu être imprimés :\n")
            + echecs.join(u'\n'));
    }
    if (batch.RecordCount() == 0) {
        Dialogs().messageBox(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    // The preview is shown before the batch is freed.
    batch.ShowBatch();
    batch.FreeBatch();
}
