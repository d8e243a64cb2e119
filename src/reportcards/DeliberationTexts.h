#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

// The fixed texts and colours of the class council's deliberation on the
// report-card page, by the school's language ("D" German, else French).

// "1re Session" / "2e Session".
QString SessionCaption(int session);
// "Décision de délibération (" + the session's caption + ")".
QString DecisionTitle(int session);

// The captions of the decision buttons A, B, C and postponed.
struct TDecisionCaptions {
    QString A;
    QString B;
    QString C;
    QString Ajourne;
};
TDecisionCaptions DecisionCaptions(const QString& langue);

// The sentences an A decision may carry on the German report card.
QStringList ModelesA();
// The council's suggested comments for a decision (1 A, 2 B, 4 C); only
// the German variant has any.
QStringList CouncilComments(const QString& langue, int code);

// The teaching forms of a B decision, bit 2^i for the i-th.
QStringList FormesEnseignement();
// The form list's value read from the stored text: a text that is not a
// number is no form; bits beyond the four forms are dropped.
int FormesFromText(const QString& text);
// The names of the forms the bits hold, "/" when none.
QString FormesText(int bits);
// The sections a B decision may name; "/" is none.
QStringList RestrictionSections();

// The text colour of a first-degree decision button (codes 0-11).
QColor FirstDegreeColor(int code);

// The standard motivations offered for the class teacher's synthesis in
// that session.
QStringList Motivations(int session);

// The captions and text colours of a certificate row's result buttons,
// for the results 1, 3 and 4 in that order.
struct TCertificatButton {
    int Result;
    QString Caption;
    QColor Color;
};
std::array<TCertificatButton, 3> CertificatButtons(const QString& langue);
// The certificate types that get a row on the page.
bool HasCertificatRow(int typeCertificat);

// The questions and messages of the deliberation.
namespace DeliberationMessage {
QString SansDecision1();
QString NonAjourne1();
QString Changement();
QString Suppression();
QString SansInscription();
QString MotivationTropLongue();
}  // namespace DeliberationMessage
