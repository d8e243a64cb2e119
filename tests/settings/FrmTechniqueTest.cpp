/*
 * Tests the technical settings page against each database backend through one parameterized
 * fixture: the schema upgrade, the database backup and a hidden parameter editor. The fixture
 * builds a parameters object and the page over the test database's data module. Each test clicks
 * the page's buttons while scripted dialogs answer file prompts and inputs and record every
 * message the page shows. Backup tests wait for any running TDatabaseBackup child to emit
 * Finished, then check the last message, the target file's bytes and that the temporary folder
 * holds no leftover file. PostgreSQL-only cases follow pg_dump through the server's session list
 * and /proc, and SQLite-only cases watch the live database file.
 */
#include "settings/FrmTechnique.h"
#include "ScopedFileSizeLimit.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DatabaseBackup.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"
#include "model/Parametres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>

namespace FrmTechniqueTestFile {

namespace {

// Tests compare the last dialog's text to this to tell a complete upgrade from one that lists
// failed statements.
const QString kTerminee = QStringLiteral("La mise à jour de la base de données est terminée.");

// The number of rows of every table of a connection.
QMap<QString, int> RowCounts(const QSqlDatabase& db)
{
    // Keys are upper-cased so the maps of two connections match however each reports its table
    // names.
    QMap<QString, int> counts;
    for (const QString& table : db.tables()) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))) << table.toStdString();
        // -1 marks a count query that returned no row, so it never equals a real count.
        counts.insert(table.toUpper(), query.next() ? query.value(0).toInt() : -1);
    }
    return counts;
}

QByteArray Content(const QString& path)
{
    QFile file(path);
    // "<absent>" makes a missing file differ from any expected content, including an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

void Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The pg_dump this process started, as another program of the workstation
// sees it; 0 when there is none.
pid_t ChildPgDump()
{
    // Every numeric entry under /proc is a process; the rest are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        // "pid (comm) state ppid ..."
        const QString stat = QString::fromLatin1(Content(QStringLiteral("/proc/%1/stat").arg(pid)));
        // The command name may itself hold spaces or ')', so its end is the last ')'. In "4321
        // (pg_dump) S 1200 ...", after is ["S", "1200", ...] and value(1), 1200, is the parent pid
        // compared with getpid(), so only a direct child matches.
        const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
        const QStringList after = stat.mid(close + 2).split(QLatin1Char(' '));
        if (stat.contains(QStringLiteral("(pg_dump)")) && after.value(1).toInt() == getpid())
            return pid;
    }
    return 0;
}

// Fixture shared by every test: a page over the test database, a parameters object and a temporary
// folder for backup targets.
class FrmTechniqueTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        // When the base skips the backend or fails, neither the parameters nor the page is built,
        // and tests must not run on them.
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The parameters come first because the page is built from them.
        m_parametres = std::make_unique<TParametres>(dataModule());
        m_page = std::make_unique<TFrmTechnique>(dataModule(), *m_parametres);
        ASSERT_TRUE(m_folder.isValid());
    }
    // Page and parameters are destroyed in reverse order of creation, and before the base releases
    // the database they were built on.
    void TearDown() override
    {
        m_page.reset();
        m_parametres.reset();
        SchoolDatabaseTest::TearDown();
    }

    bool isPostgres() const { return GetParam() == DatabaseBackend::PostgreSQL; }
    // A left click on this button runs the upgrade; a Shift right click on the same button opens
    // the parameter editor.
    void upgrade() { QTest::mouseClick(m_page->btnEtape1, Qt::LeftButton); }
    // Clicks the backup button and waits for the end of the pg_dump it may
    // leave running.
    void backupTo(const QString& path)
    {
        // The scripted dialogs answer the page's next save-file prompt with this path.
        m_dialogs.chooseNextFile(path);
        QTest::mouseClick(m_page->AdvGlowButton2, Qt::LeftButton);
        // A backup that fails early or finishes during the click leaves nothing running, so only
        // running children are waited for, at most two minutes each.
        for (TDatabaseBackup* backup : m_page->findChildren<TDatabaseBackup*>()) {
            if (backup->Running()) {
                QSignalSpy ended(backup, &TDatabaseBackup::Finished);
                EXPECT_TRUE(ended.wait(120000));
            }
        }
    }
    QString text(const QString& sql)
    {
        QSqlQuery query(dataModule().Database());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << query.lastError().text().toStdString();
        // "<no row>" tells an empty result apart from an empty value.
        return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
    }
    // What the folder holds besides the files named: a backup leaves no
    // temporary file behind.
    QStringList folderFiles() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }
    // The sessions of the backup's pg_dump on this database; `waiting`
    // narrows them.
    int dumpSessions(const QString& waiting = {})
    {
        // Counts the sessions whose application name has the backup's prefix in this database.
        // `waiting` is appended to the WHERE clause as is, so it must begin with " AND".
        return text(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name LIKE "
                                   "'orvo-backup-%' AND datname = current_database()")
            + waiting)
            .toInt();
    }
    bool dumpWaitsForALock()
    {
        // Polls for up to a minute until exactly one backup session waits on a lock, that is,
        // until pg_dump has reached the locked table.
        return QTest::qWaitFor(
            [&] { return dumpSessions(QStringLiteral(" AND wait_event_type = 'Lock'")) == 1; }, 60000);
    }

    std::unique_ptr<TParametres> m_parametres;
    std::unique_ptr<TFrmTechnique> m_page;
    QTemporaryDir m_folder;
};

