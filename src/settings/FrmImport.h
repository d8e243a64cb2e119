#pragma once

#include "widgets/OrvoForm.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDataModule1;
class TEcole;
class TEleve;

// Takes over the pupils of another school program's Access database into
// the displayed school year, in two steps: step 1 reads the file into the
// grid (codes translated, birth dates checked, the enrolments that give no
// pupil counted; a file that gives none leaves step 2 disabled), step 2
// creates the missing classes and grids, then finds each pupil by his
// registration number (CTI_ID) or creates him, and writes his identity,
// current study and legal address where they differ from the grid.
//
// Each pupil row is written whole or not at all: rows go in transactions of
// at most a quarter of a second, each row under a savepoint of its own. A failure takes back
// that row alone, in the database and in memory, shows its message and
// stops; the rows before it stay saved. While a step runs, user input waits: a ribbon click or the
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
    // The grid's texts, as setCell sets them: step 2 reads the rows here
    // rather than from the items.
    QList<QStringList> m_cells;
    // Each row's birth date as ReadBirthDate takes it; invalid when none.
    QList<QDate> m_birthDates;
    const QString& cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Whether a present pupil of the school has no registration number.
    static bool HasNumberlessPupils(TEcole& ecole);
    void checkBirthDates();
    // Pupils enrolled in the year by another workstation since the school
    // was loaded: when the grid names one the school is not `known` to
    // hold, the school is read again (answers whether it was).
    bool takeInPupilsStoredElsewhere(TEcole& ecole, const QHash<QString, TEleve*>& known);
    void addMissingClassesAndGrids(TDataModule1& dataModule);
    // Whether the row differs from the pupil's stored records.
    bool rowChanges(TEleve& eleve, int row) const;
    // Keys for the pupils the rows from `row` on create, in one block per
    // counter for the open transaction; answers the row after those counted.
    int reserveIds(
        TDataModule1& dataModule, int row, bool numberless, const std::function<TEleve*(int)>& pupilOf) const;
    // Writes one row into `eleve`, or into a new pupil when null, in a
    // transaction its saves join; answers the pupil stored, null when the row
    // created none.
    TEleve* transferRow(TEcole& ecole, int row, TEleve* eleve);
};
