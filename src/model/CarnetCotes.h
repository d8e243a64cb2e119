#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

// One record of a teacher's grade book: a pupil's grade, behaviour grade
// and remarks in one subject and period.
struct TCoteCarnet {
    int EleveId = 0;     // ELEVE_ID
    int PeriodeNum = 0;  // PERIODE_NUM of the card period
    int MatiereId = 0;   // the catalogue subject (MATIERES)
    QString Cote;
    QString Comportement;
    QString Remarques;
};

// A teacher's grade-book file "Cote.txt", read record by record. The file
// is a run of 136-byte records without header: little-endian 32-bit
// integers at 0 (pupil), 8 (period) and 12 (subject), then three texts of
// one length byte and Windows-1252 characters at 20 (6 characters), 27 (6)
// and 34 (101). A length byte above its field's capacity is taken at the
// capacity, so nothing outside the record is ever read; bytes after the
// last whole record are ignored. The file stays open for reading while the
// object lives.
class TCarnetCotes {
public:
    static constexpr int RecordSize = 136;

    // The grade book of the folder, its name matched without regard to
    // case. Raises EOrvoError, with the reason in French, when the folder
    // holds none or it cannot be opened.
    explicit TCarnetCotes(const QString& folder);

    QString Path() const { return FFile.fileName(); }
    // The whole records of the file.
    int Count() const { return FCount; }
    // Reads the next record into `record`; false after the last one. Raises
    // EOrvoError when the file can no longer be read.
    bool Next(TCoteCarnet& record);

    // The record of exactly RecordSize bytes.
    static TCoteCarnet Decode(QByteArrayView bytes);
    // The file of the folder whose name is "Cote.txt" without regard to
    // case ("Cote.txt" itself first); empty when none.
    static QString FindIn(const QString& folder);

private:
    QFile FFile;
    int FCount = 0;
    int FRead = 0;
};
