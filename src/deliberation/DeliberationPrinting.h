#pragma once

class QWidget;
class TEcole;
struct TPrintReply;

// The council's documents the deliberation page prints from the print
// wizard's reply, chosen by the title's index: the results list, the
// minutes and the preparatory register of the reply's classes. Each is
// built from what is stored when it starts, its cards read a class at a
// time, and shown in one preview; a reply without a class to cover says
// that the document is printed for a class, a document without a pupil
// "Aucune information à imprimer" instead. A pupil
// it needs the card of and who has none stops it with the domain's
// message, and nothing is shown.
class TDeliberationPrinting {
public:
    // `owner` parents the preview; `session` is the page's (1 or 2).
    TDeliberationPrinting(TEcole* ecole, QWidget* owner, int session);

    void PrintReply(const TPrintReply& reply);

private:
    TEcole* FEcole;
    QWidget* FOwner;
    int FSession;
};