// --- upgrade --------------------------------------------------------------

TEST_P(FrmTechniqueTest, UpgradeOfANewSchoolIsTermineeTwiceWithTheSameRows)
{
    // The second run on an already upgraded school must change no row count.
    upgrade();
    EXPECT_EQ(m_dialogs.last().text, kTerminee);
    const QMap<QString, int> first = RowCounts(dataModule().Database());
    upgrade();
    EXPECT_EQ(m_dialogs.last().text, kTerminee);
    EXPECT_EQ(RowCounts(dataModule().Database()), first);
}

TEST_P(FrmTechniqueTest, UpgradeCompletesAnOlderOrStrippedSchoolAndSaysTerminee)
{
    // Counted before the rows are deleted, so the reseeding can be compared with it.
    const int attestations = text(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS")).toInt();
    // Each statement removes something the upgrade must restore: a table, a column, seeded rows
    // and one parameter row.
    exec(QStringLiteral("DROP TABLE DOCUMENT_ELEVE"));
    exec(QStringLiteral("ALTER TABLE ETUDES DROP COLUMN SECTION_LANGUE"));
    exec(QStringLiteral("DELETE FROM ATTESTATIONS"));
    exec(QStringLiteral("DELETE FROM PARAMETRE WHERE PARAMETRE_ID = 24"));
    // A school that renamed a seeded kind of sanction: the seed, guarded by
    // its label, meets the id taken.
    exec(QStringLiteral(
        "UPDATE TYPE_SANCTION SET LIBELLE = 'Exclusion temporaire' WHERE TYPE_SANCTION_ID = 1"));
    // Databases created before the controller took a whole user code.
    if (isPostgres())
        exec(QStringLiteral("ALTER TABLE SANCTION_PLANIFICATION ALTER COLUMN CONTROLEUR TYPE VARCHAR(10)"));

    upgrade();

    // The detail is printed on failure to show which statements failed.
    EXPECT_EQ(m_dialogs.last().text, kTerminee) << m_dialogs.last().detail.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM DOCUMENT_ELEVE")), QStringLiteral("0"));
    // COUNT of the column succeeds only once it exists again, and it is 0 because the added column
    // is null on existing rows.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(SECTION_LANGUE) FROM ETUDES")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS")).toInt(), attestations);
    EXPECT_EQ(
        text(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 24")), QStringLiteral("9"));
    // The renamed label stays, so the seed did not overwrite the row whose id it found taken.
    EXPECT_EQ(text(QStringLiteral("SELECT LIBELLE FROM TYPE_SANCTION WHERE TYPE_SANCTION_ID = 1")),
        QStringLiteral("Exclusion temporaire"));
    if (isPostgres()) {
        // information_schema holds unquoted identifiers in lower case, hence the lower-case names.
        EXPECT_EQ(text(QStringLiteral(
                      "SELECT character_maximum_length FROM information_schema.columns "
                      "WHERE table_name = 'sanction_planification' AND column_name = 'controleur'")),
            QStringLiteral("50"));
    }
}

TEST_P(FrmTechniqueTest, AFailingStatementIsListedInFrenchAndTheOthersRun)
{
    // A core table the script does not create but alters.
    exec(isPostgres() ? QStringLiteral("DROP TABLE ADRESSE CASCADE") : QStringLiteral("DROP TABLE ADRESSE"));
    // Emptied so that the reseeding shows that the statements after the failed one still ran.
    exec(QStringLiteral("DELETE FROM ATTESTATIONS"));

    upgrade();

    const ScriptedDialogs::Call& call = m_dialogs.last();
    // A partial upgrade is a warning, not an error.
    EXPECT_EQ(call.icon, TaskDialogIcon::Warning);
    EXPECT_NE(call.text, kTerminee);
    EXPECT_TRUE(call.text.contains(QStringLiteral(" 1 instruction(s) ont échoué")))
        << call.text.toStdString();
    // The detail names the failed statement first and ends with the French error text.
    EXPECT_TRUE(call.detail.startsWith(QStringLiteral("ALTER TABLE ADRESSE ADD COLUMN EMAIL")))
        << call.detail.toStdString();
    EXPECT_TRUE(call.detail.endsWith(QStringLiteral("la table ADRESSE n'existe pas")))
        << call.detail.toStdString();
    // The statements after it ran.
    EXPECT_NE(text(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS")), QStringLiteral("0"));

    // The table back, a second run completes what the first could not.
    exec(QStringLiteral("CREATE TABLE ADRESSE (ADRESSE_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER)"));
    // With the table back, the statement that failed now adds EMAIL, and the run is complete.
    upgrade();
    EXPECT_EQ(m_dialogs.last().text, kTerminee);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(EMAIL) FROM ADRESSE")), QStringLiteral("0"));
}

// --- backup ---------------------------------------------------------------

TEST_P(FrmTechniqueTest, BackupReplacesTheFormerFileAndRestoresToTheSameRows)
{
    const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
    // The former content must be replaced by the backup.
    Write(path, "ancienne sauvegarde");
    backupTo(path);

    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("La sauvegarde de la base de données est terminée : ")
            + QDir::toNativeSeparators(path));
    // The dialog before the final message is the save-file prompt, with its filter.
    const ScriptedDialogs::Call& dialog = m_dialogs.calls().at(m_dialogs.calls().size() - 2);
    EXPECT_EQ(dialog.kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialog.text, QStringLiteral("Orvo backup file (*.orvo)"));
    // Only the target remains, so no temporary file is left behind.
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("ecole.orvo")});

    // Restored as docs/database.md says, it holds every row.
    const QMap<QString, int> expected = RowCounts(dataModule().Database());
    // The counts of the live database are what the restored copy must hold.
    const QString connection = QStringLiteral("restored-backup");
    QString restoredDatabase;
    {
        // The QSqlDatabase handle lives in this block so it is destroyed before removeDatabase
        // drops its connection name.
        QSqlDatabase restored;
        if (isPostgres()) {
            // For PostgreSQL, a fresh database is created and filled with pg_restore, with
            // --no-owner, as the admin account.
            restoredDatabase = target().databaseName + QStringLiteral("_restored");
            ScopedTestDatabase::AdminQuery(QStringLiteral("CREATE DATABASE %1").arg(restoredDatabase));
            const ConnectionTarget admin = ScopedTestDatabase::postgresAdminTarget(restoredDatabase);
            QProcess restore;
            restore.start(QStandardPaths::findExecutable(QStringLiteral("pg_restore")),
                {QStringLiteral("--no-owner"), QStringLiteral("--host"), admin.host, QStringLiteral("--port"),
                    QString::number(admin.port), QStringLiteral("--username"), admin.user,
                    QStringLiteral("--dbname"), restoredDatabase, path});
            ASSERT_TRUE(restore.waitForFinished(120000));
            EXPECT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
            restored = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            restored.setHostName(admin.host);
            restored.setPort(admin.port);
            restored.setUserName(admin.user);
            restored.setDatabaseName(restoredDatabase);
        } else {
            // For SQLite, the backup is itself a database file, so a copy of it is opened.
            const QString copy = m_folder.filePath(QStringLiteral("ORVO.sqlite"));
            ASSERT_TRUE(QFile::copy(path, copy));
            restored = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            restored.setDatabaseName(copy);
        }
        ASSERT_TRUE(restored.open()) << restored.lastError().text().toStdString();
        EXPECT_EQ(RowCounts(restored), expected);
        restored.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!restoredDatabase.isEmpty())
        ScopedTestDatabase::AdminQuery(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(restoredDatabase));
}

TEST_P(FrmTechniqueTest, ABackupThatCannotBeWrittenSaysSoAndLeavesTheFormerFileIntact)
{
    const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
    // The former backup that the failed attempt must leave untouched.
    Write(path, "ancienne sauvegarde");
    {
        // A full disk: no file grows beyond a few kilobytes.
        ScopedFileSizeLimit full(4096);
        ASSERT_TRUE(full.isSet());
        // The limit is lifted when the block ends, before the checks write or read anything.
        backupTo(path);
    }
    const ScriptedDialogs::Call& call = m_dialogs.last();
    EXPECT_EQ(call.icon, TaskDialogIcon::Error);
    EXPECT_TRUE(call.text.startsWith(QStringLiteral("La sauvegarde de la base de données a échoué : ")))
        << call.text.toStdString();
    // The failed backup did not write into the target in place.
    EXPECT_EQ(Content(path), QByteArray("ancienne sauvegarde"));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("ecole.orvo")});

    // A folder that is no folder (a regular file of that name; the tests run
    // as root, whom permissions do not stop).
    Write(m_folder.filePath(QStringLiteral("fichier")), "x");
    // The path goes through a regular file, so its parent folder cannot be created; the message
    // names that parent.
    backupTo(m_folder.filePath(QStringLiteral("fichier/ecole.orvo")));
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("La sauvegarde de la base de données a échoué : le dossier « %1 » n'accepte pas de "
                       "nouveau fichier.")
            .arg(QDir::toNativeSeparators(m_folder.filePath(QStringLiteral("fichier")))));
}

