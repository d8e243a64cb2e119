#include "shell/ParcoursExport.h"
#include "SchoolFixture.h"
#include "ScopedFileSizeLimit.h"
#include "ScopedLanguage.h"
#include "TestDatabase.h"
#include "core/DateTime.h"
#include "model/Ecole.h"
#include "model/MetaClasses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace ParcoursExportTestFile {

namespace {

constexpr int Year = 2012;

// The school of 2012, in its order (class code, then name):
//   MARTIN "Bob; Jr" (3P, a vocational class), no birth date nor NISS;
//   O"NEIL Łukasz € (4Q, technical qualification, sub-class "bis");
//   DUBOIS Alice (9Z, missing from the class table), who was in 1A B in
//     2011.
// PETIT David was in 1A in 2011 only, so he is not in the school.
// Diplomas: Alice's certificat d'étude of 2011 (session 1 passed), two
// certificates of qualification of 2012 (one passed in session 2), and a
// management certificate of 2012 postponed then refused.
class ParcoursExportTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        run(QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
                           "VALUES (1, '1A', 1, 1), (2, '3P', 3, 2), (3, '4Q', 4, 3)"));
        eleve(1, QStringLiteral("DUBOIS"), QStringLiteral("Alice"), QStringLiteral("00051512345"),
            QStringLiteral("W"), EncodeDate(2000, 5, 15));
        eleve(2, QStringLiteral("MARTIN"), QStringLiteral("Bob; Jr"), QString(), QStringLiteral("M"), 0);
        eleve(3, QStringLiteral("O\"NEIL"), QStringLiteral("Łukasz €"), QStringLiteral("99"),
            QStringLiteral("M"), EncodeDate(1999, 12, 31));
        eleve(4, QStringLiteral("PETIT"), QStringLiteral("David"), QString(), QStringLiteral("M"), 0);
        etude(11, 1, 2011, QStringLiteral("1A"), QStringLiteral("B"), 1, 0);
        etude(21, 1, Year, QStringLiteral("9Z"), QString(), 3, 2);
        etude(22, 2, Year, QStringLiteral("3P"), QString(), 0, 0);
        etude(23, 3, Year, QStringLiteral("4Q"), QStringLiteral("bis"), 4, 5);
        etude(14, 4, 2011, QStringLiteral("1A"), QString(), 2, 0);
        diplome(1, 1, 2011, QStringLiteral("1A"), 3, 1, 0);
        diplome(2, 1, Year, QStringLiteral("9Z"), 4, 1, 0);
        diplome(3, 1, Year, QStringLiteral("8Y"), 4, 3, 1);
        diplome(4, 1, Year, QStringLiteral("9Z"), 5, 3, 4);
        diplome(5, 4, 2011, QStringLiteral("1A"), 3, 1, 0);

        m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
        m_ecole = std::make_unique<TEcole>(dataModule(), Year);
        m_ecole->MetaClasses = m_metaClasses.get();
    }

    void TearDown() override
    {
        m_ecole.reset();
        m_metaClasses.reset();
        BackendTest::TearDown();
    }

    void run(const QString& sql, const QVariantList& values = {})
    {
        SchoolFixture::Exec(dataModule().Database(), sql, values);
    }

    void eleve(int id, const QString& nom, const QString& prenom, const QString& niss, const QString& sexe,
        TDateTime naissance)
    {
        run(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, NISS, SEXE_TYPE, DATE_NAISSANCE) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {id, nom, prenom, niss, sexe, DateTimeToSql(naissance)});
    }

    void etude(int id, int eleveId, int annee, const QString& classe, const QString& sousClasse,
        int resultat1, int resultat2)
    {
        run(QStringLiteral(
                "INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, SOUS_CLASSE, "
                "DATE_INSCRIPTION, RESULTAT_SESSION1, RESULTAT_SESSION2) VALUES (?, ?, ?, ?, 'GEN', ?, ?, "
                "?, ?)"),
            {id, eleveId, annee, classe, sousClasse, DateTimeToSql(EncodeDate(annee, 9, 1)), resultat1,
                resultat2});
    }

    void diplome(
        int id, int eleveId, int annee, const QString& classe, int type, int resultat1, int resultat2)
    {
        run(QStringLiteral(
                "INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE_CODE, GRILLE_CODE, "
                "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) "
                "VALUES (?, ?, ?, ?, 'GEN', ?, ?, ?)"),
            {id, eleveId, annee, classe, type, resultat1, resultat2});
    }

    static QByteArray readAll(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TMetaClasses> m_metaClasses;
    std::unique_ptr<TEcole> m_ecole;
    QTemporaryDir m_dir;
};

TEST_P(ParcoursExportTest, WritesOneLinePerStudyRecordInTheSchoolsOrder)
{
    const QString fileName = m_dir.filePath(QStringLiteral("parcours.csv"));
    ASSERT_EQ(ExportParcours(m_ecole.get(), fileName), QString());

    // Fields 14 to 20 are the certificate types 1 to 7.
    const QByteArray expected
        // A ";" in a value is quoted; no birth date and no NISS are empty.
        = "2012;2013;MARTIN;\"Bob; Jr\";;M;;3;BU;P;3P ;;; ; ; ; ; ; ; \r\n"
          // A quote is doubled inside quotes; Ł is not in the code page.
          "2012;2013;\"O\"\"NEIL\";?ukasz \x80;99;M;31/12/1999;4;TB;Q;4Q bis;C;; ; ; ; ; ; ; \r\n"
          // 2011 comes first, with that year's certificate.
          "2011;2012;DUBOIS;Alice;00051512345;W;15/05/2000;1;AU;T;1A B;A;; ; ;certificat d'\xE9tude; ; ; ; "
          "\r\n"
          // A class missing from the class table: 0, no code, a blank. Two
          // certificates of one type give an extra field; one never passed
          // gives a blank.
          "2012;2013;DUBOIS;Alice;00051512345;W;15/05/2000;0;; ;9Z ;X;B; ; ; ;certificat de qualification;"
          "certificat de qualification; ; ; \r\n";
    EXPECT_EQ(readAll(fileName), expected);
}

