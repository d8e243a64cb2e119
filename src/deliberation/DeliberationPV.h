#pragma once

#include "deliberation/DeliberationDocument.h"

#include <QList>

#include <bitset>

class QWidget;
class TClasse;
class TEcole;

// "Procès verbal de délibération": for each class, in order, the teachers,
// the council's decisions by group and, for the certificate types 4 and 5
// the class leads to, the certificate results, each an engine of its own
// numbered in print order. Pupils who left are not in it. A pupil without
// a card raises EOrvoError.
TDeliberationDocument PVDocument(TEcole& ecole, const QList<TClasse*>& classes, int session, QWidget* owner);

// The decision groups the minutes keep for a class: those of its
// attestations (an empty set counting as A, B and C), the postponement in
// session 1 unless the class is of level 1 or 2 and teaching type 8.
QList<int> GroupesPV(std::bitset<16> attestations, int niveau, int typeEnseignement, int session);
