#pragma once

#include <QList>

class TEcole;
class TProfesseur;
class TProfsBulletin;

// A teacher the teacher's grade-entry page may work for.
class TProfBulletin {
public:
    TProfBulletin(TProfsBulletin& owner, TProfesseur* professeur);

    TProfsBulletin& Owner() const { return FOwner; }
    // One of the school's teachers (not owned).
    TProfesseur* Professeur() const { return FProfesseur; }

private:
    TProfsBulletin& FOwner;
    TProfesseur* FProfesseur;
};

// The teachers the grade-entry page offers, taken from the school's teacher
// list in its order: all of them for id 0, the one with that id for an id
// above 0, none for any other id.
class TProfsBulletin {
public:
    TProfsBulletin(TEcole& ecole, int professeurId);
    ~TProfsBulletin();
    TProfsBulletin(const TProfsBulletin&) = delete;
    TProfsBulletin& operator=(const TProfsBulletin&) = delete;

    TEcole& Ecole() const { return FEcole; }
    int Count() const { return static_cast<int>(FProfs.size()); }
    // Null outside the list.
    TProfBulletin* GetProf(int index) const;

private:
    TEcole& FEcole;
    QList<TProfBulletin*> FProfs;  // owned
};
