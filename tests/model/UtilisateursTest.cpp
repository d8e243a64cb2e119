/*
 * Checks the user list: Login, how clear-text passwords turn into hashes, and how the absence
 * counter is handed out. A user code matches with a-z in either case but accented letters as
 * stored, and a password matches in any case. When several rows fit, the lowest key wins.
 * NextCompteur increments the counter in the table and returns the new value, so two connections
 * to the same database never get the same number. A later save of the user neither puts an older
 * counter back nor fails because of it. The fixture writes users straight into UTILISATEUR, with
 * duplicate codes, ids out of order and one password in clear.
 */
#include "model/Utilisateurs.h"
#include "TestDatabase.h"
#include "TestPasswords.h"
#include "core/Exceptions.h"
#include "core/PasswordHash.h"

#include <QHash>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace UtilisateursTestFile {

namespace {

// Rows 2 and 7 are both ADMIN with the hash of "secret", and row 8 is "admin" with the same hash.
// Login from any case of "admin" with "secret" must return row 2.
class UtilisateursTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // Ids out of order: the login goes by key.
        addUser(7, QStringLiteral("ADMIN"), HashOnce(QStringLiteral("secret")));
        addUser(2, QStringLiteral("ADMIN"), HashOnce(QStringLiteral("secret")));
        addUser(3, QStringLiteral("ADMIN"), HashOnce(QStringLiteral("autre")));
        // Listed before the others (French order puts lower case first),
        // but not first in key order.
        addUser(8, QStringLiteral("admin"), HashOnce(QStringLiteral("secret")));
        addUser(4, QStringLiteral("marie"), QStringLiteral("Lapin"));  // an older database: in clear
        // A password made only of blanks, which no login may match.
        addUser(5, QStringLiteral("VIDE"), QStringLiteral("   "));
        addUser(6, QStringLiteral("Élise"), HashOnce(QStringLiteral("x")));
    }

    // Inserts a row directly, with no hashing, so the password is stored exactly as passed. The
    // counter starts at 0 unless one is given.
    void addUser(int id, const QString& code, const QString& password, int compteur = 0)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE, "
                                 "COMPTEUR) VALUES (?, ?, ?, ?)"));
        q.addBindValue(id);
        q.addBindValue(code);
        q.addBindValue(password);
        q.addBindValue(compteur);
        ASSERT_TRUE(q.exec());
    }

    // The column name is put into the SQL text, and only fixed names are passed. An invalid
    // QVariant means no row has that id, which is how a deletion is checked.
    QVariant column(const QString& name, int id)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT %1 FROM UTILISATEUR WHERE UTILISATEUR_ID = ?").arg(name));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0) : QVariant();
    }
};

TEST_P(UtilisateursTest, LoginAsATableOfCases)
{
    TUtilisateurs users(dataModule());
    const struct {
        QString code;
        QString password;
        // Login returns null for a refused pair, and that is compared here as -1.
        int expectedId;  // -1: refused
    } cases[] = {
        {QStringLiteral("admin"), QStringLiteral("SECRET"), 2},  // first in key order
        {QStringLiteral("ADMIN"), QStringLiteral("autre"), 3},
        {QStringLiteral("ADMIN"), QStringLiteral("faux"), -1},
        {QStringLiteral("ADMIN"), QString(), -1},
        {QStringLiteral("VIDE"), QString(), -1},
        {QStringLiteral("VIDE"), QStringLiteral("   "), -1},
        {QStringLiteral("ÉLISE"), QStringLiteral("X"), 6},
        {QStringLiteral("élise"), QStringLiteral("x"), -1},  // accented letters compare as stored
        {QStringLiteral("inconnu"), QStringLiteral("secret"), -1},
        {QStringLiteral("ADMIN "), QStringLiteral("secret"), -1},
    };
    // The code and password are streamed with each check, so a failing case names itself.
    for (const auto& c : cases) {
        TUtilisateur* user = users.Login(c.code, c.password);
        EXPECT_EQ(user ? user->Id : -1, c.expectedId)
            << c.code.toStdString() << " / " << c.password.toStdString();
    }
}

TEST_P(UtilisateursTest, AClearPasswordIsHashedAtItsFirstLogin)
{
    TUtilisateurs users(dataModule());
    // Row 4 holds "Lapin" in clear. This login, with "lapin", matches it, and the stored value is
    // then replaced by a hash.
    TUtilisateur* marie = users.Login(QStringLiteral("MARIE"), QStringLiteral("lapin"));
    ASSERT_NE(marie, nullptr);
    const QString stored = column(QStringLiteral("MOT_DE_PASSE"), 4).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_EQ(marie->MOT_DE_PASSE, stored);

    // A list read afresh checks the password against the new hash in any case of the letters.
    // "Lapins" does not match.
    TUtilisateurs again(dataModule());
    EXPECT_NE(again.Login(QStringLiteral("marie"), QStringLiteral("LAPIN")), nullptr);
    EXPECT_EQ(again.Login(QStringLiteral("marie"), QStringLiteral("Lapins")), nullptr);
}

