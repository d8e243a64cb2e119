#pragma once

#include "widgets/OrvoForm.h"

#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDataModule1;
class TEcole;

// Takes over the pupils of another school program's Access database into
// the displayed school year, in two steps: step 1 reads the file into the
// grid (codes translated, birth dates checked), step 2 creates the missing
// classes and grids, then finds each pupil by his registration number
// (CTI_ID) or creates him, and writes his identity, current study and
// legal address where they differ from the grid.
//
// Each pupil row is written in a transaction of its own: a failure shows
// its message, undoes that row in memory too, and stops; the rows before it
// stay saved. While a step runs, user input waits: a ribbon click or the
// year menu cannot free the page or the school mid-loop.
class TFrmImport : public TOrvoForm {
    Q_OBJECT
public:
    // The grid's columns.
    enum Column {
        ColNom = 0,
        ColPrenom = 1,
        ColMatricule = 2,
        ColClasse = 3,
        ColNaissance = 4,
        ColLieu = 5,
        ColNationalite = 6,
        ColSexe = 7,
        ColAdresse = 8,
        ColCodePostal = 9,
        ColLocalite = 10,
        ColNomResponsable = 11,
        ColPrenomResponsable = 12,
        ColTelephone = 13,
        ColGsm = 14,
        ColEtablissement = 15,
        ColGrille = 16,
        ColSousClasse = 17,
        ColReligion = 18,
        ColSousOption = 19,
        ColPaysNaissance = 20,
        ColLM1 = 21,
        ColLM2 = 22,
        ColLM3 = 23,
        ColNumero = 24,
        ColTitre = 25,
        ColBoite = 26,
        ColQualite = 27,
        ColPaysNaissance2 = 28,
        ColRegistre = 29,
        ColumnCount = 30
    };

    // Works on the displayed school year (CurrentEcole) and its database.
    explicit TFrmImport(QWidget* parent = nullptr);

    static const QStringList& Headings();
    // The grid row of one record of the source query (29 fields).
    static QStringList GridRow(const QStringList& record);

    void btnEtape1Click();
    void btnEtape2Click();
    void Button2Click();

    QPushButton* btnEtape1 = nullptr;
    QPushButton* btnEtape2 = nullptr;
    QWidget* PanFichier = nullptr;
    QLabel* lblNomFichier = nullptr;
    QLabel* lblTotalEleve = nullptr;
    QWidget* PanProgression = nullptr;
    QProgressBar* pbar = nullptr;
    QLabel* lblEleve = nullptr;
    QTableWidget* grdImport = nullptr;

private:
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Whether a present pupil of the school has no registration number.
    static bool HasNumberlessPupils(TEcole& ecole);
    void checkBirthDates();
    // Pupils enrolled in the year by another workstation since the school
    // was loaded: when the grid names one, the school is read again.
    void takeInPupilsStoredElsewhere(TEcole& ecole);
    void addMissingClassesAndGrids(TDataModule1& dataModule);
    void transferRow(TEcole& ecole, int row);
};
