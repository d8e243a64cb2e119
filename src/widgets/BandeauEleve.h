#pragma once

#include "core/DateTime.h"
#include "widgets/ElidedLabel.h"

#include <QWidget>

class QLabel;
class TEleve;

// The pupil banner above the working pages: photo, name, class, age,
// annual percentage and class teacher of one pupil. Its captions always show
// whole; a value wider than its room is cut with an ellipsis and shows whole
// in its tooltip.
//
// Child object names: ImagePhoto, lblNom, lblClasse, lblAge,
// lblPourcentageTotal, lblPourcentage, lblNomTitulaire, lblTitulaire.
class TBandeauEleve : public QWidget {
    Q_OBJECT

public:
    explicit TBandeauEleve(QWidget* parent = nullptr);

    // Shows the pupil; with no pupil, nothing changes. Whatever the pupil
    // lacks (photo, birth date, class teacher, report card) is left empty,
    // the photo showing "aucune photo".
    void Fill(TEleve* eleve);

    QLabel* ImagePhoto() const { return FImagePhoto; }
    TElidedLabel* LblNom() const { return FLblNom; }
    TElidedLabel* LblClasse() const { return FLblClasse; }
    TElidedLabel* LblAge() const { return FLblAge; }
    TElidedLabel* LblPourcentage() const { return FLblPourcentage; }
    TElidedLabel* LblTitulaire() const { return FLblTitulaire; }

private:
    QLabel* FImagePhoto;
    TElidedLabel* FLblNom;
    TElidedLabel* FLblClasse;
    TElidedLabel* FLblAge;
    QLabel* FLblPourcentageTotal;
    TElidedLabel* FLblPourcentage;
    QLabel* FLblNomTitulaire;
    TElidedLabel* FLblTitulaire;
    QString FNoPhotoCaption;
};

// "N ans (dd/mm/yyyy)" of a birth date at a reference date; empty without
// a birth date.
QString AgeText(TDateTime naissance, TDateTime reference);
