/*
 * Loads, writes and searches the subject catalogue held in the MATIERES table. TMatieres reads its
 * rows when it is built, ordered by official name under French collation, turning both category
 * columns from text into numbers through categoryOf, and writes them back as the text of their
 * number. Add also serves as modify: it rejects a name another subject already has, clears the
 * sub-category of any non-language subject, then passes the subject to AddOrTouch. The Find
 * methods scan the list in memory, while IsUsed and IsUsedOutsideYear ask the MATIERES_CLASSES
 * table directly.
 */
#include "model/Matieres.h"

#include "core/FrenchCollation.h"
#include "core/NumberText.h"
#include "core/QueryInternal.h"
#include "core/TextCase.h"

TMatieres* AllMatieres = nullptr;

namespace {
// These are the indexes of religion, language and girls-boys in CategoriesMatiere;
// MatieresClasse.cpp uses the same values.
constexpr int CategoryReligion = 1;
constexpr int CategoryLangue = 2;
constexpr int CategoryFillesGarcons = 3;

// The categories are stored as text; a row holding anything but a whole
// number stops the loading rather than be read as some category.
int categoryOf(const TRowReader& row, const QString& column)
{
    const QString text = row.Str(column);
    const std::optional<int> value = ParseInteger(text);
    // A text such as "x" gives no value, and the row is refused with an error naming both the text
    // and the column.
    if (!value)
        throw EDistributor(QStringLiteral("Table MATIERES : '%1' n'est pas une valeur entière correcte (%2).")
                               .arg(text, column));
    return *value;
}
}  // namespace

bool TMatiere::IsLienEmpty() const
{
    // Only a category that needs a link can lack one: for TYPE_MATIERE 2 with CODE_LIEN "EN" the
    // answer is false, while for a category past 3, such as a work placement, it is false whatever
    // the code.
    switch (TYPE_MATIERE) {
    case 0:
        return true;
    case CategoryReligion:
    case CategoryLangue:
    case CategoryFillesGarcons:
        return CODE_LIEN.isEmpty();
    default:
        return false;
    }
}

TMatieres::TMatieres(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    // The catalogue is read from the database while it is being built, so it is filled as soon as
    // it exists.
    Load();
}

void TMatieres::BuildQuery()
{
    TableName = QStringLiteral("MATIERES");
    KeyField = QStringLiteral("MATIEREID");
    CounterName = QStringLiteral("MATIERES");
    // Subjects with no name come first, and MATIEREID settles the order between equal names.
    OrderBy = QStringLiteral("LIBELLE_OFFICIEL %1 NULLS FIRST, MATIEREID").arg(FrenchCollate());
}

TBaseObject* TMatieres::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // Both categories are parsed before any record is made or changed, so a bad row throws without
    // leaving a half-filled subject.
    const int category = categoryOf(row, QStringLiteral("TYPE_MATIERE"));
    const int subCategory = categoryOf(row, QStringLiteral("TYPE_SOUSMATIERE"));
    // A record that is passed in is refilled in place; otherwise a new subject is allocated.
    auto* matiere = record ? static_cast<TMatiere*>(record) : new TMatiere;
    matiere->Id = row.Int(QStringLiteral("MATIEREID"));
    matiere->LIBELLE_OFFICIEL = row.Str(QStringLiteral("LIBELLE_OFFICIEL"));
    matiere->TYPE_MATIERE = category;
    matiere->TYPE_SOUSMATIERE = subCategory;
    matiere->CODE_LIEN = row.Str(QStringLiteral("CODE_LIEN"));
    return matiere;
}

void TMatieres::WriteItem(int index, TRowWriter& row)
{
    const TMatiere* matiere = GetItem(index);
    row.Set(QStringLiteral("LIBELLE_OFFICIEL"), matiere->LIBELLE_OFFICIEL);
    // Written as text so that categoryOf can read it back, e.g. 2 is stored as "2".
    row.Set(QStringLiteral("TYPE_MATIERE"), QString::number(matiere->TYPE_MATIERE));
    row.Set(QStringLiteral("TYPE_SOUSMATIERE"), QString::number(matiere->TYPE_SOUSMATIERE));
    row.Set(QStringLiteral("CODE_LIEN"), matiere->CODE_LIEN);
}

TMatiere* TMatieres::Add(TMatiere* matiere)
{
    // Passing the subject itself lets a rename-free modify pass. Only the new name is trimmed, so
    // " maths" collides with a stored "Maths".
    if (FindByName(matiere->LIBELLE_OFFICIEL, matiere))
        throw EMatiereExist();
    // For example, a religion saved with sub-category 2 is stored with 0.
    if (matiere->TYPE_MATIERE != CategoryLangue)
        matiere->TYPE_SOUSMATIERE = 0;
    return static_cast<TMatiere*>(AddOrTouch(matiere));
}

void TMatieres::Delete(TMatiere* matiere)
{
    Remove(matiere);
}

TMatiere* TMatieres::FindByName(const QString& name, const TMatiere* matiere) const
{
    const QString wanted = UpperAZ(name.trimmed());
    for (int i = 0; i < Total(); ++i) {
        TMatiere* other = GetItem(i);
        // Compared by pointer, not by Id, so subjects that were never written, which all have Id
        // -1, stay distinct.
        if (other != matiere && UpperAZ(other->LIBELLE_OFFICIEL) == wanted)
            return other;
    }
    return nullptr;
}

TMatiere* TMatieres::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    return nullptr;
}

TMatiere* TMatieres::findByLien(int category, const QString& code) const
{
    for (int i = 0; i < Total(); ++i) {
        TMatiere* matiere = GetItem(i);
        // The code is compared exactly, case included.
        if (matiere->TYPE_MATIERE == category && matiere->CODE_LIEN == code)
            return matiere;
    }
    return nullptr;
}

TMatiere* TMatieres::FindReligion(const QString& code) const
{
    return findByLien(CategoryReligion, code);
}

TMatiere* TMatieres::FindLangue(const QString& code) const
{
    return findByLien(CategoryLangue, code);
}

TMatiere* TMatieres::FindFillesGarcons(const QString& code) const
{
    return findByLien(CategoryFillesGarcons, code);
}

bool TMatieres::IsUsed(const TMatiere* matiere) const
{
    // Id -1 marks a subject that was never written, which no stored grid can reference, so the
    // database is not asked.
    if (matiere->Id == -1)
        return false;
    TQueryInternal query(DataModule());
    query.Run(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM MATIERES_CLASSES WHERE MATIEREID = ?) "
                             "THEN 1 ELSE 0 END"),
        {matiere->Id});
    // With no row answered, the subject counts as unused.
    return query.next() && query.value(0).toInt() == 1;
}

bool TMatieres::IsUsedOutsideYear(const TMatiere* matiere, int annee) const
{
    if (matiere->Id == -1)
        return false;
    TQueryInternal query(DataModule());
    // For annee 2023, only the rows of the other years count.
    query.Run(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM MATIERES_CLASSES WHERE MATIEREID = ? "
                             "AND ANNEESCOLAIRE <> ?) THEN 1 ELSE 0 END"),
        {matiere->Id, annee});
    return query.next() && query.value(0).toInt() == 1;
}
