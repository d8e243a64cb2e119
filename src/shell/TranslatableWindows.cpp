/*
 * Fills the caption registry with one harvester per translatable window, keyed by its class name.
 * Most come from DesignedCaptionsOf, which default-constructs the window and collects its
 * captions. The main and login windows need the data module and get lambdas that capture it by
 * reference, so the module must outlive every later Collect of those two names. Registering a name
 * again replaces its harvester.
 */
#include "shell/TranslatableWindows.h"

#include "attendance/FrmAbsence.h"
#include "attendance/FrmDetailJustificatif.h"
#include "attendance/FrmInfoAbsence.h"
#include "attendance/FrmStatistiqueAbsence.h"
#include "enrolment/FrmInscription.h"
#include "records/FrmPhotos.h"
#include "records/FrmSignaletique.h"
#include "settings/FrmClasse2.h"
#include "settings/FrmGrille2.h"
#include "settings/FrmImport.h"
#include "settings/FrmTraduction.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "widgets/CaptionRegistry.h"

namespace {
// The justification dialog as laid out, with no kinds and no justification.
class TDesignedDetailJustificatif : public TFrmDetailJustificatif {
public:
    // Gives DesignedCaptionsOf the default constructor it needs, passing null for both of the
    // base's arguments.
    TDesignedDetailJustificatif()
        : TFrmDetailJustificatif(nullptr, nullptr)
    {
    }
};
}  // namespace

void RegisterTranslatableWindows(TCaptionRegistry& registry, TDataModule1& dataModule)
{
    registry.Register(QStringLiteral("TFrmMain"),
        [&dataModule](QStringList& captions) { TFrmMain::CollectDesignedCaptions(dataModule, captions); });
    registry.Register(QStringLiteral("TFrmInscription"), DesignedCaptionsOf<TFrmInscription>());
    registry.Register(QStringLiteral("TFrmSignaletique"), DesignedCaptionsOf<TFrmSignaletique>());
    registry.Register(QStringLiteral("TFrmPhotos"), DesignedCaptionsOf<TFrmPhotos>());
    registry.Register(QStringLiteral("TFrmGrille2"), DesignedCaptionsOf<TFrmGrille2>());
    registry.Register(QStringLiteral("TFrmClasse2"), DesignedCaptionsOf<TFrmClasse2>());
    registry.Register(QStringLiteral("TFrmTraduction"), DesignedCaptionsOf<TFrmTraduction>());
    registry.Register(QStringLiteral("TFrmImport"), DesignedCaptionsOf<TFrmImport>());
    registry.Register(
        QStringLiteral("TFrmDetailJustificatif"), DesignedCaptionsOf<TDesignedDetailJustificatif>());
    registry.Register(QStringLiteral("TFrmInfoAbsence"), DesignedCaptionsOf<TFrmInfoAbsence>());
    registry.Register(QStringLiteral("TFrmAbsence"), DesignedCaptionsOf<TFrmAbsence>());
    registry.Register(QStringLiteral("TFrmStatistiqueAbsence"), DesignedCaptionsOf<TFrmStatistiqueAbsence>());
    // Built without FormCreate, which connects and reloads the users and
    // the teachers.
    registry.Register(QStringLiteral("TFrmLogin"), [&dataModule](QStringList& captions) {
        // Built on the stack for one gathering and destroyed when the lambda returns.
        TFrmLogin window(dataModule, {}, {});
        CollectCaptions(&window, captions);
    });
}
