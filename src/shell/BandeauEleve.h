#pragma once

#include "core/DateTime.h"

#include <QWidget>

class QLabel;
class TEleve;

// The pupil banner above the working pages: photo, name, class, age,
// annual percentage and class teacher of one pupil.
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
    QLabel* LblNom() const { return FLblNom; }
    QLabel* LblClasse() const { return FLblClasse; }
    QLabel* LblAge() const { return FLblAge; }
    QLabel* LblPourcentage() const { return FLblPourcentage; }
    QLabel* LblTitulaire() const { return FLblTitulaire; }

private:
    QLabel* FImagePhoto;
    QLabel* FLblNom;
    QLabel* FLblClasse;
    QLabel* FLblAge;
    QLabel* FLblPourcentageTotal;
    QLabel* FLblPourcentage;
    QLabel* FLblNomTitulaire;
    QLabel* FLblTitulaire;
};

// "N ans (dd/mm/yyyy)" of a birth date at a reference date; empty without
// a birth date.
QString AgeText(TDateTime naissance, TDateTime reference);
