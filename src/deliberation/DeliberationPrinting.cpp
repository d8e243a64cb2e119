/*
 * Handles the print wizard's reply for the deliberation page: the title index selects the results,
 * minutes or register builder, which runs under a wait cursor over the reply's classes, and all
 * engines of the resulting document are previewed together. A builder's EOrvoError is shown as its
 * message, and a document with no pupil shows a notice instead of a preview.
 */
#include "deliberation/DeliberationPrinting.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/PrintProtocol.h"
#include "deliberation/DeliberationDocument.h"
#include "deliberation/DeliberationPV.h"
#include "deliberation/DeliberationRegistre.h"
#include "deliberation/DeliberationResultats.h"
#include "documents/Rapport.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

enum TitreDelibe { Resultats = 0, ProcesVerbal = 1, Registre = 2 };

}  // namespace

TDeliberationPrinting::TDeliberationPrinting(TEcole* ecole, QWidget* owner, int session)
    : FEcole(ecole)
    , FOwner(owner)
    , FSession(session)
{
}

void TDeliberationPrinting::PrintReply(const TPrintReply& reply)
{
    // Without a school, or for an index outside the three titles, the reply is ignored without any
    // message.
    if (!FEcole || reply.ReportIndex < Resultats || reply.ReportIndex > Registre)
        return;
    // A reply without a class list counts as an empty one.
    const QList<TClasse*> classes = reply.Classes ? *reply.Classes : QList<TClasse*>();
    // Every document here covers classes: a pupil alone gives none.
    if (classes.isEmpty()) {
        Dialogs().messageBox(ClassDocumentMessage());
        return;
    }
    TDeliberationDocument document;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor both on the normal path and when a builder throws, before
        // any message box appears.
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        switch (reply.ReportIndex) {
        case Resultats:
            document = ResultatsDocument(*FEcole, classes, FSession, FOwner);
            break;
        case ProcesVerbal:
            document = PVDocument(*FEcole, classes, FSession, FOwner);
            break;
        default:
            document = RegistreDocument(*FEcole, classes, FSession, FOwner);
            break;
        }
    } catch (const EOrvoError& error) {
        Dialogs().messageBox(error.message());
        return;
    }
    // Checked after building, since only the builders know how many pupils they placed.
    if (document.Eleves == 0) {
        Dialogs().messageBox(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    QList<TRapport*> engines;
    // The document keeps ownership of its engines; ShowReports gets raw pointers while `document`
    // is still alive in this scope.
    for (const auto& engine : document.Engines)
        engines.append(engine.get());
    ShowReports(engines, FOwner);
}
