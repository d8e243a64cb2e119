// The Access reader as the import uses it: the built program started as its
// reading process on files written in code, whole or damaged.
#include "settings/AccessReader.h"
#include "AccessSource.h"
#include "JetWriter.h"
#include "settings/AccessPupilQuery.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace AccessReaderTestFile {

using namespace Qt::StringLiterals;

namespace {

class AccessReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TAccessReader::SetProgram(QStringLiteral(ORVO_PROGRAM));
    }
    void TearDown() override { TAccessReader::SetProgram(QString()); }

    QString write(const QByteArray& bytes, const QString& name = u"source.mdb"_s)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Reads the seven tables; the message when the file is refused.
    QString read(const QString& path, QList<TAccessTable>& tables, TAccessReader reader = {})
    {
        QString error;
        if (reader.Read(path, AccessPupilTables(), tables, error))
            return QString();
        EXPECT_FALSE(error.isEmpty());
        return error;
    }

    QTemporaryDir dir;
};

// The text each written value reads as.
QString Expected(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(u"dd/MM/yyyy"_s);
    return value.toString();
}

// The tables as the reading process gives them.
QList<TAccessTable> AsRead(const QList<jet::Table>& written)
{
    QList<TAccessTable> result;
    for (const jet::Table& table : written) {
        TAccessTable read{table.name, {}, {}};
        for (const jet::Column& column : table.columns)
            read.Columns.append(column.name);
        for (const QVariantList& row : table.rows) {
            QStringList values;
            for (const QVariant& value : row)
                values.append(Expected(value));
            read.Rows.append(values);
        }
        result.append(read);
    }
    return result;
}

AccessSource::Pupil PupilNumber(int n)
{
    AccessSource::Pupil p;
    p.id = n;
    p.matricule = u"M%1"_s.arg(n, 4, 10, QChar(u'0'));
    p.nom = n % 9 == 0 ? QVariant() : QVariant(u"Élève %1 Œuvré"_s.arg(n));  // plain UCS-2
    p.prenom = u"Zoé-%1"_s.arg(n);                                           // compressed, accented
    p.naissance = QDate(1990, 1, 1).addDays(n * 37);
    p.nationalite = u"BE"_s;
    p.localite = 1 + n % 3;
    p.classes = {1};
    return p;
}

TEST_F(AccessReaderTest, EveryTableArrivesWholeWithItsTextsDatesMemosAndNulls)
{
    QList<AccessSource::Pupil> pupils;
    for (int n = 1; n <= 300; ++n)
        pupils.append(PupilNumber(n));
    jet::Layout layout;
    QList<jet::Table> written = AccessSource::Tables({{1, u"1A"_s, 1}}, pupils);
    // Remarks holding what the reading process's lines escape: tabs, line
    // breaks, backslashes, at either end too.
    const QStringList remarks{u"Ligne 1\r\nLigne\t2 \\ fin"_s, u"\\"_s, u"\tdébut"_s, u"fin\n"_s, u"\\t"_s};
    for (int r = 0; r < remarks.size(); ++r)
        written[3].rows[r * 7].last() = remarks.at(r);
    const QString path = write(jet::WriteDatabase(written, false, &layout));
    ASSERT_GT(layout.dataPages[3].size(), 5);  // the pupils span pages

    QList<TAccessTable> tables;
    ASSERT_EQ(read(path, tables), QString());
    ASSERT_EQ(tables.size(), 7);
    for (int t = 0; t < 7; ++t) {
        SCOPED_TRACE(written[t].name.toStdString());
        EXPECT_EQ(tables[t].Name, written[t].name);
        QStringList columns;
        for (const jet::Column& column : written[t].columns)
            columns.append(column.name);
        EXPECT_EQ(tables[t].Columns, columns);
        ASSERT_EQ(tables[t].Rows.size(), written[t].rows.size());
        for (int r = 0; r < written[t].rows.size(); ++r)
            for (int c = 0; c < columns.size(); ++c)
                ASSERT_EQ(tables[t].Rows[r][c], Expected(written[t].rows[r][c])) << r << " " << c;
    }
}

