#pragma once

#include "widgets/OrvoForm.h"

class QCheckBox;
class QGroupBox;
class TParametres;

// The display options, read-only until Edit: whether teachers are offered
// the absences on their page (setting 18), from the next start.
class TFrmAffichage : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmAffichage(QWidget* parent = nullptr);
    explicit TFrmAffichage(TParametres& parametres, QWidget* parent = nullptr);

    QGroupBox* grpProfesseur = nullptr;
    QCheckBox* cbConsultationAbsence = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void WMEdit() override;
    void WMSave() override;

private:
    void SetEditing(bool editing);

    TParametres& FParametres;
};
