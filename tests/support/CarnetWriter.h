#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Writes teachers' grade books ("Cote.txt") for the tests: records of 136
// bytes, integers little-endian at 0 (pupil), 8 (period) and 12 (subject),
// texts of one length byte and Windows-1252 characters at 20, 27 and 34.
// The fields the program does not read and the bytes after each text hold
// noise, so that a reader that looks at them is caught. A test changes the
// packed bytes to make the odd cases (a length byte of 255, a partial
// record).
namespace CarnetWriter {

inline constexpr int RecordSize = 136;

struct Record {
    Record(int eleve = 0, int periode = 0, int matiere = 0, QString cote = {}, QString comportement = {},
        QString remarques = {})
        : eleveId(eleve)
        , periodeNum(periode)
        , matiereId(matiere)
        , cote(std::move(cote))
        , comportement(std::move(comportement))
        , remarques(std::move(remarques))
    {
    }
    int eleveId;
    int periodeNum;
    int matiereId;
    QString cote;
    QString comportement;
    QString remarques;
};

// The record's bytes; a text longer than its field is cut to it.
QByteArray Pack(const Record& record);
QByteArray Pack(const QList<Record>& records);

// Writes the bytes as the file of that name in the folder; answers its
// path. A failure to write fails the running test.
QString WriteFile(
    const QString& folder, const QByteArray& bytes, const QString& name = QStringLiteral("Cote.txt"));
QString Write(const QString& folder, const QList<Record>& records);

}  // namespace CarnetWriter
