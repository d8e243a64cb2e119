/*
 * Checks the new-database dialog through its widgets' object names. The password field hides its
 * text, and the create button stays disabled until the password and confirmation are equal and not
 * empty. options() then reports the chosen language code and the password.
 */
#include "shell/NewDatabaseDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace NewDatabaseDialogTestFile {

namespace {

TEST(NewDatabaseDialog, CreatesOnlyWithTwoEqualNonEmptyPasswords)
{
    NewDatabaseDialog dialog(QStringLiteral("/tmp/ORVO.sqlite"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
    auto* confirmation = dialog.findChild<QLineEdit*>(QStringLiteral("confirmation"));
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("create"));
    auto* language = dialog.findChild<QComboBox*>(QStringLiteral("language"));
    // Stops here if any widget is not found, because every later step dereferences these pointers.
    ASSERT_TRUE(password && confirmation && create && language);

    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClicks(password, QStringLiteral("Securite1"));
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClicks(confirmation, QStringLiteral("Securite"));
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClicks(confirmation, QStringLiteral("1"));
    EXPECT_TRUE(create->isEnabled());

    EXPECT_EQ(dialog.options().langue, QStringLiteral("F"));
    // The second entry of the language list gives "D".
    language->setCurrentIndex(1);
    const NewDatabaseOptions options = dialog.options();
    EXPECT_EQ(options.langue, QStringLiteral("D"));
    EXPECT_EQ(options.adminPassword, QStringLiteral("Securite1"));
}

}  // namespace

}  // namespace NewDatabaseDialogTestFile
