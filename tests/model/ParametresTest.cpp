/*
 * Checks TParametres, the numbered settings of the PARAMETRE table and the school logo kept in
 * IMAGES, on each backend. The helpers stored and storeLogo read and write those tables directly,
 * so each check compares the class with what is really stored.
 */
#include "model/Parametres.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"

#include <QBuffer>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace ParametresTestFile {

namespace {

class ParametresTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            createSchoolSchema();
    }
    QString stored(int id)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        // "<no row>" tells a missing row apart from an empty stored value.
        return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }
    void storeLogo(const QByteArray& bytes)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("UPDATE IMAGES SET IMAGE_PHOTO = ? WHERE IMAGE_ID = 1"));
        q.addBindValue(bytes);
        ASSERT_TRUE(q.exec());
    }
};

TEST_P(ParametresTest, FindAnswersTheSettingOrTheEmptySentinel)
{
    TParametres parametres(dataModule());
    EXPECT_EQ(parametres.Find(15)->VALEUR, QStringLiteral("2010"));
    EXPECT_FALSE(parametres.Find(15)->IsVide());

    // An id with no row answers the shared ParametreVide sentinel instead of nullptr, so callers
    // can read VALEUR without a check.
    TParametre* missing = parametres.Find(17);
    EXPECT_TRUE(missing->IsVide());
    EXPECT_TRUE(missing->VALEUR.isEmpty());
    EXPECT_EQ(missing, ParametreVide());

    // Setting a value on the sentinel changes nothing and leaves no pending change, and Touch on
    // it is ignored too.
    parametres.SetValue(17, QStringLiteral("1"));
    EXPECT_TRUE(parametres.Find(17)->VALEUR.isEmpty());
    EXPECT_FALSE(parametres.IsModified());
    parametres.Touch(ParametreVide());
    EXPECT_FALSE(parametres.IsModified());
}

TEST_P(ParametresTest, SetValueIsWrittenBySave)
{
    TParametres parametres(dataModule());
    parametres.SetValue(1, QStringLiteral("Athénée royal"));
    // SetBool with false stores "0".
    parametres.SetBool(18, false);
    EXPECT_TRUE(parametres.IsModified());
    parametres.Save();
    EXPECT_EQ(stored(1), QStringLiteral("Athénée royal"));
    EXPECT_EQ(stored(18), QStringLiteral("0"));
    EXPECT_EQ(stored(15), QStringLiteral("2010"));
}

TEST(TParametre, IsTrueOnlyForExactlyOne)
{
    // Only the exact string "1" is true: there is no trimming and no number parsing, so " 1", "1 "
    // and "01" are false.
    const struct {
        QString value;
        bool isTrue;
    } cases[] = {{QStringLiteral("1"), true}, {QStringLiteral(" 1"), false}, {QStringLiteral("01"), false},
        {QStringLiteral("1 "), false}, {QStringLiteral("oui"), false}, {QString(), false}};
    for (const auto& c : cases) {
        TParametre parametre;
        parametre.VALEUR = c.value;
        EXPECT_EQ(parametre.IsTrue(), c.isTrue) << c.value.toStdString();
    }
}

TEST_P(ParametresTest, LogoRoundTripsAndAnyStoredFormatReads)
{
    TParametres parametres(dataModule());
    // With no stored logo, LoadLogo answers a null image.
    EXPECT_TRUE(parametres.LoadLogo().isNull());

    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 40));
    parametres.SaveLogo(logo);
    TParametres reloaded(dataModule());
    const QImage read = reloaded.LoadLogo();
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), logo.size());
    EXPECT_EQ(read.pixelColor(3, 2), QColor(200, 30, 40));

    // A Windows bitmap, as older databases hold it.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    storeLogo(bmp);
    // The same reloaded object sees the bytes written by storeLogo, so LoadLogo reads the table on
    // every call.
    EXPECT_EQ(reloaded.LoadLogo().size(), logo.size());

    // Garbage gives no logo and no crash.
    storeLogo(QByteArrayLiteral("\\x00\\x01 pas une image"));
    EXPECT_TRUE(reloaded.LoadLogo().isNull());

    // Saving a null image clears the stored logo.
    parametres.SaveLogo(QImage());
    EXPECT_TRUE(reloaded.LoadLogo().isNull());
}

TEST_P(ParametresTest, LoadLogoWithoutTheTableRaises)
{
    exec(QStringLiteral("DROP TABLE IMAGES"));
    TParametres parametres(dataModule());
    // A missing table raises EDatabaseError, unlike unreadable bytes, which give a null image.
    EXPECT_THROW(parametres.LoadLogo(), EDatabaseError);
}

ORVO_INSTANTIATE_BACKENDS(ParametresTest);

}  // namespace

}  // namespace ParametresTestFile
