// A teacher's grade book read record by record from the bytes the writer
// packs, odd bytes included.
#include "model/CarnetCotes.h"
#include "CarnetWriter.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CarnetCotesTestFile {

namespace {

using CarnetWriter::Pack;
using CarnetWriter::Record;

// Reads records through Next until it reports no more, then checks that Count agrees with how many
// Next yielded, so every test that reads also catches a count that disagrees with the iteration.
QList<TCoteCarnet> ReadAll(const QString& folder)
{
    TCarnetCotes carnet(folder);
    QList<TCoteCarnet> records;
    TCoteCarnet record;
    while (carnet.Next(record))
        records.append(record);
    EXPECT_EQ(records.size(), carnet.Count());
    return records;
}

// Returns the message of the EOrvoError that the constructor throws for the folder, or an empty
// string when the folder opens without throwing.
QString ErrorOf(const QString& folder)
{
    try {
        TCarnetCotes carnet(folder);
    } catch (const EOrvoError& error) {
        return error.message();
    }
    return QString();
}

class CarnetCotesTest : public ::testing::Test {
protected:
    // A temporary folder that could not be made would fail each test for the wrong reason, so
    // setup stops there; QTemporaryDir removes the folder and its files when the fixture is
    // destroyed.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString folder() const { return m_folder.path(); }

    QTemporaryDir m_folder;
};

TEST_F(CarnetCotesTest, ReadsEveryRecordAsWritten)
{
    // The remarks mix an apostrophe, an ampersand, angle brackets, accents, guillemets, a dash, a
    // ligature and the euro sign, then x up to exactly 101 characters, the Remarques field's
    // capacity, so the fullest field must come back unchanged.
    const QString debut = QStringLiteral("O'Brien & <Fils> a été très « appliqué » – œuvre € ");
    const QString remarques = debut + QString(101 - debut.size(), u'x');
    ASSERT_EQ(remarques.size(), 101);
    CarnetWriter::Write(folder(),
        {{12, 1, 5, QStringLiteral("12,5"), QStringLiteral("TB"), remarques},
            {-3, 2, 1000000, QString(), QString(), QString()},
            {2147483647, -1, 0, QStringLiteral("NC"), QStringLiteral("é"), QStringLiteral("Ÿ")}});
    const QList<TCoteCarnet> records = ReadAll(folder());
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].EleveId, 12);
    EXPECT_EQ(records[0].PeriodeNum, 1);
    EXPECT_EQ(records[0].MatiereId, 5);
    EXPECT_EQ(records[0].Cote, QStringLiteral("12,5"));
    EXPECT_EQ(records[0].Comportement, QStringLiteral("TB"));
    EXPECT_EQ(records[0].Remarques, remarques);
    EXPECT_EQ(records[1].EleveId, -3);
    EXPECT_EQ(records[1].PeriodeNum, 2);
    EXPECT_EQ(records[1].MatiereId, 1000000);
    EXPECT_TRUE(records[1].Cote.isEmpty());
    EXPECT_TRUE(records[1].Remarques.isEmpty());
    EXPECT_EQ(records[2].EleveId, 2147483647);
    EXPECT_EQ(records[2].PeriodeNum, -1);
    EXPECT_EQ(records[2].Cote, QStringLiteral("NC"));
    EXPECT_EQ(records[2].Comportement, QStringLiteral("é"));
    EXPECT_EQ(records[2].Remarques, QStringLiteral("Ÿ"));
}

TEST_F(CarnetCotesTest, ALengthBeyondItsFieldIsTakenAtTheFieldsCapacity)
{
    QByteArray bytes
        = Pack(Record{1, 1, 1, QStringLiteral("12"), QStringLiteral("A"), QStringLiteral("bien")});
    // Cote's length byte is at offset 20 and its six characters at 21 to 26, so 255 is read as six
    // and yields "123456". Comportement's length at 27 is 7 against six characters at 28 to 33,
    // giving "ABCDEF". Remarques's length at 34 set to 255 gives its 101 characters: the four
    // written and the 97 '#' the writer left after them.
    bytes[20] = char(255);
    bytes[27] = char(7);
    bytes[34] = char(255);
    // What the longer lengths would read past each field.
    bytes.replace(21, 6, "123456");
    bytes.replace(28, 6, "ABCDEF");
    // A byte after the record, which the last text must never reach.
    CarnetWriter::WriteFile(folder(), bytes + QByteArray(40, 'Z'));
    const QList<TCoteCarnet> records = ReadAll(folder());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].Cote, QStringLiteral("123456"));
    EXPECT_EQ(records[0].Comportement, QStringLiteral("ABCDEF"));
    EXPECT_EQ(records[0].Remarques, QStringLiteral("bien") + QString(97, QLatin1Char('#')));
}

TEST_F(CarnetCotesTest, BytesAfterTheLastWholeRecordAreIgnored)
{
    const QByteArray two
        = Pack(QList<Record>{{1, 1, 1, QStringLiteral("1")}, {2, 1, 1, QStringLiteral("2")}});
    // None of 0, 1 or 135 extra bytes makes a whole third record, so each file still reads as
    // exactly two records, and an empty file reads as none.
    for (const int extra : {0, 1, 135}) {
        CarnetWriter::WriteFile(folder(), two + Pack(Record{3, 1, 1, QStringLiteral("3")}).left(extra));
        const QList<TCoteCarnet> records = ReadAll(folder());
        ASSERT_EQ(records.size(), 2) << extra;
        EXPECT_EQ(records[1].Cote, QStringLiteral("2"));
    }
    CarnetWriter::WriteFile(folder(), QByteArray());
    EXPECT_TRUE(ReadAll(folder()).isEmpty());
}

TEST_F(CarnetCotesTest, TheFileIsFoundWithoutRegardToCaseAndItsOwnNameFirst)
{
    CarnetWriter::WriteFile(folder(), Pack(Record{7}), QStringLiteral("COTE.TXT"));
    // FindIn returns the name as it stands on disk, not a fixed spelling.
    EXPECT_EQ(TCarnetCotes::FindIn(folder()), QDir(folder()).filePath(QStringLiteral("COTE.TXT")));
    EXPECT_EQ(ReadAll(folder()).value(0).EleveId, 7);
    // Whether this write replaces COTE.TXT or sits beside it depends on the file system's case
    // rules; either way the record read must be the one in Cote.txt.
    CarnetWriter::WriteFile(folder(), Pack(Record{8}), QStringLiteral("Cote.txt"));
    EXPECT_EQ(ReadAll(folder()).value(0).EleveId, 8);
}

TEST_F(CarnetCotesTest, AFolderWithoutAGradeBookOrMissingIsRefusedInFrench)
{
    // A folder named like the file is no grade book.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("cote.txt")));
    // Cotes.txt differs by one letter and must not be taken either; the French refusal names the
    // folder and the expected Cote.txt.
    CarnetWriter::WriteFile(folder(), Pack(Record{7}), QStringLiteral("Cotes.txt"));
    EXPECT_EQ(ErrorOf(folder()),
        QStringLiteral("Le dossier « %1 » ne contient pas de carnet de notes (Cote.txt).").arg(folder()));
    // A folder that does not exist gets its own message, not the missing-file one.
    const QString missing = QDir(folder()).filePath(QStringLiteral("absent"));
    EXPECT_EQ(ErrorOf(missing), QStringLiteral("Le dossier « %1 » est introuvable.").arg(missing));
}

}  // namespace

}  // namespace CarnetCotesTestFile
