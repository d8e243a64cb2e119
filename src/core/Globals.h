#pragma once

#include <QStringList>

// The state that every window shares. The current school, pupil and class,
// the logged-in person and the shared collections join here with their
// classes.

// Show the pupils who left in the trees, the class album and the class
// report cards.
extern bool ShowElevesRadies;
// Show the pupil banner.
extern bool ShowBandeau;
// The school year on display.
extern int AnneeAffichee;
// The school years present in the studies, for the school-year menu.
extern QStringList AnneesScolaires;

// Called once at exit: releases the shared state and puts every global back
// to its start value.
void FreeGlobals();
