#pragma once

#include "core/Distributor.h"
#include "core/Exceptions.h"

#include <QString>
#include <QStringView>

#include <array>

// The labels of the subject categories; 0 is an ordinary subject. A subject
// of category 1, 2 or 3 stands for a pupil's religion, language or sex,
// named by its CODE_LIEN.
inline constexpr std::array<QStringView, 6> CategoriesMatiere
    = {u"", u"Religion", u"Langue", u"Filles - Garçons", u"Stage", u"Competence"};
// Which of the pupil's three languages a language subject stands for.
inline constexpr std::array<QStringView, 4> TypesSousMatiere = {u"", u"Langue 1", u"Langue 2", u"Langue 3"};

// Another subject of the catalogue already has that name.
class EMatiereExist : public EOrvoError {
public:
    EMatiereExist()
        : EOrvoError(QStringLiteral("Une matière avec un nom identique existe déjà dans le système"))
    {
    }
};

// A subject of the catalogue (table MATIERES). Both categories are stored as
// the text of their number.
class TMatiere : public TBaseObject {
public:
    QString LIBELLE_OFFICIEL;
    int TYPE_MATIERE = 0;      // index into CategoriesMatiere
    QString CODE_LIEN;         // the pupil code a subject of category 1-3 stands for
    int TYPE_SOUSMATIERE = 0;  // index into TypesSousMatiere; languages only

    // Whether the subject lacks the link it would need: true for an
    // ordinary subject and for a religion, language or girls-boys subject
    // without a code.
    bool IsLienEmpty() const;
};

// The catalogue of subjects, by name.
class TMatieres : public TDistributor {
public:
    explicit TMatieres(TDataModule1& dataModule);

    TMatiere* GetItem(int index) const { return static_cast<TMatiere*>(Item(index)); }

    // Lists a new subject, or marks a listed one changed. Raises
    // EMatiereExist when another subject has the same name; the subject then
    // stays the caller's. Only a language keeps its sub-category.
    TMatiere* Add(TMatiere* matiere);
    TMatiere* Modify(TMatiere* matiere) { return Add(matiere); }
    void Delete(TMatiere* matiere);

    // The first subject other than the given one whose name equals the
    // trimmed name, a-z compared without case; null when none.
    TMatiere* FindByName(const QString& name, const TMatiere* matiere) const;
    TMatiere* FindById(int id) const;
    // The first religion, language or girls-boys subject whose CODE_LIEN is
    // exactly the code; null when none.
    TMatiere* FindReligion(const QString& code) const;
    TMatiere* FindLangue(const QString& code) const;
    TMatiere* FindFillesGarcons(const QString& code) const;

    // Whether a class grid of any school year still teaches the subject, so
    // that deleting it would leave that grid naming a missing subject.
    bool IsUsed(const TMatiere* matiere) const;
    // The same for every school year but that one, whose grids the caller
    // judges from its own lists in memory.
    bool IsUsedOutsideYear(const TMatiere* matiere, int annee) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    TMatiere* findByLien(int category, const QString& code) const;
};

// Every subject; created by the main window.
extern TMatieres* AllMatieres;
