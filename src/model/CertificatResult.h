#pragma once

#include <QHash>
#include <QString>

class TDataModule1;
class TEleve;

// The text shown when a pupil has no study record stored for the displayed
// year: nothing can hang on it.
QString SansInscriptionText();

// Records the pupil's result (0 clears it) in the session's column (1 or 2)
// of his diploma of the certificate type for the year, class and grid of his
// current study record, made when missing, and writes it at once. The
// report-card page and the certificate wizard both record through here.
//
// A pupil without a stored study record of the year, or whose record was
// deleted elsewhere since it was read, is refused with
// SansInscriptionText(), nothing written. The diploma's row is written only
// while it still holds both session results as this workstation read them
// (or, when none was read, while none is stored); otherwise nothing is
// written, the pupil's diplomas are read again and the concurrent-change
// message is shown. Answers whether the result is stored.
bool RecordCertificat(TEleve* eleve, int typeCertificat, int session, int result);

// A diploma's two session results as stored.
struct TResultatsCertificat {
    int Session1 = 0;
    int Session2 = 0;
};

// The stored results of every diploma of that certificate type and year,
// read in one statement, by pupil, for the pupil's class and grid codes:
// key "ELEVE_ID|CLASSE_CODE|GRILLE_CODE" (DiplomeKey).
using TDiplomesCertificat = QHash<QString, TResultatsCertificat>;
TDiplomesCertificat ReadDiplomesCertificat(TDataModule1& dataModule, int year, int typeCertificat);
QString DiplomeKey(int eleveId, const QString& classeCode, const QString& grilleCode);
