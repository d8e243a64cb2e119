#pragma once

#include "deliberation/DeliberationDocument.h"

#include <QList>

class QWidget;
class TClasse;
class TEcole;

// "Registre préparatoire aux délibérations": one root per class and under
// it every pupil who has not left (in session 2 only those postponed in
// session 1) with his annual percentage and the subjects he failed over
// the year (in session 2 only those also postponed), each with its annual
// total against its maximum. One engine; a listed pupil without a card
// raises EOrvoError.
TDeliberationDocument RegistreDocument(
    TEcole& ecole, const QList<TClasse*>& classes, int session, QWidget* owner);
