#include "widgets/BandeauEleve.h"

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

// A caption: always shown whole.
QLabel* MakeCaption(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A value of the pupil: plain text, cut with an ellipsis (the whole text in
// its tooltip) when the banner is narrower than it.
TElidedLabel* MakeValue(QWidget* parent, const char* name)
{
    auto* label = new TElidedLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QString NoPhotoText()
{
    return QStringLiteral("aucune photo");
}

constexpr QSize PhotoSize(60, 80);
// Between the class and age and the captions on their right.
constexpr int ColumnGap = 12;

// The card's annual percentage; empty for a pupil whose grid has no card
// model or who has no card yet, so the banner never stops the broadcast
// that asked for it.
QString PourcentageOf(TEleve* eleve)
{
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
    if (naissance <= 0)
        return QString();
    return QString::number(AgeInYears(reference, naissance)) + QStringLiteral(" ans (")
        + FormatDate(naissance) + QLatin1Char(')');
}

TBandeauEleve::TBandeauEleve(QWidget* parent)
    : QWidget(parent)
    , FImagePhoto(MakeCaption(this, "ImagePhoto", NoPhotoText()))
    , FLblNom(MakeValue(this, "lblNom"))
    , FLblClasse(MakeValue(this, "lblClasse"))
    , FLblAge(MakeValue(this, "lblAge"))
    , FLblPourcentageTotal(MakeCaption(this, "lblPourcentageTotal", QStringLiteral("Pourcentage annuel:")))
    , FLblPourcentage(MakeValue(this, "lblPourcentage"))
    , FLblNomTitulaire(MakeCaption(this, "lblNomTitulaire", QStringLiteral("Nom du Titulaire:")))
    , FLblTitulaire(MakeValue(this, "lblTitulaire"))
    , FNoPhotoCaption(NoPhotoText())
{
    setObjectName(QStringLiteral("PanBandeau"));

    // A passport-sized frame; LoadPhotoEleve fits the photo into it. Its
    // caption wraps between its words rather than being cut.
    FImagePhoto->setFixedSize(PhotoSize);
    FImagePhoto->setAlignment(Qt::AlignCenter);
    FImagePhoto->setWordWrap(true);
    FImagePhoto->setFrameShape(QFrame::StyledPanel);

    QFont bold = FLblNom->font();
    bold.setBold(true);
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
    details->setColumnStretch(0, 1);
    details->setColumnMinimumWidth(1, ColumnGap);
    details->setColumnStretch(3, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FImagePhoto, 0, Qt::AlignTop);
    layout->addLayout(details, 1);
}

void TBandeauEleve::Fill(TEleve* eleve)
{
    if (!eleve)
        return;
    // The caption the frame shows without a photo, as laid out or as the
    // window's translation put it; showing a photo clears it.
    if (FImagePhoto->pixmap().isNull())
        FNoPhotoCaption = FImagePhoto->text();
    if (!LoadPhotoEleve(eleve, FImagePhoto))
        FImagePhoto->setText(FNoPhotoCaption);
    FLblNom->setText(eleve->NomPrenom());
    const TClasse* classe = eleve->Classe();
    FLblClasse->setText(
        classe ? classe->CLASSE_CODE + classe->SOUS_CLASSE : eleve->CLASSE_CODE + eleve->SOUS_CLASSE);
    FLblAge->setText(AgeText(eleve->DATE_NAISSANCE, CurrentClock().Now()));
    const TProfesseur* titulaire = eleve->Titulaire();
    FLblTitulaire->setText(titulaire ? titulaire->GetFullName() : QString());
    FLblPourcentage->setText(PourcentageOf(eleve));
}
