/*
 * Tags fields with dynamic properties, one marking a field as mandatory and one marking it as a
 * date with its name for messages. A scan of a container then finds the first field that stops a
 * wizard step, and a sentence is built for it. MarkMandatory and MarkDateField must be called when
 * the fields are built; FirstRefusedField and RefusalMessage read only those properties, so an
 * untagged widget is never refused. Colours arrive as Windows colour values and are turned into Qt
 * colours by WindowsColor.
 */
#include "enrolment/InscriptionFields.h"

#include "core/DateText.h"
#include "core/DateTime.h"
#include "widgets/WindowsColor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {
const char* const MandatoryProperty = "mandatory";
const char* const DateProperty = "dateField";
const char* const DateCalledProperty = "dateCalled";

// A line edit is blank when its text is only spaces. A combo is blank when its text is empty and
// no item, or the first item, is chosen, so an editable combo with typed text is not blank. Any
// other widget type is never blank.
bool isBlank(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text().trimmed().isEmpty();
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentText().trimmed().isEmpty() && combo->currentIndex() <= 0;
    return false;
}

// Empty text is never unreadable here: whether an empty date is allowed is left to the mandatory
// check. A widget that is not a line edit is never checked.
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
    // Without autoFillBackground the widget does not fill its background from the palette set by
    // SetFieldColor.
    field->setAutoFillBackground(true);
    SetFieldColor(field, MandatoryColor);
}

void MarkDateField(QWidget* field, const QString& called)
{
    field->setProperty(DateProperty, true);
    field->setProperty(DateCalledProperty, called);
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
    // findChildren searches recursively, so fields inside group boxes are included. For each field
    // the mandatory check comes first, so a mandatory date that is empty is refused as blank, not
    // as unreadable.
    for (QWidget* field : container->findChildren<QWidget*>()) {
        if (IsMandatory(field) && isBlank(field))
            return field;
        if (field->property(DateProperty).toBool() && isUnreadableDate(field))
            return field;
    }
    return nullptr;
}

QString RefusalMessage(const QWidget* field)
{
    // A blank mandatory field gets an empty message. The qobject_cast below cannot be null,
    // because isUnreadableDate is true only for line edits.
    if (!field->property(DateProperty).toBool() || !isUnreadableDate(field))
        return QString();
    // A text of the right form may still name no day (31/02): one sentence
    // for both.
    return QStringLiteral("%1 %2 n'est pas une date : tapez un jour qui existe, sous la forme %3.")
        .arg(field->property(DateCalledProperty).toString(),
            qobject_cast<const QLineEdit*>(field)->text().trimmed(), DateInputForm());
}