TEST_F(AccessReaderTest, AnAccdbIsReadAsAnMdb)
{
    const QList<jet::Table> written = AccessSource::Tables({{1, u"1A"_s, 1}}, {PupilNumber(1)});
    QList<TAccessTable> tables;
    ASSERT_EQ(read(write(jet::WriteDatabase(written, true), u"source.accdb"_s), tables), QString());
    EXPECT_EQ(tables[3].Rows.value(0).value(2), u"Élève 1 Œuvré"_s);
}

TEST_F(AccessReaderTest, AFileThatIsNoAccessDatabaseOrLacksATableIsRefusedWithItsMessage)
{
    const QByteArray whole = AccessSource::Database({{1, u"1A"_s, 1}}, {PupilNumber(1)});
    QList<jet::Table> withoutSections = AccessSource::Tables({{1, u"1A"_s, 1}}, {PupilNumber(1)});
    withoutSections.removeAt(4);
    const QString unreadable = u"Le fichier « source.mdb » n'est pas une base de données Access lisible."_s;
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"text", "Nom;Prénom\nDupont;Jean\n", unreadable},
        {"empty", QByteArray(), unreadable},
        {"header alone", whole.left(jet::PageSize), unreadable},
        // Cut short inside its last page, which a copy or a download may do.
        {"short of a byte", whole.chopped(1), unreadable},
        {"short of half a page", whole.chopped(jet::PageSize / 2), unreadable},
        {"short of 4,000 bytes", whole.chopped(4000), unreadable},
        {"no sections", jet::WriteDatabase(withoutSections),
            u"La table « T Sections » est absente du fichier « source.mdb »."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TAccessTable> tables;
        EXPECT_EQ(read(write(c.bytes), tables), c.message);
        EXPECT_TRUE(tables.isEmpty());
    }
}

TEST_F(AccessReaderTest, AFieldInNoTableOrInTwoIsRefusedByTheJoin)
{
    const QList<jet::Table> tables = AccessSource::Tables({{1, u"1A"_s, 1}}, {PupilNumber(1)});
    QList<jet::Table> missing = tables;
    missing[6].columns[2].name = u"Commune"_s;  // [Localité]
    QList<jet::Table> twice = tables;
    twice[0].columns[6].name = u"nom"_s;  // [Nom], in another case
    QList<jet::Table> qualifiedMissing = tables;
    qualifiedMissing[3].columns[11].name = u"Langue 3"_s;  // [T Elèves].[Langue 3 ID]

    QList<QStringList> records;
    QString error;
    EXPECT_TRUE(JoinAccessPupils(AsRead(tables), records, error)) << error.toStdString();
    EXPECT_EQ(records.size(), 1);
    EXPECT_FALSE(JoinAccessPupils(AsRead(missing), records, error));
    EXPECT_EQ(error, u"Le champ [Localité] est absent des tables du fichier."_s);
    EXPECT_FALSE(JoinAccessPupils(AsRead(twice), records, error));
    EXPECT_EQ(error, u"Le champ [Nom] se trouve dans plusieurs tables du fichier."_s);
    EXPECT_FALSE(JoinAccessPupils(AsRead(qualifiedMissing), records, error));
    EXPECT_EQ(error, u"Le champ [T Elèves].[Langue 3 ID] est absent des tables du fichier."_s);
}