TEST_P(FrmTechniqueTest, TheLongestFileNameTakesTheBackup)
{
    // 250 characters, 255 bytes: as long as a file name may be.
    const QString name = QString(240, u'a') + QStringLiteral("ééééé.orvo");
    // encodeName uses the locale's encoding, and this check holds only under UTF-8.
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = m_folder.filePath(name);
    Write(path, "ancienne sauvegarde");
    backupTo(path);

    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("La sauvegarde de la base de données est terminée : ")
            + QDir::toNativeSeparators(path))
        << m_dialogs.last().detail.toStdString();
    // The file starts with the format's own header, so it is a real dump and not the former
    // content.
    EXPECT_TRUE(Content(path).startsWith(isPostgres() ? "PGDMP" : "SQLite format 3"));
    EXPECT_EQ(folderFiles(), QStringList{name});
}

// Another workstation holds a table: pg_dump waits behind its lock while the
// page goes on, and the real "Annuler" stops it, on the server too.
TEST_P(FrmTechniqueTest, ABackupWaitingBehindALockIsCancelledAndTheFormerFileStays)
{
    if (!isPostgres())
        GTEST_SKIP() << "pg_dump serves PostgreSQL only";
    const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
    Write(path, "ancienne sauvegarde");
    // A second connection plays the other workstation holding the lock.
    TDataModule1 workstation(m_settings);
    workstation.Connect(target());
    QSqlQuery lock(workstation.Database());
    // Were the page to wait for pg_dump, the server would end the lock
    // after two minutes, and the backup with it.
    ASSERT_TRUE(lock.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '120s'")));
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN")));
    // ACCESS EXCLUSIVE blocks even the reads pg_dump makes, so the dump stalls on ELEVES.
    ASSERT_TRUE(lock.exec(QStringLiteral("LOCK TABLE ELEVES IN ACCESS EXCLUSIVE MODE")));

    m_dialogs.chooseNextFile(path);
    QTest::mouseClick(m_page->AdvGlowButton2, Qt::LeftButton);

    // The page's progress dialog is looked up by its object name.
    auto* progress = m_page->findChild<QProgressDialog*>(QStringLiteral("BackupProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Sauvegarde de la base de données"));
    // Cancelling before pg_dump is blocked would not test a cancel during the wait.
    ASSERT_TRUE(dumpWaitsForALock());
    auto* backup = m_page->findChild<TDatabaseBackup*>();
    ASSERT_NE(backup, nullptr);
    // The spy is connected before the click so an early Finished is not missed.
    QSignalSpy ended(backup, &TDatabaseBackup::Finished);
    // The progress dialog's own cancel button, clicked as a user would.
    auto* annuler = progress->findChild<QPushButton*>();
    ASSERT_NE(annuler, nullptr);
    EXPECT_EQ(annuler->text(), QStringLiteral("Annuler"));
    QTest::mouseClick(annuler, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(60000));

    EXPECT_EQ(Content(path), QByteArray("ancienne sauvegarde"));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("ecole.orvo")});
    // No message after a cancel; the dialog is gone.
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(m_page->findChild<QProgressDialog*>(), nullptr);
    // pg_dump's session ends on the server too, the lock still held.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dumpSessions() == 0; }, 60000));
    // Releasing the lock ends the other workstation's transaction.
    EXPECT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
}

