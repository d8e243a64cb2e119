#pragma once

#include <QList>

class TEleve;
struct TPrintReply;

// The pupils a print reply stands for: the chosen pupils, then, class after
// class, every pupil of the chosen classes who has not left. A pupil chosen
// twice is listed twice.
QList<TEleve*> ElevesOf(const TPrintReply& reply);
