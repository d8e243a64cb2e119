// The settings files: where they are, the earlier file still read, and a
// file written by hand.
#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace SettingsStoreTestFile {

using namespace Qt::StringLiterals;

namespace {

// Pins where StandardFiles puts each scope's pair. The machine pair lies in a fixed system folder
// and the user pair under Qt's generic configuration location. In each pair the earlier file
// differs from the current one only by ending in .ini instead of .conf.
TEST(SettingsFiles, AreTheFilesTheDocsName)
{
    const QSettingsStore::Files machine = QSettingsStore::StandardFiles(SettingsScope::Machine);
    EXPECT_EQ(machine.current, u"/etc/xdg/Tervolan/ORVO2.conf"_s);
    EXPECT_EQ(machine.earlier, u"/etc/xdg/Tervolan/ORVO2.ini"_s);
    // ~/.config unless XDG_CONFIG_HOME says otherwise.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QSettingsStore::Files user = QSettingsStore::StandardFiles(SettingsScope::User);
    EXPECT_EQ(user.current, config + u"/Tervolan/ORVO2.conf"_s);
    EXPECT_EQ(user.earlier, config + u"/Tervolan/ORVO2.ini"_s);
}

// Gives each test an empty temporary folder holding a machine pair under etc and a user pair under
// home, with a store over both. Members are initialised in declaration order, which matters
// because filesIn reads dir and store reads machine and user.
class SettingsStoreFiles : public ::testing::Test {
protected:
    QSettingsStore::Files filesIn(const QString& folder) const
    {
        return {dir.filePath(folder + u"/ORVO2.conf"_s), dir.filePath(folder + u"/ORVO2.ini"_s)};
    }

    // Makes the parent folder first, since neither folder exists in a fresh temporary directory; a
    // failed ASSERT here returns from this helper only.
    void write(const QString& path, const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A missing file reads as an empty array instead of stopping the test.
    QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QSettingsStore::Files machine = filesIn(u"etc"_s);
    QSettingsStore::Files user = filesIn(u"home"_s);
    QSettingsStore store{machine, user};
};

// The file holds a comment line and a quoted value containing a comma, and the store must hand
// back the value without its quotes. lookup takes no scope and finds these keys in the machine
// file, the only one written.
TEST_F(SettingsStoreFiles, AFileWrittenByHandIsRead)
{
    write(machine.current,
        "# Written by the school's administrator\n"
        "[General]\n"
        "Serveur=orvo.ecole.lan:5433\n"
        "DatabaseUser=secretariat\n"
        "DatabasePassword=\"mot de passe, avec virgule\"\n"
        "DatabaseSslMode=verify-full\n"
        "DatabaseSslRootCert=/etc/orvo/racine.crt\n");
    EXPECT_EQ(store.value(SettingsScope::Machine, SettingKeys::Serveur), u"orvo.ecole.lan:5433"_s);
    EXPECT_EQ(store.lookup(SettingKeys::DatabaseUser), u"secretariat"_s);
    EXPECT_EQ(store.lookup(SettingKeys::DatabasePassword), u"mot de passe, avec virgule"_s);
    EXPECT_EQ(store.lookup(SettingKeys::DatabaseSslMode), u"verify-full"_s);
    EXPECT_EQ(store.lookup(SettingKeys::DatabaseSslRootCert), u"/etc/orvo/racine.crt"_s);
    // The user scope has no file at all and gives a null string.
    EXPECT_EQ(store.value(SettingsScope::User, SettingKeys::Serveur), QString());
}

TEST_F(SettingsStoreFiles, TheEarlierFileIsReadForAKeyTheCurrentOneLacks)
{
    write(user.earlier, "[General]\nServeur=ancien-serveur\nDatabaseUser=ancien\n");
    EXPECT_EQ(store.value(SettingsScope::User, SettingKeys::Serveur), u"ancien-serveur"_s);

    write(user.current, "[General]\nServeur=nouveau-serveur\n");
    // Once the current file exists it wins for Serveur, yet DatabaseUser, missing from it, still
    // comes from the earlier file.
    EXPECT_EQ(store.value(SettingsScope::User, SettingKeys::Serveur), u"nouveau-serveur"_s);
    EXPECT_EQ(store.value(SettingsScope::User, SettingKeys::DatabaseUser), u"ancien"_s);
    EXPECT_EQ(store.value(SettingsScope::User, SettingKeys::DatabasePassword), QString());
}

TEST_F(SettingsStoreFiles, TheMachineScopeComesFirst)
{
    write(user.current, "[General]\nServeur=du-poste-utilisateur\nDatabaseUser=utilisateur\n");
    write(machine.earlier, "[General]\nServeur=de-l-administrateur\nDatabaseUser=\"  \"\n");
    // The machine scope's earlier file outranks the user scope's current file: the scope is tried
    // before the file.
    EXPECT_EQ(store.lookup(SettingKeys::Serveur), u"de-l-administrateur"_s);
    // A blank value counts as none.
    EXPECT_EQ(store.lookup(SettingKeys::DatabaseUser), u"utilisateur"_s);
    // A key set in no file gives the default passed as lookup's second argument.
    EXPECT_EQ(store.lookup(SettingKeys::DatabaseSslMode, u"prefer"_s), u"prefer"_s);
}

TEST_F(SettingsStoreFiles, AValueIsWrittenToTheCurrentFileOnly)
{
    write(user.earlier, "[General]\nServeur=ancien-serveur\n");
    const QByteArray earlier = read(user.earlier);
    EXPECT_TRUE(store.isWritable(SettingsScope::User));
    // setValue on the user scope creates its current file, since only the earlier one exists yet.
    ASSERT_TRUE(store.setValue(SettingsScope::User, SettingKeys::Serveur, u"[::1]:5433"_s));
    EXPECT_EQ(store.value(SettingsScope::User, SettingKeys::Serveur), u"[::1]:5433"_s);
    EXPECT_TRUE(read(user.current).contains("Serveur="));
    // The earlier file keeps its exact bytes, and writing the user scope creates nothing in the
    // machine scope.
    EXPECT_EQ(read(user.earlier), earlier);
    EXPECT_FALSE(QFile::exists(machine.current));
}

}  // namespace

}  // namespace SettingsStoreTestFile
