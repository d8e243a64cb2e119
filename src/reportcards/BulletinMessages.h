#pragma once

#include <QList>
#include <QString>

// The texts the report-card page shows.

// A grade refused by its setter: with an annual cap the plain text, else
// with the bounds the grade must respect.
QString CoteIncorrecteMessage(bool hasSeuil, double maxCote);
// A behaviour or work-attitude grade refused: the values the period takes.
QString ComportementIncorrectMessage(const QString& hint);
// The caption of the page while the pupil's card is being made.
QString CreationBulletinMessage();
// The question before the grades of the previous card are copied.
QString RecopierConfirmation();

// The captions of the comment panels for a period's label.
QString CommunicationTitre(const QString& libelle);
QString SyntheseTitre(const QString& libelle);
// Without a period.
QString SyntheseTitre();

// One line of the averages recap: a subject category and its annual
// percentage.
struct TRecapLine {
    QString Libelle;
    double Pourcentage = 0;
};
// The recap as rich text: a bold underlined heading, an empty line, then
// one bold line per category, black from 50 % up, else red.
QString RecapHtml(const QList<TRecapLine>& lines);

// The teacher page's refusal of a grade: its first line, then what the
// grade must be.
QString ProfCoteIncorrecteMessage(const QString& detail);
