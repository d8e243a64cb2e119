#pragma once

#include <QList>
#include <QString>

#include <memory>

class TEcole;
class TEleve;
class TClasseBulletin;
class TMatieresClasse;
enum class TCardReading;

// The pupils of one class or grid of a school year, by surname, first name
// (French order) and id, as the school reads them: a pupil enrolled,
// moved or renamed during the session takes his place at once. The pupil
// object, not his surname, identifies an entry.
class TElevesListe {
public:
    int EleveCount() const { return static_cast<int>(FEleves.size()); }
    // Null at or beyond the count.
    TEleve* GetEleve(int index) const;
    bool Contains(const TEleve* eleve) const;
    // Takes the entry of that pupil out; answers its index, -1 when absent.
    int RemoveEleve(const TEleve* eleve);
    // Puts the entries back in order when that listed pupil's name no
    // longer sorts where he stands.
    void KeepInOrder(const TEleve* eleve);

protected:
    bool append(TEleve* eleve);
    QList<TEleve*> FEleves;
};

// A class of the school year: CLASSE_CODE followed by SOUS_CLASSE.
class TClasse : public TElevesListe {
public:
    explicit TClasse(TEcole* owner);

    TEcole* Owner() const { return FOwner; }
    // Lists the pupil (once) and makes this his class.
    void AddEleve(TEleve* eleve);

    // From the school's class table: -1 and 0 when the school has none or
    // the code is not in it.
    int Niveau() const;
    int TypeEnseignement() const;
    QString LibelleTypeDE() const;
    QString LibelleAnneeDE() const;

    QString Key;
    QString Implantation = QStringLiteral("A");
    QString CLASSE_CODE;
    QString GRILLE_CODE;  // the grid of the pupil whose arrival made the class
    QString SOUS_CLASSE;

private:
    TEcole* FOwner;
};

// A grid (option) of a class as the school of a year sees it:
// CLASSE_CODE followed by GRILLE_CODE, with its subjects and its class
// report card of the year.
class TGrilleClasse : public TElevesListe {
public:
    explicit TGrilleClasse(TEcole* owner);
    ~TGrilleClasse();
    TGrilleClasse(const TGrilleClasse&) = delete;
    TGrilleClasse& operator=(const TGrilleClasse&) = delete;

    TEcole* Owner() const { return FOwner; }
    // Lists the pupil (once) and makes this his grid.
    void AddEleve(TEleve* eleve);
    // The grid table's description of the two codes; empty when none.
    QString Description() const;
    // The grid's subjects of the school's year over the school's subjects
    // and teachers, read on first use.
    TMatieresClasse* MatieresClasse();
    // The class report card attributed to the grid for the year, looked up
    // in the school's class cards until one is found; null when none.
    TClasseBulletin* ClasseBulletin();
    // Reads the current report cards of every pupil of the grid who holds
    // none yet, with their periods and rows, in three statements whatever
    // the number of pupils; each pupil's Bulletin then answers his own
    // without reading. Nothing to read without a class card.
    void LoadBulletins();
    // The same for those of the listed pupils who belong to the grid.
    void LoadBulletins(const QList<TEleve*>& eleves);
    // The same, for editing or to be consulted.
    void LoadBulletins(const QList<TEleve*>& eleves, TCardReading reading);

    QString Key;
    QString Implantation = QStringLiteral("A");
    QString CLASSE_CODE;
    QString GRILLE_CODE;

private:
    TEcole* FOwner;
    std::unique_ptr<TMatieresClasse> FMatieresClasse;
    TClasseBulletin* FClasseBulletin = nullptr;  // owned by the school's class cards
};

// A school site: the trees group classes under one. Nothing creates one
// yet, so classes are never grouped by site.
class TImplantation {
public:
    QString Code;
};

// The class selected in the tree (one of CurrentEcole's, not owned).
extern TClasse* CurrentClasse;
