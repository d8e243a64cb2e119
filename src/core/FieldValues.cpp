/*
 * Turns domain values into the QVariants bound to row columns, a NULL being a null QVariant of the
 * column's type, and reads a stored flag back.
 */
#include "core/FieldValues.h"

#include <QMetaType>

QVariant SetFieldIntOrNull(int value)
{
    // Zero binds as a typed null int, so the driver still knows it binds an integer.
    if (value == 0)
        return QVariant(QMetaType::fromType<int>());
    return value;
}

QVariant SetFieldInt(int value)
{
    return value;
}

QVariant SetFieldStrOrNull(const QString& value)
{
    if (QStringView(value).trimmed().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return value;
}

QVariant SetFieldBool(bool value)
{
    // Flags are stored as the texts "1" and "0", the form FieldIsTrue reads back.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QVariant SetFieldDate(TDateTime value)
{
    // The day 30/12/1899 is the number 0 once its time is dropped: NULL too.
    return DateTimeToSql(DateTimeFromQDate(DateFromDateTime(value)));
}

QVariant SetFieldTimeOrNull(TDateTime value)
{
    const QTime time = TimeFromDateTime(value);
    if (!time.isValid())
        return DateTimeToSql(0);
    return DateTimeToSql(EncodeTime(time.hour(), time.minute()));
}

bool FieldIsTrue(const QVariant& value)
{
    // A NULL column counts as false, whatever its text would convert to.
    return !value.isNull() && value.toString() == QLatin1String("1");
}
