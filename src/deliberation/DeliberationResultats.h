#pragma once

#include "deliberation/DeliberationDocument.h"

#include <QList>

class QWidget;
class TClasse;
class TEcole;

// "Liste des résultats": one root per class and under it, in the class's
// order, every pupil (those who left too) with a decision in the session,
// the decision's label by sex, the restrictions of a B decision and the
// postponed subjects of a postponement. One engine; a pupil postponed
// without a card raises EOrvoError.
TDeliberationDocument ResultatsDocument(
    TEcole& ecole, const QList<TClasse*>& classes, int session, QWidget* owner);