// pg_dump killed, or stopped and then cancelled, sends no cancel to the
// server: the program ends its session there, while the lock is still held.
TEST_P(FrmTechniqueTest, ADumpEndedFromOutsideLeavesNoSessionOnTheServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "pg_dump serves PostgreSQL only";
    const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
    Write(path, "ancienne sauvegarde");
    TDataModule1 workstation(m_settings);
    workstation.Connect(target());
    QSqlQuery lock(workstation.Database());
    ASSERT_TRUE(lock.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '120s'")));
    // SIGKILL ends pg_dump without a word to the server; SIGSTOP freezes it, so only Annuler can
    // end it.
    const struct {
        const char* name;
        int signal;
        bool annuler;  // then pressed
    } cases[] = {{"Killed", SIGKILL, false}, {"StoppedThenCancelled", SIGSTOP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock is taken again in each case because the previous case's ROLLBACK released it.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(lock.exec(QStringLiteral("LOCK TABLE ELEVES IN ACCESS EXCLUSIVE MODE")));
        // Cleared so that last() refers to this case only.
        m_dialogs.clear();
        m_dialogs.chooseNextFile(path);
        QTest::mouseClick(m_page->AdvGlowButton2, Qt::LeftButton);
        ASSERT_TRUE(dumpWaitsForALock());
        auto* backup = m_page->findChild<TDatabaseBackup*>();
        ASSERT_NE(backup, nullptr);
        QSignalSpy ended(backup, &TDatabaseBackup::Finished);
        // The pid comes from /proc, since the page does not expose its process.
        const pid_t dump = ChildPgDump();
        ASSERT_NE(dump, 0);
        ASSERT_EQ(::kill(dump, c.signal), 0);
        if (c.annuler) {
            auto* progress = m_page->findChild<QProgressDialog*>(QStringLiteral("BackupProgress"));
            ASSERT_NE(progress, nullptr);
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
        ASSERT_TRUE(ended.wait(60000));

        // The program, not pg_dump, must end the server session, within ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dumpSessions() == 0; }, 10000));
        EXPECT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        // A cancel shows no message; a killed dump is reported as a failed backup.
        if (c.annuler) {
            EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
        } else {
            EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Error);
            EXPECT_TRUE(m_dialogs.last().text.startsWith(
                QStringLiteral("La sauvegarde de la base de données a échoué : ")));
        }
        EXPECT_EQ(Content(path), QByteArray("ancienne sauvegarde"));
        EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("ecole.orvo")});
    }
}

