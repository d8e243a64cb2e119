#pragma once

#include "documents/NameValues.h"
#include "documents/ReportTree.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;
class TClasse;
class TEcole;
class TEleve;
class TEtude;
struct TPrintReply;

// The class council's documents of a German-speaking school, printed from
// the report-card page in deliberation by the title the wizard's reply
// carries: the council decisions (a batch of letters), the internal
// minutes, the conference list, the orientation certificates, the teachers
// of each class and the count of the studies certificates awarded.
//
// Every document shows what is stored when it is built: the cards it needs
// are read afresh, a grid's pupils at once, and the pupils' own cards are
// left alone. A pupil whose card the document needs and who has none stops
// the document with the domain's message, and nothing is printed; a
// document without any pupil row (or, for the teachers, any teacher) says
// "Aucune information à imprimer".
class TDeliberationDocumentsDE {
public:
    // The rows and variables of a list document, as the template gets them.
    struct Document {
        TReportTree Tree;
        TNameValues Variables;
        // Whether a row below the roots' groups holds a pupil (a teacher).
        bool HasRows = false;
    };

    // The reply's session (1 or 2) of `ecole`, the page's school.
    TDeliberationDocumentsDE(TEcole& ecole, int session, QWidget* owner = nullptr);

    // The document the reply's title stands for: 0 and 3 for the reply's
    // pupils, 1, 2 and 4 for its classes (a reply without one is told that
    // they are printed for a class), 5 for the whole school.
    void Print(const TPrintReply& reply);

    // Each builder throws EOrvoError (the domain's message and the pupil)
    // when a pupil it reads has no card.
    // "Beschluss der Versetzungskonferenz": one record per pupil with a
    // decision.
    QList<TNameValues> DecisionRecords(const QList<TEleve*>& eleves) const;
    // "Protokoll der Versetzungskonferenz".
    Document PVInterne(const QList<TClasse*>& classes) const;
    // "Versetzungskonferenz".
    Document Conference(const QList<TClasse*>& classes) const;
    // "Orientierungsbescheinigung".
    Document Attestations(const QList<TEleve*>& eleves) const;
    // "Liste des Professeurs".
    Document ListeProf(const QList<TClasse*>& classes) const;
    // "Verliehene Studiennachweise".
    Document Comptage() const;

    // The shipped templates, ":/reports/<name>.xml".
    static QByteArray Template(const QString& name);

private:
    void printDecisions(const QList<TEleve*>& eleves);
    // Previews the document with its template and the school logo.
    void show(const Document& document, const QString& templateName);

    TEcole& FEcole;
    int FSession;
    QWidget* FOwner;
};

// The texts the German documents build from a study record and a card.
namespace DeliberationTextDE {
// The teaching forms of a B decision, from RESTRICTION_FORME read as an
// integer (0 when it is not one).
QString FormeText(const QString& restrictionForme);
// The forms, then the section and the field of study unless "/".
QString RestrictionText(const TEtude& etude);
// Postponed subjects, then "; " when both are there, then deferred ones
// (each in parentheses when asked), joined by "; ".
QString AjourneComplement(const QStringList& ajournes, const QStringList& differes, bool parentheses);
}  // namespace DeliberationTextDE
