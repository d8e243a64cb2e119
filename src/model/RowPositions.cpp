/*
 * Finds a column's position by its exact name in a statement's names: RequiredColumn raises
 * EDatabaseError where OptionalColumn answers -1.
 */
#include "model/RowPositions.h"

#include "core/Exceptions.h"

int RequiredColumn(const QStringList& columns, const QString& name)
{
    const int position = OptionalColumn(columns, name);
    if (position < 0)
        throw EDatabaseError(QStringLiteral("La colonne %1 est absente du résultat.").arg(name));
    return position;
}

int OptionalColumn(const QStringList& columns, const QString& name)
{
    return static_cast<int>(columns.indexOf(name));
}
