/*
 * Selects a combo box item by a test on its record, or clears the choice, without emitting any
 * signal.
 */
#include "enrolment/ComboChoice.h"

#include <QSignalBlocker>

void ChooseComboObject(QComboBox* combo, const std::function<bool(const TBaseObject*)>& matches)
{
    // The blocker covers both the match and the reset to -1, so no change signal reaches listeners
    // either way.
    const QSignalBlocker quiet(combo);
    for (int i = 0; i < combo->count(); ++i) {
        if (const TBaseObject* object = ComboBoxObject(combo, i); object && matches(object)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // Index -1 leaves no item chosen; an editable box would otherwise keep its old edit text, so
    // that text is cleared too.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}