TEST_F(AccessReaderTest, TheJoinOrdersByClassGroupAsANumberSurnameAndFirstNameInFrenchOrder)
{
    // Two classes "1A" of groups 10 and 2, and "1B"; in the first, three
    // pupils of one surname whose first names sort otherwise by code.
    QList<AccessSource::Pupil> pupils;
    const QList<std::pair<QString, int>> enrolled{
        {u"Eva"_s, 1}, {u"eric"_s, 1}, {u"Émile"_s, 1}, {u"Zoé"_s, 2}, {u"Anne"_s, 3}, {u"Bob"_s, 1}};
    for (int n = 0; n < enrolled.size(); ++n) {
        AccessSource::Pupil p = PupilNumber(n + 1);
        p.nom = n == 5 ? u"Durand"_s : u"Dupont"_s;
        p.prenom = enrolled[n].first;
        p.classes = {enrolled[n].second};
        pupils.append(p);
    }
    QList<QStringList> records;
    QString error;
    ASSERT_TRUE(JoinAccessPupils(
        AsRead(AccessSource::Tables({{1, u"1A"_s, 10}, {2, u"1A"_s, 2}, {3, u"1B"_s, 1}}, pupils)), records,
        error))
        << error.toStdString();
    QStringList order;
    for (const QStringList& record : std::as_const(records))
        order.append(QStringList{record[2], record[3], record[4], record[5]}.join(u' '));
    EXPECT_EQ(order,
        (QStringList{u"1A 2 Dupont Zoé"_s, u"1A 10 Dupont Émile"_s, u"1A 10 Dupont eric"_s,
            u"1A 10 Dupont Eva"_s, u"1A 10 Durand Bob"_s, u"1B 1 Dupont Anne"_s}));
}

// Enrolments whose keys find no partner give no record: counted per table
// where the key failed, and named by their pupil once he is known, else by
// his key.
TEST_F(AccessReaderTest, EnrolmentsThatJoinNoPartnerAreCountedAndNamed)
{
    QList<AccessSource::Pupil> pupils;
    for (int n = 1; n <= 14; ++n)
        pupils.append(PupilNumber(n));
    pupils[1].nationalite = QVariant();
    pupils[2].nationalite = u"XX"_s;
    pupils[3].classes = {1, 9};  // a class the file lacks
    QList<jet::Table> written = AccessSource::Tables({{1, u"1A"_s, 1}}, pupils);
    // Twelve enrolments of pupils the file lacks, more than are listed.
    for (int id = 301; id <= 312; ++id)
        written[2].rows.append({1, id, QDate(2011, 9, 1)});

    QList<QStringList> records;
    QString error;
    QString unjoined;
    ASSERT_TRUE(JoinAccessPupils(AsRead(written), records, error, &unjoined)) << error.toStdString();
    EXPECT_EQ(records.size(), 12);
    EXPECT_EQ(unjoined,
        u"1 inscription ne correspond à aucune classe de la table « T Classes » : Elève ID 4.\r\n"
        "12 inscriptions ne correspondent à aucun élève de la table « T Elèves » : Elève ID 301, Elève ID "
        "302, Elève ID 303, Elève ID 304, Elève ID 305, Elève ID 306, Elève ID 307, Elève ID 308, Elève ID "
        "309, Elève ID 310 et 2 autres.\r\n"
        "2 inscriptions ne correspondent à aucune nationalité de la table « T LV Nationalités » : Élève 2 "
        "Œuvré Zoé-2, Élève 3 Œuvré Zoé-3.\r\n"
        "Ces inscriptions ne seront pas importées."_s);

    written = AccessSource::Tables({{1, u"1A"_s, 1}}, pupils.mid(3, 1));
    ASSERT_TRUE(JoinAccessPupils(AsRead(written), records, error, &unjoined)) << error.toStdString();
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(unjoined,
        u"1 inscription ne correspond à aucune classe de la table « T Classes » : Elève ID 4.\r\n"
        "Cette inscription ne sera pas importée."_s);
    written = AccessSource::Tables({{1, u"1A"_s, 1}, {9, u"1B"_s, 1}}, pupils.mid(3, 1));
    ASSERT_TRUE(JoinAccessPupils(AsRead(written), records, error, &unjoined)) << error.toStdString();
    EXPECT_EQ(records.size(), 2);
    EXPECT_EQ(unjoined, QString());
}