// The open SQLite database as target, by any path that leads to its file:
// refused before anything is written, and the work goes on.
TEST_P(FrmTechniqueTest, TheOpenDatabaseIsNeverTheBackupsTarget)
{
    if (isPostgres())
        GTEST_SKIP() << "the server keeps PostgreSQL's files";
    // The path of the file the open SQLite connection uses.
    const QString live = target().sqlitePath;
    const QString liveFolder = QFileInfo(live).absolutePath();
    ASSERT_TRUE(QFile::link(live, m_folder.filePath(QStringLiteral("lien.orvo"))));
    // POSIX link makes a hard link, a second name for the same file, which Qt cannot create.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(),
                  QFile::encodeName(m_folder.filePath(QStringLiteral("dur.orvo"))).constData()),
        0);
    // Saved so the working directory can be restored after each case.
    const QString current = QDir::currentPath();
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"SamePath", live},
        {"SymbolicLink", m_folder.filePath(QStringLiteral("lien.orvo"))},
        {"HardLink", m_folder.filePath(QStringLiteral("dur.orvo"))},
        {"RelativePath",
            QStringLiteral("../") + QDir(liveFolder).dirName() + QStringLiteral("/")
                + QFileInfo(live).fileName()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = Content(live);
        const QStringList liveFiles = QDir(liveFolder).entryList(QDir::Files | QDir::Hidden);
        QDir::setCurrent(liveFolder);
        backupTo(c.path);
        // Restored at once so later cases and tests resolve paths as before.
        QDir::setCurrent(current);

        EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Error);
        EXPECT_EQ(m_dialogs.last().text,
            QStringLiteral("La sauvegarde de la base de données a échoué : le fichier « %1 » est la base de "
                           "données en cours d'utilisation. Choisissez un autre fichier.")
                .arg(c.path));
        // The live bytes and the live folder's listing are unchanged: nothing was written and no
        // journal was created.
        EXPECT_EQ(Content(live), before);
        EXPECT_EQ(QDir(liveFolder).entryList(QDir::Files | QDir::Hidden), liveFiles);
        // The two links remain, and nothing else was added.
        EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("dur.orvo"), QStringLiteral("lien.orvo")}));
        // Every save of the session still goes through.
        EXPECT_NO_THROW(TQueryInternal(dataModule())
                            .Run(QStringLiteral("UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = 5"),
                                {QString::fromLatin1(c.name)}));
        EXPECT_EQ(text(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 5")),
            QString::fromLatin1(c.name));
    }
}

