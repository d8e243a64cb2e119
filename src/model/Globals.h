#pragma once

#include <QList>
#include <QStringList>

class TEleve;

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
// The pupils of the class photo album (pupils of CurrentEcole, not owned).
extern QList<TEleve*> AlbumEleves;

// Called once at exit: releases the shared state and puts every global back
// to its start value.
void FreeGlobals();
