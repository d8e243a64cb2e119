#pragma once

#include "core/Windows1252.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TEcole;
class TEleve;

// The export of the study paths: for each pupil of a school, in the
// school's order, one line per study record of all years, ";"-separated,
// in Windows-1252 with CR LF line ends, no header line.

// The fields of every line, in order. The school's class table gives the
// level and teaching type of each record's class (0 and 0 when the class is
// not in it); the diplomas of all pupils come from one load of the table.
QList<QStringList> ParcoursLines(TEcole* ecole);

// One line: the fields joined by ";", a field holding ";", a double quote,
// CR or LF being quoted (its quotes doubled).
QString CsvLine(const QStringList& fields);

// Writes the export to the file, replacing it only once every byte is
// written. Answers an empty text on success, else the reason ("Impossible
// d'écrire le fichier « <name> » : <the system's reason>"), the file being
// left as it was.
QString ExportParcours(TEcole* ecole, const QString& fileName);

// The message the window shows once the export is done.
QString ExportTermineMessage();