// A disk that fills while SQLite copies a database larger than its cache:
// the journal SQLite wrote beside the copy goes with the copy.
TEST_P(FrmTechniqueTest, AFullDiskLeavesNothingOfTheAttemptBesideTheTarget)
{
    if (isPostgres())
        GTEST_SKIP() << "SQLite's journal";
    // 3000 rows of hex(randomblob(1000)), 2000 characters each, about 6 MB of text.
    exec(QStringLiteral("CREATE TABLE GROS (X TEXT)"));
    exec(QStringLiteral("INSERT INTO GROS (X) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                        "WHERE I < 3000) SELECT hex(randomblob(1000)) FROM N"));
    const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
    Write(path, "ancienne sauvegarde");
    // 64 KiB and 1 MiB, so the copy fails at two different points.
    for (const rlim_t limit : {rlim_t(65536), rlim_t(1 << 20)}) {
        SCOPED_TRACE(limit);
        {
            // The limit is lifted when the block ends, before the checks.
            ScopedFileSizeLimit full(limit);
            ASSERT_TRUE(full.isSet());
            backupTo(path);
        }
        EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Error);
        EXPECT_EQ(Content(path), QByteArray("ancienne sauvegarde"));
        // Neither the copy nor a journal is left beside the target.
        EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("ecole.orvo")});
    }
}

TEST_P(FrmTechniqueTest, AnotherWorkstationIsToldTheServersMachineAndNothingIsAsked)
{
    // A workstation whose server is another machine, out of reach here.
    ConnectionTarget remote;
    remote.backend = DatabaseBackend::PostgreSQL;
    // The .invalid top-level name never resolves, so the connection fails.
    remote.host = QStringLiteral("serveur-ecole.invalid");
    remote.user = QStringLiteral("orvo");
    TDataModule1 workstation(m_settings);
    // The page is still built on a data module whose connection failed.
    EXPECT_THROW(workstation.Connect(remote), EConnectionFailed);
    TFrmTechnique page(workstation, *m_parametres);

    m_dialogs.clear();
    QTest::mouseClick(page.AdvGlowButton2, Qt::LeftButton);

    // Exactly one dialog: the message, with no save prompt before it.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    // The message names the server's host, with a CRLF line break.
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral(
            "Cette opération ne peut être effectuée qu'à partir de votre serveur ORVO.\r\nVeuillez "
            "exécuter le programme sur la machine serveur-ecole.invalid."));
}

