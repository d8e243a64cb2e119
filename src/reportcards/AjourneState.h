#pragma once

#include <QPixmap>

// A subject's state in the deliberation: examined again in the second
// session (postponed), deferred, or neither; never both.
enum class TAjourneState { Aucun, Ajourne, Differe };

TAjourneState AjourneStateOf(bool ajourne, bool differe);
// A click on the postponement column: neither → postponed → deferred →
// neither.
TAjourneState NextAjourneState(TAjourneState state);
// The image of the postponement column for that state; the three differ.
QPixmap AjourneImage(TAjourneState state);
