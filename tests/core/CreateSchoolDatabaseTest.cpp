// A new school database where the settings point: complete, or nothing
// where the settings point.
#include "MemorySettings.h"
#include "TestDatabase.h"
#include "core/DatabaseCreator.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CreateSchoolDatabaseTestFile {

using namespace Qt::StringLiterals;

namespace {

// Options with only the admin password set; every other field keeps its default.
NewDatabaseOptions optionsWithPassword(const QString& password)
{
    NewDatabaseOptions options;
    options.adminPassword = password;
    return options;
}

// Gets its backend and target from BackendTest, and runs once per backend through the macro below.
class CreateSchoolDatabaseOnBackend : public BackendTest { };

TEST_P(CreateSchoolDatabaseOnBackend, LeavesTheDataModuleConnectedToTheNewDatabase)
{
    TDataModule1 dm(m_settings);
    // After creation the data module stays connected to the new database, ready for use.
    CreateSchoolDatabase(dm, target(), optionsWithPassword(u"secret"_s));
    ASSERT_TRUE(dm.IsConnected());
    EXPECT_TRUE(dm.HasSchema());
    EXPECT_EQ(dm.Target().displayName(), target().displayName());
    QSqlQuery query(dm.Database());
    ASSERT_TRUE(query.exec(u"SELECT CODE_UTILISATEUR FROM UTILISATEUR"_s) && query.next());
    // The creation also stores a first user with a fixed code.
    EXPECT_EQ(query.value(0).toString(), u"VEDEDURAV"_s);
}

ORVO_INSTANTIATE_BACKENDS(CreateSchoolDatabaseOnBackend);

// Embedded SQLite databases in a temporary folder, to check which files the creation leaves there.
class CreateSchoolDatabaseFile : public ::testing::Test {
protected:
    // Hidden files count too, so a leftover file next to the database makes the comparison fail.
    QStringList filesInFolder() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    // The "ecole" subfolder does not exist at first; the first test shows that creation makes it.
    QString folder = dir.filePath(u"ecole"_s);
    MemorySettings settings;
    // An embedded SQLite target named ORVO.sqlite inside that folder.
    ConnectionTarget target = [this] {
        ConnectionTarget t;
        t.sqlitePath = folder + u"/ORVO.sqlite"_s;
        t.embedded = true;
        return t;
    }();
};

TEST_F(CreateSchoolDatabaseFile, ANewFileTakesItsNameOnlyOnceComplete)
{
    TDataModule1 dm(settings);
    CreateSchoolDatabase(dm, target, optionsWithPassword(u"secret"_s));
    // Only the final name is left in the folder, so nothing written during the creation stays
    // beside it.
    EXPECT_EQ(filesInFolder(), QStringList{u"ORVO.sqlite"_s});
    EXPECT_EQ(dm.Target().sqlitePath, target.sqlitePath);
    EXPECT_TRUE(dm.Target().embedded);
    EXPECT_TRUE(dm.HasSchema());
}

TEST_F(CreateSchoolDatabaseFile, ARefusedCreationLeavesNoFile)
{
    TDataModule1 dm(settings);
    for (const QString& langue : {u"F"_s, u"NL"_s}) {
        // "F" comes with an empty password and "NL" with a password; the loop expects both
        // creations to be refused.
        NewDatabaseOptions options = optionsWithPassword(langue == u"F"_s ? QString() : u"secret"_s);
        options.langue = langue;
        // Each refusal must leave the folder empty and the module disconnected, so nothing
        // half-made can be opened later.
        EXPECT_THROW(CreateSchoolDatabase(dm, target, options), EOrvoError) << langue.toStdString();
        EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
        EXPECT_FALSE(dm.IsConnected());
    }
}

TEST_F(CreateSchoolDatabaseFile, AnExistingFileIsFilledInPlaceOrLeftAsItWas)
{
    // The empty file is created first, so the creation has to work on an existing file instead of
    // a new one.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile empty(target.sqlitePath);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    TDataModule1 dm(settings);
    // A view in the way of a table makes the creation fail half-way.
    dm.Connect(target);
    // A view named like a table the creation needs makes it fail once it has started.
    ASSERT_TRUE(QSqlQuery(dm.Database()).exec(u"CREATE VIEW ELEVES AS SELECT 1 AS X"_s));
    dm.Disconnect();
    // The failure disconnects the module and keeps the file.
    EXPECT_THROW(CreateSchoolDatabase(dm, target, optionsWithPassword(u"secret"_s)), EOrvoError);
    EXPECT_FALSE(dm.IsConnected());
    EXPECT_EQ(filesInFolder(), QStringList{u"ORVO.sqlite"_s});
    dm.Connect(target);
    // No table survives the failed creation, and the view put there beforehand is kept, so the
    // file is back to its earlier contents.
    EXPECT_TRUE(dm.Database().tables(QSql::Tables).isEmpty());
    EXPECT_EQ(dm.Database().tables(QSql::Views), QStringList{u"ELEVES"_s});
    ASSERT_TRUE(QSqlQuery(dm.Database()).exec(u"DROP VIEW ELEVES"_s));
    dm.Disconnect();

    // With the view gone, the same call fills the existing file in place.
    CreateSchoolDatabase(dm, target, optionsWithPassword(u"secret"_s));
    EXPECT_TRUE(dm.HasSchema());
    EXPECT_EQ(filesInFolder(), QStringList{u"ORVO.sqlite"_s});
}

}  // namespace

}  // namespace CreateSchoolDatabaseTestFile
