#pragma once

#include <QList>

class QWidget;
class TDocument;
class TEleve;

// The documents chosen at the end of an enrolment, merged for the pupil
// alone and previewed: one after another, each from a new page, on the page
// setup of the first. A template that cannot be read is said so and left
// out; nothing is logged.
void PreviewInscriptionDocuments(const QList<const TDocument*>& documents, TEleve* eleve, QWidget* owner);