// A damaged offset of a data page's first row (its bytes at 14): the row's
// bounds then enclose bytes that are no row, which libmdb cracks into NULLs
// or numbers no row holds. The table is refused by name instead.
TEST_F(AccessReaderTest, ARowOffsetDamagedRefusesItsTableByName)
{
    QList<AccessSource::Pupil> pupils;
    for (int n = 1; n <= 300; ++n)
        pupils.append(PupilNumber(n));
    jet::Layout layout;
    const QByteArray whole = AccessSource::Database({{1, u"1A"_s, 1}}, pupils, &layout);
    const struct {
        int table;
        int shift;  // added to the offset's low byte
    } cases[] = {
        {1, 12},  // the year's one row begins inside itself
        {4, 12},  // the section's
        {2, 7},   // the first enrolment shorter, the second longer
        {2, -9},  // the first longer, the second shorter
    };
    for (const auto& c : cases) {
        const QString name = AccessPupilTables().at(c.table);
        SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.shift));
        QByteArray copy = whole;
        const int at = layout.dataPages[c.table].first() * jet::PageSize + 14;
        copy[at] = char(quint8(copy[at]) + c.shift);
        QList<TAccessTable> tables;
        EXPECT_EQ(read(write(copy), tables),
            u"Le fichier « source.mdb » est endommagé (table « %1 »)."_s.arg(name));
        EXPECT_TRUE(tables.isEmpty());
    }
}

TEST_F(AccessReaderTest, AReadingProcessThatNeverEndsIsStoppedAtTheTimeLimit)
{
    // A named pipe without a writer: the reading process waits on its open.
    const QString path = dir.filePath(u"pipe.mdb"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TAccessReader reader;
    reader.SetTimeLimit(1500);
    QList<TAccessTable> tables;
    EXPECT_EQ(read(path, tables, reader),
        u"La lecture du fichier « pipe.mdb » a échoué : la lecture a dépassé le temps permis."_s);
    EXPECT_TRUE(tables.isEmpty());
}

// The tables go to the taker once the output is whole, while the reading
// process ends: its message answers only when the process ended well, and
// nothing may follow the output's end.
TEST_F(AccessReaderTest, TheTakerAnswersOnlyForAProcessThatEndsWell)
{
    const QString damaged
        = u"La lecture du fichier « source.mdb » a échoué : le fichier est endommagé ou n'est pas une base "
          u"de données Access."_s;
    const QString refusal = u"Le preneur refuse."_s;
    const struct {
        const char* name;
        const char* output;
        int exitCode;
        QString message;
    } cases[] = {
        {"ends well", R"(T\tT Classes\t1\nC\tClasse ID\nR\t7\nE\nOK\n)", 0, refusal},
        {"fails after its output", R"(T\tT Classes\t1\nC\tClasse ID\nR\t7\nE\nOK\n)", 1, damaged},
        {"writes after the end", R"(T\tT Classes\t1\nC\tClasse ID\nR\t7\nE\nOK\nT\tT Sections\t0\n)", 0,
            damaged},
    };
    const QString source = write(QByteArray());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = dir.filePath(u"reader.sh"_s);
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QByteArray("#!/bin/sh\nprintf '") + c.output + "'\nexit "
            + QByteArray::number(c.exitCode) + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TAccessReader::SetProgram(program);
        QList<TAccessTable> taken;
        const auto take = [&](QList<TAccessTable>& tables, QString& error) {
            taken = tables;
            error = refusal;
            return false;
        };
        QString error;
        EXPECT_FALSE(TAccessReader().Read(source, {u"T Classes"_s}, take, error));
        EXPECT_EQ(error, c.message);
        if (c.message == refusal) {
            ASSERT_EQ(taken.size(), 1);
            EXPECT_EQ(taken[0].Rows, QList<QStringList>{{u"7"_s}});
        }
    }
}