// The file is exchanged: a German-speaking school writes its birth dates
// with the slash too, though its pages show them with points.
TEST_P(ParcoursExportTest, AGermanSchoolKeepsTheSlashInTheFile)
{
    const ScopedLanguage school{QStringLiteral("D")};
    const QString fileName = m_dir.filePath(QStringLiteral("parcours.csv"));
    ASSERT_EQ(ExportParcours(m_ecole.get(), fileName), QString());
    const QList<QByteArray> lines = readAll(fileName).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(0).startsWith("2012;2013;MARTIN;\"Bob; Jr\";;M;;3;")) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).contains(";99;M;31/12/1999;4;")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith("2011;2012;DUBOIS;Alice;00051512345;W;15/05/2000;1;"))
        << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith("2012;2013;DUBOIS;Alice;00051512345;W;15/05/2000;0;"))
        << lines.at(3).toStdString();
}

TEST_P(ParcoursExportTest, LinesHoldTwentyFieldsUnlessTwoCertificatesShareATypeAndYear)
{
    const QList<QStringList> lines = ParcoursLines(m_ecole.get());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0).size(), 20);
    EXPECT_EQ(lines.at(1).size(), 20);
    EXPECT_EQ(lines.at(2).size(), 20);
    EXPECT_EQ(lines.at(3).size(), 21);
}

TEST_P(ParcoursExportTest, ASchoolWithoutClassTableCountsEveryClassAsMissing)
{
    m_ecole->MetaClasses = nullptr;
    for (const QStringList& fields : ParcoursLines(m_ecole.get())) {
        EXPECT_EQ(fields.at(7), QStringLiteral("0"));
        EXPECT_EQ(fields.at(8), QString());
        EXPECT_EQ(fields.at(9), QStringLiteral(" "));
    }
}

TEST_P(ParcoursExportTest, ReplacesAnExistingFileWhole)
{
    const QString fileName = m_dir.filePath(QStringLiteral("parcours.csv"));
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    ASSERT_EQ(ExportParcours(m_ecole.get(), fileName), QString());
    const QByteArray written = readAll(fileName);
    EXPECT_TRUE(written.startsWith("2012;2013;MARTIN;"));
    EXPECT_FALSE(written.contains('x'));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("parcours.csv")});
}

TEST_P(ParcoursExportTest, AnUnwritablePathFailsWithAMessageAndLeavesNoFile)
{
    const QString blocker = m_dir.filePath(QStringLiteral("plain-file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder that is a file, and a folder that does not exist.
    for (const QString& fileName :
        {blocker + QStringLiteral("/parcours.csv"), m_dir.filePath(QStringLiteral("missing/parcours.csv"))}) {
        SCOPED_TRACE(fileName.toStdString());
        const QString message = ExportParcours(m_ecole.get(), fileName);
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("Impossible d'écrire le fichier « ") + fileName + QStringLiteral(" » : ")))
            << message.toStdString();
        EXPECT_GT(message.size(),
            QStringLiteral("Impossible d'écrire le fichier «  » : ").size() + fileName.size());
        EXPECT_FALSE(QFileInfo::exists(fileName));
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain-file")});
}

TEST_P(ParcoursExportTest, AWriteCutShortNamesTheSystemsReasonAndLeavesTheFileAsItWas)
{
    const QString fileName = m_dir.filePath(QStringLiteral("parcours.csv"));
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("ancien");
    }
    // The export is a few hundred bytes: past the limit both at once and
    // after a first part.
    for (const rlim_t limit : {rlim_t(0), rlim_t(40)}) {
        SCOPED_TRACE(limit);
        QString message;
        {
            ScopedFileSizeLimit small(limit);
            ASSERT_TRUE(small.isSet());
            message = ExportParcours(m_ecole.get(), fileName);
        }
        EXPECT_EQ(message,
            QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                .arg(fileName, QString::fromLocal8Bit(std::strerror(EFBIG))));
        EXPECT_EQ(readAll(fileName), QByteArray("ancien"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("parcours.csv")});
    }
}

ORVO_INSTANTIATE_BACKENDS(ParcoursExportTest);

TEST(CsvLineTest, QuotesOnlyFieldsThatWouldShiftTheColumns)
{
    struct Case {
        QStringList fields;
        const char* expected;
    };
    const Case cases[] = {
        {{QStringLiteral("a"), QString(), QStringLiteral(" ")}, "a;; "},
        {{QStringLiteral("a;b"), QStringLiteral("c")}, "\"a;b\";c"},
        {{QStringLiteral("say \"hi\"")}, "\"say \"\"hi\"\"\""},
        {{QStringLiteral("two\nlines"), QStringLiteral("cr\rhere")}, "\"two\nlines\";\"cr\rhere\""},
        {{QStringLiteral("l'élève, 1")}, "l'élève, 1"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvLine(c.fields), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(ParcoursExportMessageTest, TheDoneMessage)
{
    EXPECT_EQ(ExportTermineMessage(), QStringLiteral("L'exportation de vos informations est terminée."));
}

}  // namespace

}  // namespace ParcoursExportTestFile
