#pragma once

class QString;
class QWidget;

// The light yellow of the fields that must be filled, and the red they
// flash when they are not.
inline constexpr int MandatoryColor = 13631487;
inline constexpr int MissingColor = 255;
inline constexpr int FlashMilliseconds = 150;

// Marks a line edit or combo box as mandatory and paints it light yellow.
void MarkMandatory(QWidget* field);
// Marks a line edit as a date: empty, or a text that reads as a date.
// `called` names it at the start of a sentence ("La date de naissance").
void MarkDateField(QWidget* field, const QString& called);
bool IsMandatory(const QWidget* field);
// Paints a mandatory field (a Windows colour value).
void SetFieldColor(QWidget* field, int windowsColor);

// The first field inside the container, in creation order and group boxes
// included, that refuses its step: a mandatory one that is blank (a combo
// box: empty text while no item or its first item is chosen), or a date
// whose text is not blank and does not read. Null when none.
QWidget* FirstRefusedField(QWidget* container);
// Why the field refuses its step: for a date that does not read, a
// sentence naming it, its text and the form a date takes; empty otherwise
// (a blank mandatory field is flashed alone).
QString RefusalMessage(const QWidget* field);
