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

int IntOf(const QVariant& value)
{
    // SQLite answers every integer as a 64-bit one, which QVariant would
    // narrow through its generic conversion.
    if (value.typeId() == QMetaType::LongLong)
        return static_cast<int>(*static_cast<const qlonglong*>(value.constData()));
    return value.toInt();
}

QString StrOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    return value.toString();
}

TDateTime DateOf(const QVariant& value)
{
    return DateTimeFromSql(value);
}