TEST_F(AccessReaderTest, OutputBeyondTheLimitIsRefused)
{
    QList<AccessSource::Pupil> pupils;
    for (int n = 1; n <= 50; ++n)
        pupils.append(PupilNumber(n));
    const QString path = write(AccessSource::Database({{1, u"1A"_s, 1}}, pupils));
    TAccessReader reader;
    reader.SetOutputLimit(2000);
    QList<TAccessTable> tables;
    EXPECT_EQ(read(path, tables, reader),
        u"La lecture du fichier « source.mdb » a échoué : le fichier donne plus de données que la lecture "
        u"n'en "
        "admet."_s);
    EXPECT_TRUE(tables.isEmpty());
    reader.SetOutputLimit(1 << 20);
    EXPECT_EQ(read(path, tables, reader), QString());
}

// Damage at bounded places: the file cut at each page, bytes of each
// table definition changed where libmdb trusts them (row count, column
// count, usage-map pointer), and the offset of the first row of each
// table's first data page moved. Each time a French message or every table
// whole, value for value; the program itself never falls. The copies are
// read three at a time: each reading process starts the whole program.
TEST_F(AccessReaderTest, DamagedCopiesGiveAMessageOrWholeTablesNeverACrash)
{
    QList<AccessSource::Pupil> pupils;
    for (int n = 1; n <= 40; ++n)
        pupils.append(PupilNumber(n));
    jet::Layout layout;
    const QByteArray whole = AccessSource::Database({{1, u"1A"_s, 1}, {2, u"1B"_s, 2}}, pupils, &layout);
    QList<TAccessTable> original;
    ASSERT_EQ(read(write(whole), original), QString());

    QList<QByteArray> copies;
    for (int page = 1; page < whole.size() / jet::PageSize; ++page)
        copies.append(whole.left(page * jet::PageSize));
    for (const int definition : layout.definitionPages) {
        for (const auto& [offset, value] : {std::pair{16, 0x7F}, {45, 0xFF}, {55, 0x09}, {56, 0xFF}}) {
            QByteArray copy = whole;
            copy[definition * jet::PageSize + offset] = char(value);
            copies.append(copy);
        }
    }
    for (const QList<int>& pages : std::as_const(layout.dataPages)) {
        for (const int shift : {-12, -4, 4, 12}) {
            QByteArray copy = whole;
            const int at = pages.first() * jet::PageSize + 14;
            copy[at] = char(quint8(copy[at]) + shift);
            copies.append(copy);
        }
    }
    QList<QString> paths;
    for (int i = 0; i < copies.size(); ++i)
        paths.append(write(copies[i], u"copie%1.mdb"_s.arg(i)));
    QList<QString> errors(copies.size());
    QList<QList<TAccessTable>> results(copies.size());
    std::atomic<int> next = 0;
    auto work = [&] {
        for (int i = next++; i < copies.size(); i = next++) {
            QString error;
            if (!TAccessReader().Read(paths[i], AccessPupilTables(), results[i], error))
                errors[i] = error.isEmpty() ? u"?"_s : error;
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();

    int refused = 0;
    for (int i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        if (!errors[i].isEmpty()) {
            ++refused;
            EXPECT_TRUE(results[i].isEmpty());
            EXPECT_TRUE(errors[i].contains(u"copie%1.mdb"_s.arg(i))) << errors[i].toStdString();
            continue;
        }
        ASSERT_EQ(results[i].size(), original.size());
        for (int t = 0; t < original.size(); ++t)
            EXPECT_EQ(results[i][t].Rows, original[t].Rows) << t;
    }
    // Every cut copy lacks a page that a table needs.
    EXPECT_GE(refused, whole.size() / jet::PageSize - 1);
}

}  // namespace

}  // namespace AccessReaderTestFile
