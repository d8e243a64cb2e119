/*
 * Finds the grade-book file in a folder, opens it for the object's lifetime and counts its whole
 * records from its size. Next then reads one fixed-size block at a time and turns it into a
 * TCoteCarnet through Decode. Decode uses two helpers: one reads little-endian integers and one
 * reads length-prefixed texts. FFile's read position and FRead advance together, so Next must be
 * the only reader of FFile for record numbers and the end test to stay right. Every failure raises
 * EOrvoError, with paths shown in native separators.
 */
#include "model/CarnetCotes.h"

#include "core/Exceptions.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

const QString CarnetName = QStringLiteral("Cote.txt");

qint32 IntegerAt(QByteArrayView bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.data() + offset);
}

// A length byte, then at most `capacity` characters.
QString TextAt(QByteArrayView bytes, int offset, int capacity)
{
    // The length byte is read unsigned and clamped. A byte of 200 in the 6-character field at 20
    // yields 6 characters from offset 21. For the last field, 35 + 101 = 136 ends exactly at
    // RecordSize.
    const int length = std::min<int>(static_cast<unsigned char>(bytes[offset]), capacity);
    return FromWindows1252(bytes.sliced(offset + 1, length));
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

TCarnetCotes::TCarnetCotes(const QString& source)
{
    const QString folder = QDir::cleanPath(source);
    if (!QFileInfo(folder).isDir())
        throw EOrvoError(QStringLiteral("Le dossier « %1 » est introuvable.").arg(Shown(folder)));
    const QString path = FindIn(folder);
    if (path.isEmpty())
        throw EOrvoError(QStringLiteral("Le dossier « %1 » ne contient pas de carnet de notes (%2).")
                             .arg(Shown(folder), CarnetName));
    FFile.setFileName(path);
    if (!FFile.open(QIODevice::ReadOnly))
        throw EOrvoError(QStringLiteral("Impossible de lire le fichier « %1 » : %2")
                             .arg(Shown(path), FFile.errorString()));
    // Integer division drops a trailing partial record: a 300-byte file gives 2 records, and its
    // last 28 bytes are never read. The count is capped at INT_MAX.
    FCount = static_cast<int>(std::min<qint64>(FFile.size() / RecordSize, std::numeric_limits<int>::max()));
}

bool TCarnetCotes::Next(TCoteCarnet& record)
{
    if (FRead >= FCount)
        return false;
    char bytes[RecordSize];
    // A short read raises before FRead is incremented, so the message gives the number of records
    // already read.
    if (FFile.read(bytes, RecordSize) != RecordSize)
        throw EOrvoError(
            QStringLiteral("Impossible de lire le fichier « %1 » au-delà de l'enregistrement n°%2.")
                .arg(Shown(Path()))
                .arg(FRead));
    ++FRead;
    record = Decode(QByteArrayView(bytes, RecordSize));
    return true;
}

TCoteCarnet TCarnetCotes::Decode(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == RecordSize);
    TCoteCarnet record;
    record.EleveId = IntegerAt(bytes, 0);
    record.PeriodeNum = IntegerAt(bytes, 8);
    record.MatiereId = IntegerAt(bytes, 12);
    record.Cote = TextAt(bytes, 20, 6);
    record.Comportement = TextAt(bytes, 27, 6);
    record.Remarques = TextAt(bytes, 34, 101);
    return record;
}

QString TCarnetCotes::FindIn(const QString& folder)
{
    const QDir dir(folder);
    // The exact name is tried first, without listing the folder. The listing serves names that
    // differ only in case on file systems that tell them apart.
    if (QFileInfo(dir.filePath(CarnetName)).isFile())
        return dir.filePath(CarnetName);
    // Hidden and system files are included, sorted by name, so of several case variants the first
    // by name wins.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file : files) {
        if (file.compare(CarnetName, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    }
    return QString();
}