// A stand-in pg_dump: records its arguments and its PGPASSWORD, then acts
// as told.
struct StandIn {
    // The case name shown by SCOPED_TRACE.
    const char* name;
    // A null version means no script is written at the program path.
    const char* version;  // what --version answers
    const char* act;      // the rest of the script
    // Whether the target must hold the script's output afterwards.
    bool done;
    const char* message;  // the start of the page's message
};

TEST_P(FrmTechniqueTest, PgDumpRunsWithAnArgumentListAndThePasswordOnlyInItsEnvironment)
{
    if (!isPostgres())
        GTEST_SKIP() << "pg_dump serves PostgreSQL only";
    // server_version_num is, for example, 160002; divided by 10000 this gives 16, the major
    // version that the "Older" message must name.
    const int serverMajor = text(QStringLiteral("SHOW server_version_num")).toInt() / 10000;
    const StandIn cases[] = {
        {"Succeeds", "pg_dump (PostgreSQL) 99.1", "printf dump > \"$file\"; exit 0", true,
            "La sauvegarde de la base de données est terminée : "},
        {"Fails", "pg_dump (PostgreSQL) 99.1", "printf part > \"$file\"; echo 'erreur' >&2; exit 1", false,
            "La sauvegarde de la base de données a échoué : pg_dump s'est arrêté sur une erreur."},
        {"Older", "pg_dump (PostgreSQL) 9.6", "exit 0", false,
            "La sauvegarde de la base de données a échoué : "},
        {"Missing", nullptr, nullptr, false,
            "La sauvegarde de la base de données a échoué : le programme pg_dump est introuvable."},
    };
    // The account of the workstation, its password included.
    ConnectionTarget account = target();
    // A password is set so the test can check that it reaches pg_dump only through its
    // environment.
    account.password = QStringLiteral("mot-de-passe-secret");
    dataModule().Connect(account);

    for (const StandIn& c : cases) {
        SCOPED_TRACE(c.name);
        const QString record = m_folder.filePath(QStringLiteral("record.txt"));
        const QString program = m_folder.filePath(QStringLiteral("pg_dump"));
        // Removed so each case starts without the previous case's record or script.
        QFile::remove(record);
        QFile::remove(program);
        // The page runs this path as its pg_dump program.
        m_page->SetPgDumpProgram(program);
        if (!c.version) {
            // No such program where it is looked for.
            const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
            Write(path, "ancienne sauvegarde");
            backupTo(path);
            EXPECT_TRUE(m_dialogs.last().text.startsWith(QString::fromUtf8(c.message)))
                << m_dialogs.last().text.toStdString();
            EXPECT_EQ(Content(path), QByteArray("ancienne sauvegarde"));
            continue;
        }
        // The script answers --version with the case's version, records each argument and
        // PGPASSWORD, and then runs the case's action on $3, the path that follows --file.
        Write(program,
            QStringLiteral("#!/bin/sh\n"
                           "if [ \"$1\" = --version ]; then echo '%1'; exit 0; fi\n"
                           "for a in \"$@\"; do echo \"arg:$a\" >> '%2'; done\n"
                           "echo \"env:$PGPASSWORD\" >> '%2'\n"
                           "file=$3\n"
                           "%3\n")
                .arg(QString::fromLatin1(c.version), record, QString::fromLatin1(c.act))
                .toUtf8());
        // Owner-only permissions, executable, so the page can run it.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString path = m_folder.filePath(QStringLiteral("ecole.orvo"));
        Write(path, "ancienne sauvegarde");
        backupTo(path);

        EXPECT_TRUE(m_dialogs.last().text.startsWith(QString::fromUtf8(c.message)))
            << m_dialogs.last().text.toStdString();
        // Only a successful run replaces the target; "Fails" wrote "part" to the temporary file,
        // and that must not reach it.
        EXPECT_EQ(Content(path), c.done ? QByteArray("dump") : QByteArray("ancienne sauvegarde"));
        QStringList files = folderFiles();
        files.removeAll(QStringLiteral("pg_dump"));
        files.removeAll(QStringLiteral("record.txt"));
        EXPECT_EQ(files, QStringList{QStringLiteral("ecole.orvo")});
        // For a program too old for the server, the message names both major versions, and no dump
        // arguments are checked.
        if (QString::fromLatin1(c.name) == QLatin1String("Older")) {
            EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("version 9,")));
            EXPECT_TRUE(m_dialogs.last().text.contains(QString::number(serverMajor)));
            continue;
        }
        const QStringList lines
            = QString::fromUtf8(Content(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // lines[2] is "arg:" plus the temporary path; mid(4) drops the four-character prefix, so
        // the path is taken from the record itself. The password appears only as the env line and
        // never among the arguments.
        const QStringList expected{QStringLiteral("arg:--format=custom"), QStringLiteral("arg:--file"),
            QStringLiteral("arg:") + lines.value(2).mid(4), QStringLiteral("arg:--host"),
            QStringLiteral("arg:") + account.host, QStringLiteral("arg:--port"),
            QStringLiteral("arg:") + QString::number(account.port), QStringLiteral("arg:--username"),
            QStringLiteral("arg:") + account.user, QStringLiteral("arg:--dbname"),
            QStringLiteral("arg:") + account.databaseName, QStringLiteral("arg:--no-password"),
            QStringLiteral("env:mot-de-passe-secret")};
        EXPECT_EQ(lines, expected);
        // The dump goes to a temporary file beside the target.
        EXPECT_EQ(QFileInfo(lines.value(2).mid(4)).absolutePath(), QFileInfo(path).absolutePath());
    }
}

