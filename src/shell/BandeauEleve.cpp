/*
 * Builds the pupil banner: a fixed photo frame on the left and a grid of labels on the right, all
 * created through MakeLabel with object names so they can be found by name. Fill writes one pupil
 * into them: photo, name, class, age at the clock's current time, class teacher and annual
 * percentage. AgeText is free so the age can be formatted apart from the banner.
 */
#include "shell/BandeauEleve.h"

#include "core/Clock.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Eleve.h"
#include "model/Professeurs.h"
#include "widgets/EcoleTree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The object name is what lets other code find the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QString NoPhotoText()
{
    return QStringLiteral("aucune photo");
}

// The card's annual percentage; empty for a pupil whose grid has no card
// model or who has no card yet, so the banner never stops the broadcast
// that asked for it.
QString PourcentageOf(TEleve* eleve)
{
    // Only these two exceptions are swallowed; any other propagates to the caller.
    try {
        return eleve->Bulletin()->PourcentageText();
    } catch (const ENoModeleBulletinAssigned&) {
    } catch (const ENoBulletinEleve&) {
    }
    return QString();
}

}  // namespace

QString AgeText(TDateTime naissance, TDateTime reference)
{
    // A birth date of zero or below counts as missing.
    if (naissance <= 0)
        return QString();
    // The age in years at the reference date, then the birth date in FormatDate's format, in
    // parentheses.
    return QString::number(AgeInYears(reference, naissance)) + QStringLiteral(" ans (")
        + FormatDate(naissance) + QLatin1Char(')');
}

TBandeauEleve::TBandeauEleve(QWidget* parent)
    : QWidget(parent)
    , FImagePhoto(MakeLabel(this, "ImagePhoto", NoPhotoText()))
    , FLblNom(MakeLabel(this, "lblNom"))
    , FLblClasse(MakeLabel(this, "lblClasse"))
    , FLblAge(MakeLabel(this, "lblAge"))
    , FLblPourcentageTotal(MakeLabel(this, "lblPourcentageTotal", QStringLiteral("Pourcentage annuel:")))
    , FLblPourcentage(MakeLabel(this, "lblPourcentage"))
    , FLblNomTitulaire(MakeLabel(this, "lblNomTitulaire", QStringLiteral("Nom du Titulaire:")))
    , FLblTitulaire(MakeLabel(this, "lblTitulaire"))
{
    setObjectName(QStringLiteral("PanBandeau"));

    // A passport-sized frame; LoadPhotoEleve fits the photo into it.
    FImagePhoto->setFixedSize(60, 80);
    FImagePhoto->setAlignment(Qt::AlignCenter);
    FImagePhoto->setFrameShape(QFrame::StyledPanel);

    QFont bold = FLblNom->font();
    bold.setBold(true);
    // The name is drawn bold and 1.4 times the default size.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    FLblNom->setFont(bold);

    auto* details = new QGridLayout;
    details->addWidget(FLblNom, 0, 0, 1, 4);
    details->addWidget(FLblClasse, 1, 0);
    details->addWidget(FLblAge, 2, 0);
    details->addWidget(FLblPourcentageTotal, 1, 2, Qt::AlignRight);
    details->addWidget(FLblPourcentage, 1, 3);
    details->addWidget(FLblNomTitulaire, 2, 2, Qt::AlignRight);
    details->addWidget(FLblTitulaire, 2, 3);
    // Column 1 holds no widget, so its stretch pushes the percentage and class teacher pairs to
    // the right; column 3 takes the rest.
    details->setColumnStretch(1, 1);
    details->setColumnStretch(3, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FImagePhoto);
    layout->addLayout(details, 1);
}

void TBandeauEleve::Fill(TEleve* eleve)
{
    // With a null pupil the previous contents stay.
    if (!eleve)
        return;
    // When no photo loads, the frame shows the placeholder text.
    if (!LoadPhotoEleve(eleve, FImagePhoto))
        FImagePhoto->setText(NoPhotoText());
    FLblNom->setText(eleve->NomPrenom());
    const TClasse* classe = eleve->Classe();
    // Uses the pupil's class object when it has one, otherwise the pupil's own codes, with the
    // code and sub-class joined with no separator.
    FLblClasse->setText(
        classe ? classe->CLASSE_CODE + classe->SOUS_CLASSE : eleve->CLASSE_CODE + eleve->SOUS_CLASSE);
    FLblAge->setText(AgeText(eleve->DATE_NAISSANCE, CurrentClock().Now()));
    const TProfesseur* titulaire = eleve->Titulaire();
    // Without a class teacher the label is cleared rather than keeping the previous pupil's.
    FLblTitulaire->setText(titulaire ? titulaire->GetFullName() : QString());
    FLblPourcentage->setText(PourcentageOf(eleve));
}
