/*
 * Packs grade records into fixed blocks of RecordSize bytes and writes them to a file. Each block
 * starts as '#' filler. Integers and length-prefixed Windows-1252 texts are then written over it,
 * so every byte a field leaves unused keeps the filler.
 */
#include "CarnetWriter.h"

#include "core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace CarnetWriter {

namespace {

void PutInteger(QByteArray& bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

void PutText(QByteArray& bytes, int offset, int capacity, const QString& text)
{
    // The text is cut after encoding, so capacity counts bytes. Example: "15" at offset 20 gives
    // byte 20 = 2, bytes 21–22 "15", and bytes 23–25 stay '#'.
    const QByteArray encoded = ToWindows1252(text).left(capacity);
    bytes[offset] = static_cast<char>(encoded.size());
    bytes.replace(offset + 1, encoded.size(), encoded);
}

}  // namespace

QByteArray Pack(const Record& record)
{
    // Noise everywhere the fields leave room.
    QByteArray bytes(RecordSize, '#');
    PutInteger(bytes, 0, record.eleveId);
    // The fields at 4 and 16 are filled with values the program is not meant to read.
    PutInteger(bytes, 4, 0x7A7A7A7A);
    PutInteger(bytes, 8, record.periodeNum);
    PutInteger(bytes, 12, record.matiereId);
    PutInteger(bytes, 16, -1);
    PutText(bytes, 20, 6, record.cote);
    PutText(bytes, 27, 6, record.comportement);
    PutText(bytes, 34, 101, record.remarques);
    return bytes;
}

// Records are joined with no separator; an empty list gives an empty file.
QByteArray Pack(const QList<Record>& records)
{
    QByteArray bytes;
    for (const Record& record : records)
        bytes += Pack(record);
    return bytes;
}

// Truncates any existing file. The write checks are non-fatal, so the path is returned even when
// writing failed.
QString WriteFile(const QString& folder, const QByteArray& bytes, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    return path;
}

QString Write(const QString& folder, const QList<Record>& records)
{
    return WriteFile(folder, Pack(records));
}

}  // namespace CarnetWriter