// --- parameter editor -------------------------------------------------------

struct EditorCase {
    const char* name;
    // Each answer goes to the next input dialog in order; nullopt presses Cancel on it.
    QList<std::optional<QString>> answers;  // nothing: Cancel
    int asked;                              // input dialogs shown
    QString stored;                         // PARAMETRE 5 afterwards
};

TEST_P(FrmTechniqueTest, ParameterEditorAsksAgainForANumberAndStoresAnyValueGiven)
{
    exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = 'ancienne' WHERE PARAMETRE_ID = 5"));
    const QString start = QStringLiteral("ancienne");
    const EditorCase cases[] = {
        {"Value", {QStringLiteral("5"), QStringLiteral("nouvelle")}, 2, QStringLiteral("nouvelle")},
        {"NotANumberAskedAgain", {QStringLiteral("cinq"), QStringLiteral(" 5 "), QStringLiteral("nouvelle")},
            3, QStringLiteral("nouvelle")},
        {"EmptyOkStoresEmpty", {QStringLiteral("5"), QString()}, 2, QString()},
        {"CancelOnValue", {QStringLiteral("5"), std::nullopt}, 2, start},
        {"CancelOnNumber", {std::nullopt}, 1, start},
        {"EmptyNumberAskedAgainThenCancel", {QString(), std::nullopt}, 2, start},
        {"NoSuchRow", {QStringLiteral("17")}, 1, start},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before every case, and reread so the parameters' cached values see it.
        exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = 'ancienne' WHERE PARAMETRE_ID = 5"));
        m_parametres->Reread();
        m_dialogs.clear();
        for (const std::optional<QString>& answer : c.answers) {
            if (answer)
                m_dialogs.answerNextInput(*answer);
            else
                m_dialogs.cancelNextInput();
        }
        // Shift with a right click on the upgrade button opens the editor.
        QTest::mouseClick(m_page->btnEtape1, Qt::RightButton, Qt::ShiftModifier);

        ASSERT_EQ(m_dialogs.calls().size(), c.asked);
        // The first input always asks for the parameter number.
        EXPECT_EQ(m_dialogs.calls().first().text, QStringLiteral("Paramètre"));
        // Only when "5" is accepted at once does the second dialog show the stored value.
        if (c.asked == 2 && c.answers.first() == QStringLiteral("5")) {
            EXPECT_EQ(m_dialogs.calls().at(1).text, QStringLiteral("Valeur actuelle : ancienne"));
        }
        EXPECT_EQ(text(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 5")), c.stored);
    }
}

// GetParam() in the fixture returns the DatabaseBackend each instantiation is given.
ORVO_INSTANTIATE_BACKENDS(FrmTechniqueTest);

}  // namespace

}  // namespace FrmTechniqueTestFile
