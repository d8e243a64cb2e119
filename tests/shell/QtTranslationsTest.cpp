/*
 * Checks that a QtFrenchTexts object switches Qt's own texts to French only while it exists. This
 * covers both the dialog buttons and the edit menu. "Cancel" shows before the block, French inside
 * it, and "Cancel" again once the object is destroyed.
 */
#include "shell/QtTranslations.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString buttonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

QStringList editMenuTexts()
{
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text().remove(u'&').section(u'\t', 0, 0));
    }
    return texts;
}

TEST(QtFrenchTexts, QtsOwnTextsAreFrenchWhileInstalled)
{
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), u"Cancel"_s);
    {
        const QtFrenchTexts french;
        ASSERT_TRUE(french.isInstalled()) << "qt6-translations-l10n is not installed";
        EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), u"Annuler"_s);
        EXPECT_EQ(buttonText(QDialogButtonBox::Save), u"Enregistrer"_s);
        EXPECT_TRUE(editMenuTexts().contains(u"Copier"_s)) << editMenuTexts().join(u", ").toStdString();
    }
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), u"Cancel"_s);
}

}  // namespace