TEST_P(UtilisateursTest, ANewUserIsStoredWithAHash)
{
    TUtilisateurs users(dataModule());
    auto* user = new TUtilisateur;
    user->CODE_UTILISATEUR = QStringLiteral("PAUL");
    user->SetPassword(QStringLiteral("Bonjour"));
    users.Add(user);
    users.Save();
    EXPECT_GT(user->Id, 0);
    // The stored text is a hash, so no part of the clear password appears in it.
    EXPECT_FALSE(
        column(QStringLiteral("MOT_DE_PASSE"), user->Id).toString().contains(QStringLiteral("onjour")));

    TUtilisateurs reloaded(dataModule());
    TUtilisateur* found = reloaded.Login(QStringLiteral("paul"), QStringLiteral("BONJOUR"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id, user->Id);

    // Delete only takes the user out of the list. The row goes at Save, after which column() finds
    // none.
    reloaded.Delete(found);
    reloaded.Save();
    EXPECT_FALSE(column(QStringLiteral("CODE_UTILISATEUR"), user->Id).isValid());
}

TEST_P(UtilisateursTest, NextCompteurTakesTheNextNumberInOneStatement)
{
    // Both lists read ADMIN row 2 with COMPTEUR 41 in memory.
    exec(QStringLiteral("UPDATE UTILISATEUR SET COMPTEUR = 41 WHERE UTILISATEUR_ID = 2"));
    TUtilisateurs here(dataModule());
    MemorySettings otherSettings;
    // A second data module with its own settings, connected to the same database, acts as another
    // workstation.
    TDataModule1 other(otherSettings);
    other.Connect(target());
    TUtilisateurs there(other);

    TUtilisateur* mine = here.Login(QStringLiteral("ADMIN"), QStringLiteral("secret"));
    TUtilisateur* theirs = there.Login(QStringLiteral("ADMIN"), QStringLiteral("secret"));
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->NextCompteur(), 42);
    EXPECT_EQ(theirs->NextCompteur(), 43);  // its memory said 41: the table decides
    EXPECT_EQ(mine->NextCompteur(), 44);
    EXPECT_EQ(column(QStringLiteral("COMPTEUR"), 2).toInt(), 44);
    // The increment went straight to the table, so the list has no pending change.
    EXPECT_FALSE(here.IsModified());
}

TEST_P(UtilisateursTest, NextCompteurFailureSaysSoAndKeepsTheCounter)
{
    TUtilisateurs users(dataModule());
    TUtilisateur* user = users.GetItem(0);
    user->COMPTEUR = 41;
    // With its row deleted, the user's increment updates nothing. NextCompteur returns -1, leaves
    // COMPTEUR at 41 and shows the message as the last entry of m_dialogs.
    exec(QStringLiteral("DELETE FROM UTILISATEUR WHERE UTILISATEUR_ID = %1").arg(user->Id));
    EXPECT_EQ(user->NextCompteur(), -1);
    EXPECT_EQ(user->COMPTEUR, 41);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Impossible de mettre à jour le compteur d'absence"));
}

TEST_P(UtilisateursTest, ASavedUserNeverPutsBackItsCounter)
{
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    TUtilisateurs here(dataModule());
    TUtilisateurs there(other);
    TUtilisateur* mine = here.GetItem(0);
    TUtilisateur* theirs = there.GetItem(0);
    ASSERT_EQ(mine->Id, theirs->Id);

    // Justification numbers handed out on the other workstation.
    EXPECT_EQ(theirs->NextCompteur(), 1);
    EXPECT_EQ(theirs->NextCompteur(), 2);

    // mine still holds COMPTEUR 0 in memory, while the table holds 2. The save of the password
    // keeps the table's 2 and loads it into mine.
    mine->SetPassword(QStringLiteral("nouveau"));
    here.Add(mine);
    EXPECT_NO_THROW(here.Save());
    EXPECT_EQ(column(QStringLiteral("COMPTEUR"), mine->Id).toInt(), 2);
    EXPECT_EQ(mine->COMPTEUR, 2);
    // The next number is not one handed out already.
    EXPECT_EQ(mine->NextCompteur(), 3);

    // The other workstation's user was read before the password changed.
    theirs->CODE_UTILISATEUR = QStringLiteral("ADMIN2");
    there.Add(theirs);
    // theirs was read before mine's password change was saved, so its save is refused. It is then
    // read again: it holds mine's hash and the counter 3 that mine took.
    EXPECT_THROW(there.Save(), EConcurrentChange);
    EXPECT_EQ(theirs->MOT_DE_PASSE, mine->MOT_DE_PASSE);
    EXPECT_EQ(theirs->COMPTEUR, 3);
}

TEST_P(UtilisateursTest, AClearPasswordReplacedAtLoginDoesNotStopTheNextSave)
{
    TUtilisateurs users(dataModule());
    // marie's password is hashed during this login, which writes her row. The code change that
    // follows must still save without being refused as a change made elsewhere.
    TUtilisateur* marie = users.Login(QStringLiteral("marie"), QStringLiteral("Lapin"));
    ASSERT_NE(marie, nullptr);
    ASSERT_TRUE(IsPasswordHash(marie->MOT_DE_PASSE));
    marie->CODE_UTILISATEUR = QStringLiteral("Marie");
    users.Add(marie);
    EXPECT_NO_THROW(users.Save());
    EXPECT_EQ(column(QStringLiteral("CODE_UTILISATEUR"), 4).toString(), QStringLiteral("Marie"));
}

// Instantiates the parameterized tests of this fixture. Without it, none of the TEST_P cases run.
ORVO_INSTANTIATE_BACKENDS(UtilisateursTest);

}  // namespace

}  // namespace UtilisateursTestFile
