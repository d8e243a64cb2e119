/*
 * Shows and edits one yes-or-no setting, the teachers' access to the absences, held in the shared
 * parameters or in those passed in. The check box is reloaded from the setting each time the
 * program shows the form, and it stays disabled until the Edit message arrives. The Save message
 * writes the setting, saves the parameters and locks the form again.
 */
#include "settings/FrmAffichage.h"

#include "model/Parametres.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int ConsultationAbsence = 18;
}  // namespace

TFrmAffichage::TFrmAffichage(QWidget* parent)
    : TFrmAffichage(*Parametres, parent)
{
}

TFrmAffichage::TFrmAffichage(TParametres& parametres, QWidget* parent)
    : TOrvoForm(parent)
    , FParametres(parametres)
{
    setObjectName(QStringLiteral("FrmAffichage"));
    DeclareMessages({WM_ORVO_EDIT, WM_ORVO_SAVE});

    grpProfesseur = new QGroupBox(QStringLiteral("Module Professeur"), this);
    grpProfesseur->setObjectName(QStringLiteral("grpProfesseur"));
    cbConsultationAbsence
        = new QCheckBox(QStringLiteral("Afficher l'accès à la consultation des absences"), grpProfesseur);
    cbConsultationAbsence->setObjectName(QStringLiteral("cbConsultationAbsence"));
    auto* group = new QVBoxLayout(grpProfesseur);
    group->addWidget(cbConsultationAbsence);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpProfesseur, 0, Qt::AlignLeft);
    layout->addStretch();
    SetEditing(false);
}

void TFrmAffichage::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as a restore. Only a show by the
    // program reloads the box, so a change not yet saved survives a restore.
    if (!event->spontaneous()) {
        cbConsultationAbsence->setChecked(FParametres.Find(ConsultationAbsence)->IsTrue());
        SetEditing(false);
    }
    TOrvoForm::showEvent(event);
}

void TFrmAffichage::WMEdit()
{
    SetEditing(true);
    cbConsultationAbsence->setFocus();
}

void TFrmAffichage::WMSave()
{
    if (!grpProfesseur->isEnabled())
        return;
    FParametres.SetBool(ConsultationAbsence, cbConsultationAbsence->isChecked());
    FParametres.Save();
    SetEditing(false);
}

void TFrmAffichage::SetEditing(bool editing)
{
    grpProfesseur->setEnabled(editing);
    cbConsultationAbsence->setEnabled(editing);
}
