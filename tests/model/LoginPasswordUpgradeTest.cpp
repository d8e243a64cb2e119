// The login of a user or teacher whose password an older database keeps in
// clear: the password is replaced by its hash, and when the database refuses
// that update the login still succeeds and the next login tries again.
#include "TestDatabase.h"
#include "core/PasswordHash.h"
#include "model/Professeurs.h"
#include "model/Utilisateurs.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace LoginPasswordUpgradeTestFile {

using namespace Qt::StringLiterals;

namespace {

// Seeds user 4 (MARIE, clear password Lapin) and teacher 7 (Lambert, clear password Tableau); a
// test can make a table refuse updates with a trigger and drop that trigger later.
class LoginPasswordUpgradeTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE, COMPTEUR) "
             "VALUES (4, 'MARIE', 'Lapin', 0)"_s);
        exec(u"INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM, CODE_TITRE, MOT_PASSE) "
             "VALUES (7, 'Lambert', 'Luc', 0, 'Tableau')"_s);
    }

    // The database refuses every change of the table, as a server whose
    // account may not write it, or a row locked too long, would.
    void refuseUpdatesOf(const QString& table)
    {
        // SQLite raises from inside the trigger body; PostgreSQL needs a plpgsql function that the
        // FOR EACH ROW trigger executes.
        if (GetParam() == DatabaseBackend::SQLite) {
            exec(u"CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refusé'); END"_s
                     .arg(table));
            return;
        }
        exec(u"CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
             "$$ BEGIN RAISE EXCEPTION 'refusé'; END $$"_s);
        exec(u"CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse()"_s.arg(
            table));
    }

    void acceptUpdatesOf(const QString& table)
    {
        // A SQLite trigger is dropped by its name alone, a PostgreSQL trigger by its name and its
        // table.
        exec(GetParam() == DatabaseBackend::SQLite ? u"DROP TRIGGER refuse_%1"_s.arg(table)
                                                   : u"DROP TRIGGER refuse_%1 ON %1"_s.arg(table));
    }

    QString stored(const QString& sql)
    {
        QSqlQuery query(dataModule().Database());
        // EXPECT rather than ASSERT, since the helper must answer a value; when no row comes back,
        // the value read from the failed query converts to an empty string.
        EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString();
        return query.value(0).toString();
    }
};

TEST_P(LoginPasswordUpgradeTest, AUserLogsInWhenTheHashCannotBeStored)
{
    const QString sql = u"SELECT MOT_DE_PASSE FROM UTILISATEUR WHERE UTILISATEUR_ID = 4"_s;
    refuseUpdatesOf(u"UTILISATEUR"_s);
    {
        TUtilisateurs users(dataModule());
        // The code and the password match whatever their case: stored as MARIE and Lapin, they are
        // found with "marie" and "LAPIN".
        TUtilisateur* marie = users.Login(u"marie"_s, u"LAPIN"_s);
        ASSERT_NE(marie, nullptr);
        // The refused update leaves both the object and the row with the clear password.
        EXPECT_EQ(marie->MOT_DE_PASSE, u"Lapin"_s);
        EXPECT_EQ(stored(sql), u"Lapin"_s);
        // A second login answers the same object; a wrong password answers null.
        EXPECT_EQ(users.Login(u"marie"_s, u"lapin"_s), marie);
        EXPECT_EQ(users.Login(u"marie"_s, u"carotte"_s), nullptr);
    }

    acceptUpdatesOf(u"UTILISATEUR"_s);
    TUtilisateurs users(dataModule());
    // A new collection reads the clear password again, and this time the hash is stored and kept
    // in the object.
    TUtilisateur* marie = users.Login(u"MARIE"_s, u"lapin"_s);
    ASSERT_NE(marie, nullptr);
    EXPECT_TRUE(IsPasswordHash(stored(sql)));
    EXPECT_EQ(marie->MOT_DE_PASSE, stored(sql));
}

TEST_P(LoginPasswordUpgradeTest, ATeacherLogsInWhenTheHashCannotBeStored)
{
    const QString sql = u"SELECT MOT_PASSE FROM PROFESSEUR WHERE PROFESSEUR_ID = 7"_s;
    refuseUpdatesOf(u"PROFESSEUR"_s);
    {
        TProfesseurs teachers(dataModule());
        TProfesseur* luc = teachers.FindById(7);
        ASSERT_NE(luc, nullptr);
        EXPECT_TRUE(luc->CheckPassword(u"TABLEAU"_s));
        EXPECT_EQ(luc->MOT_PASSE, u"Tableau"_s);
        EXPECT_EQ(stored(sql), u"Tableau"_s);
        // The refused update leaves the collection unmodified.
        EXPECT_FALSE(teachers.IsModified());
        EXPECT_FALSE(luc->CheckPassword(u"craie"_s));
    }

    acceptUpdatesOf(u"PROFESSEUR"_s);
    TProfesseurs teachers(dataModule());
    TProfesseur* luc = teachers.FindById(7);
    EXPECT_TRUE(luc->CheckPassword(u"tableau"_s));
    EXPECT_TRUE(IsPasswordHash(stored(sql)));
    EXPECT_EQ(luc->MOT_PASSE, stored(sql));
}

ORVO_INSTANTIATE_BACKENDS(LoginPasswordUpgradeTest);

}  // namespace

}  // namespace LoginPasswordUpgradeTestFile
