#include "enrolment/InscriptionFields.h"

#include "core/DateTime.h"
#include "widgets/WindowsColor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {
const char* const MandatoryProperty = "mandatory";
const char* const DateProperty = "dateField";

bool isBlank(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text().trimmed().isEmpty();
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentText().trimmed().isEmpty() && combo->currentIndex() <= 0;
    return false;
}

bool isUnreadableDate(const QWidget* field)
{
    const auto* line = qobject_cast<const QLineEdit*>(field);
    if (!line || line->text().trimmed().isEmpty())
        return false;
    bool ok = false;
    ParseDate(line->text(), &ok);
    return !ok;
}
}  // namespace

void MarkMandatory(QWidget* field)
{
    field->setProperty(MandatoryProperty, true);
    field->setAutoFillBackground(true);
    SetFieldColor(field, MandatoryColor);
}

void MarkDateField(QWidget* field)
{
    field->setProperty(DateProperty, true);
}

bool IsMandatory(const QWidget* field)
{
    return field->property(MandatoryProperty).toBool();
}

void SetFieldColor(QWidget* field, int windowsColor)
{
    QPalette palette = field->palette();
    const QColor color = WindowsColor(windowsColor);
    // A drop-down list paints its face with Button, an edit with Base.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    field->setPalette(palette);
}

QWidget* FirstRefusedField(QWidget* container)
{
    for (QWidget* field : container->findChildren<QWidget*>()) {
        if (IsMandatory(field) && isBlank(field))
            return field;
        if (field->property(DateProperty).toBool() && isUnreadableDate(field))
            return field;
    }
    return nullptr;
}
