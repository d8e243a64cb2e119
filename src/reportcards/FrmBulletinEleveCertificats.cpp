// The certificate results of the pupil on the report-card page (both
// modes): one row per certificate type his class leads to.
#include "reportcards/FrmBulletinEleve.h"

#include "core/GlobalParams.h"
#include "model/CertificatResult.h"
#include "model/Classe.h"
#include "model/Diplomes.h"
#include "model/Eleve.h"
#include "reportcards/DeliberationTexts.h"
#include "widgets/ExceptionGuard.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Collects the direct radio-button children of box whose "certificat" property equals
// typeCertificat, which is one row's buttons as BuildCertificats tagged them. The list is empty
// when that row was not built.
QList<QRadioButton*> RowButtons(QWidget* box, int typeCertificat)
{
    QList<QRadioButton*> buttons;
    for (QRadioButton* button : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->property("certificat").toInt() == typeCertificat)
            buttons.append(button);
    }
    return buttons;
}

}  // namespace

// Builds a title and a scroll area on PanCertificat. The area takes sbCertificat, which
// BuildCertificats fills by absolute geometry, so this must run before any RefreshCertificats or
// BuildCertificats call.
void TFrmBulletinEleve::buildCertificat()
{
    auto* layout = new QVBoxLayout(PanCertificat);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* title = new QLabel(QStringLiteral("Certificats"), PanCertificat);
    title->setObjectName(QStringLiteral("lblCertificat"));
    layout->addWidget(title);
    auto* area = new QScrollArea(PanCertificat);
    area->setObjectName(QStringLiteral("sbCertificatArea"));
    sbCertificat = new QWidget;
    sbCertificat->setObjectName(QStringLiteral("sbCertificat"));
    area->setWidget(sbCertificat);
    layout->addWidget(area, 1);
}

// The set stays empty when there is no pupil, no class or no ParamDiplomes. Such a pupil gets a
// box with no rows.
void TFrmBulletinEleve::RefreshCertificats(TEleve* eleve)
{
    TCertificats certificats;
    if (TClasse* classe = eleve ? eleve->Classe() : nullptr; classe && ParamDiplomes)
        certificats = ParamDiplomes->CertificatsOf(classe->Niveau(), classe->TypeEnseignement());
    // Rebuilding only when the set differs from the shown one keeps the buttons when consecutive
    // pupils lead to the same certificates. ShowCertificats then sets their state anew either way.
    if (certificats != CertificatsAffiches)
        BuildCertificats(certificats);
    ShowCertificats(eleve);
    // Stored after the build, so the next call compares against what sbCertificat holds now.
    CertificatsAffiches = certificats;
}

void TFrmBulletinEleve::BuildCertificats(TCertificats certificats)
{
    // Every direct child is deleted, labels and buttons alike, before the rows are laid out again
    // from scratch.
    qDeleteAll(sbCertificat->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    const auto buttons = CertificatButtons(GlobalParams.Langue);
    int m = 0;
    int right = 0;
    for (int type = 1; type <= 7; ++type) {
        if (!certificats.test(static_cast<std::size_t>(type)) || !HasCertificatRow(type))
            continue;
        ++m;
        auto* label = new QLabel(CertificatName(type, GlobalParams.Langue), sbCertificat);
        label->setObjectName(QStringLiteral("lblCertificat%1").arg(type));
        // Row m puts its label at y = 30·(m−1) and its buttons at y = 30·m − 32, two pixels above
        // the label. For the second row that is y = 30 and y = 28.
        label->setGeometry(5, 30 * (m - 1), 450, 20);
        label->show();
        for (int k = 0; k < static_cast<int>(buttons.size()); ++k) {
            const TCertificatButton& shown = buttons.at(static_cast<std::size_t>(k));
            auto* button = new QRadioButton(shown.Caption, sbCertificat);
            button->setObjectName(QStringLiteral("Certificat%1_%2").arg(type).arg(shown.Result));
            button->setProperty("certificat", type);
            button->setProperty("resultat", shown.Result);
            // All rows share one parent, so auto-exclusivity would allow one checked button in the
            // whole box. ShowCertificats checks one per row by hand instead.
            button->setAutoExclusive(false);
            button->setFont(QFont(QStringLiteral("Tahoma")));
            QPalette palette = button->palette();
            palette.setColor(QPalette::WindowText, shown.Color);
            palette.setColor(QPalette::ButtonText, shown.Color);
            button->setPalette(palette);
            // Buttons start at x = 245 and are 67 apart. The third button (k = 2) sits at x = 379.
            button->setGeometry(245 + 67 * k, 30 * m - 32, 67, button->sizeHint().height());
            right = std::max(right, button->x() + button->width());
            const int result = shown.Result;
            // result and type are captured by value, so each button reports its own row and result
            // after the loop moves on.
            connect(button, &QRadioButton::clicked, this,
                [this, result, type] { RunGuarded([&] { certificatPressed(result, type); }); });
            button->show();
        }
    }
    // The width is at least 455, which covers the 450-wide label at x = 5. The height is 30 per
    // row plus 4, so a box with no rows is 455×4.
    sbCertificat->resize(std::max(right, 455), 30 * m + 4);
}

void TFrmBulletinEleve::ShowCertificats(TEleve* eleve)
{
    // Every button is first unchecked and enabled. A null pupil stops there, and so does a row
    // whose type the pupil has no diploma for.
    const QList<QRadioButton*> all = sbCertificat->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* button : all) {
        button->setChecked(false);
        button->setEnabled(true);
    }
    if (!eleve)
        return;
    QList<int> types;
    for (const QRadioButton* button : all) {
        const int type = button->property("certificat").toInt();
        if (!types.contains(type))
            types.append(type);
    }
    for (const int type : std::as_const(types)) {
        const TDiplome* diplome = eleve->FindDiplome(type);
        if (!diplome)
            continue;
        // In session 1 the row shows the session-1 result. A stored value that matches no button's
        // "resultat" leaves the row unchecked.
        int checked = diplome->TYPE_RESULTAT_SESSION1;
        bool enabled = true;
        if (FSession == 2) {
            // A certificate granted or refused in the first session is final.
            if (checked == 1 || checked == 4)
                enabled = false;
            else
                checked = diplome->TYPE_RESULTAT_SESSION2;
        }
        for (QRadioButton* button : RowButtons(sbCertificat, type)) {
            button->setChecked(button->property("resultat").toInt() == checked);
            button->setEnabled(enabled);
        }
    }
}

void TFrmBulletinEleve::certificatPressed(int result, int typeCertificat)
{
    // A postponement is a first-session result: the button only shows the
    // stored state again in the second.
    if (result != 3 || FSession == 1)
        SetCertificat(FShown, result, typeCertificat, FSession);
    // The buttons are redrawn from the stored diplomas, so they show what was recorded rather than
    // what was clicked.
    ShowCertificats(FShown);
}

void TFrmBulletinEleve::SetCertificat(TEleve* eleve, int result, int typeCertificat, int session)
{
    // Forwards to RecordCertificat with the arguments reordered as type, session, result.
    RecordCertificat(eleve, typeCertificat, session, result);
}
