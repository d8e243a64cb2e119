#pragma once

#include <QStringList>

class QWidget;
class TTraductions;

// The window texts that a school may reword through its translation table,
// and the containers walked to find them.
//
// Texts:
// - the text of a label (a picture label too, whose text shows when it has
//   no picture; a label showing a picture or a movie has no text to take);
// - the title of a group box; the text of a check box or a radio button;
// - the text of each tab of a tab widget (the pages of the ribbon are tabs
//   too); the window title of a tool bar (the ribbon's tool bars);
// - the title and the subtitle of each page of a wizard, and the texts of
//   the wizard's Back, Next, Finish and Cancel buttons;
// - each column of a table widget, taken as one text: its header item (the
//   grid's title row) and then its cells, one line each, trimmed. A column
//   with no header item starts with its first row; a cell holding a line
//   break counts as two lines.
// Containers walked into: plain widgets and frames and the panels written
// as their subclasses (the pupil banner), group boxes, splitters, the pages
// of tab widgets, stacked widgets and wizards, the content of scroll areas.
// Controls (buttons, edits, spin and combo boxes, lists, trees and tables,
// text editors, sliders, calendars, menus, tool bars) are left alone, and so
// is whatever is inside them; so is a form hosted inside the control, which
// translates itself when it is shown.
//
// The control given is not itself translated: only what is inside it.

// Replaces every text of the kinds above inside the control by its
// translation (TTraductions::Translate); nothing happens when the table is
// empty. A text without a translation is left exactly as it was. A
// translated label, wizard title or subtitle shows as plain text unless the
// caption laid out was itself rich text, so that a translation typed as
// markup is never interpreted. A grid column whose text is translated is
// written back one line per row from where its text began; rows past the
// translation's lines are emptied and lines past the last row are dropped.
void TranslateForm(QWidget* control, const TTraductions& traductions);

// Appends every text of the kinds above found inside the control, each
// control's texts once, in the order of the controls.
void CollectCaptions(QWidget* control, QStringList& captions);
