/*
 * Keeps the school settings read from PARAMETRE and answers lookups by id, with one shared empty
 * setting standing in for ids that have no row, so callers never get null. SetValue and SetBool
 * change a value in memory and mark it through Touch. StoreAtOnce instead writes a batch straight
 * to the database in one transaction and only then updates the objects in memory. The logo goes
 * directly to and from IMAGES row 1, and FLogo keeps the last picture loaded or saved.
 */
#include "model/Parametres.h"

#include "core/DataModule.h"
#include "core/QueryInternal.h"
#include "core/TableColumns.h"
#include "core/WrittenText.h"

#include <QBuffer>

TParametres* Parametres = nullptr;

TParametre* ParametreVide()
{
    // A function-local static is built on first use and lives for the whole program, so every call
    // returns the same address.
    static TParametre empty;
    return &empty;
}

bool TParametre::IsVide() const
{
    // Compares identity, not content: a real setting whose value is empty is not the empty one.
    return this == ParametreVide();
}

TParametres::TParametres(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    // Called in this constructor, so the virtual calls resolve to this class's BuildQuery and
    // ReadItem overrides.
    Load();
}

void TParametres::BuildQuery()
{
    TableName = QStringLiteral("PARAMETRE");
    KeyField = QStringLiteral("PARAMETRE_ID");
}

TBaseObject* TParametres::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* parametre = record ? static_cast<TParametre*>(record) : new TParametre;
    parametre->Id = row.Int(QStringLiteral("PARAMETRE_ID"));
    parametre->VALEUR = row.Str(QStringLiteral("VALEUR"));
    return parametre;
}

void TParametres::WriteItem(int index, TRowWriter& row)
{
    // Only VALEUR is written; the id stays the row's key.
    row.Set(QStringLiteral("VALEUR"), GetItem(index)->VALEUR);
}

TParametre* TParametres::Find(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    // Never null: an unknown id gets the shared empty setting, so callers must test IsVide before
    // relying on it.
    return ParametreVide();
}

void TParametres::Touch(TParametre* parametre)
{
    // Skips the shared empty setting so it is never added to the list.
    if (!parametre->IsVide())
        AddOrTouch(parametre);
}

void TParametres::SetValue(int id, const QString& value)
{
    TParametre* parametre = Find(id);
    // An unknown id is ignored: no row is created.
    if (parametre->IsVide())
        return;
    parametre->VALEUR = value;
    Touch(parametre);
}

void TParametres::SetBool(int id, bool value)
{
    // "1" is the only value IsTrue accepts.
    SetValue(id, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TParametres::StoreAtOnce(const QList<std::pair<int, QString>>& values)
{
    TDataModule1& dm = DataModule();
    const QString column = QStringLiteral("VALEUR");
    const int maxLength = TableColumns(dm.Database(), QStringLiteral("PARAMETRE")).MaxLength(column);
    // Every value is checked against the column's length before the transaction opens.
    for (const auto& entry : values)
        CheckWrittenText(column, entry.second, maxLength);
    dm.BeginTransaction();
    try {
        TQueryInternal query(dm);
        for (const auto& [id, value] : values)
            query.Run(QStringLiteral("UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = ?"), {value, id});
        dm.Commit();
    } catch (...) {
        // Rolls back only while a transaction is still open, then rethrows; the loop below is
        // skipped, so memory keeps the old values.
        if (dm.InTransaction())
            dm.Rollback();
        throw;
    }
    // Runs only after the commit. The values are already stored, so they go to KeepStoredValue
    // rather than Touch.
    for (const auto& [id, value] : values) {
        TParametre* parametre = Find(id);
        if (parametre->IsVide())
            continue;
        parametre->VALEUR = value;
        KeepStoredValue(parametre, QStringLiteral("VALEUR"), value);
    }
}

const QImage& TParametres::LoadLogo()
{
    TQueryInternal query(DataModule());
    query.Run(QStringLiteral("SELECT IMAGE_PHOTO FROM IMAGES WHERE IMAGE_ID = 1"));
    // Cleared first, so a missing row, a NULL or unreadable data leaves no logo rather than the
    // previous one.
    FLogo = QImage();
    if (query.next() && !query.isNull(0)) {
        // An unreadable picture leaves the logo empty.
        FLogo.loadFromData(query.value(0).toByteArray());
    }
    return FLogo;
}

void TParametres::SaveLogo(const QImage& picture)
{
    QByteArray bytes;
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    TQueryInternal query(DataModule());
    // Empty bytes (no picture, or a failed PNG save) are sent as a typed null, so the column
    // becomes NULL and not an empty blob.
    query.Run(QStringLiteral("UPDATE IMAGES SET IMAGE_PHOTO = ? WHERE IMAGE_ID = 1"),
        {bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes)});
    // Memory takes the picture whether or not the UPDATE found row 1.
    FLogo = picture;
}
