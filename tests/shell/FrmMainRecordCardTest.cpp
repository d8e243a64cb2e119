// The pupil record card hosted by the main window: opened from the ribbon,
// it follows the pupil chosen in the tree and goes with the displayed year.
#include "FrmMainFixture.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "records/FrmSignaletique.h"
#include "widgets/FormHosting.h"
#include "widgets/QtDialogService.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace FrmMainRecordCardTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

class FrmMainRecordCardTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    // Clicks the tree's node as the user does.
    void click(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    }

    // The card hosted for Alice, her notes typed over and not saved.
    TFrmSignaletique* typeNotesOfAlice()
    {
        select(u"DUBOIS Alice"_s);
        window->RunCommand(*FindRibbonCommand(u"AdvGlowButton2"_s));
        auto* card = qobject_cast<TFrmSignaletique*>(HostedForm(window->HostPanel()));
        if (!card)
            return nullptr;
        card->cxPageControl1->setCurrentWidget(card->TabNotes);
        card->memNotes->setFocus();
        QTest::keyClicks(card->memNotes, u"Asthme"_s);
        return card;
    }

    QString storedNotes(int eleve)
    {
        QSqlQuery query(dataModule().Database());
        query.prepare(u"SELECT NOTES FROM ELEVES WHERE ELEVE_ID = ?"_s);
        query.addBindValue(eleve);
        EXPECT_TRUE(query.exec() && query.next());
        return query.value(0).toString();
    }

    // The history rows shown: year, class and result.
    QStringList history(const TFrmSignaletique& card) const
    {
        QStringList rows;
        for (int i = 0; i < card.lstHistorique->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = card.lstHistorique->topLevelItem(i);
            rows.append(row->text(1) + u' ' + row->text(2) + u' ' + row->text(5));
        }
        return rows;
    }
};

}  // namespace

TEST_P(FrmMainRecordCardTest, SignaletiqueOpensTheCardOfTheSelectedPupilAndFollowsTheTree)
{
    select(u"DUBOIS Alice"_s);
    auto* button = child<QToolButton>(u"AdvGlowButton2"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<TFrmSignaletique> card = qobject_cast<TFrmSignaletique*>(HostedForm(window->HostPanel()));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(tree()->isVisible());
    EXPECT_EQ(card->cxPageControl1->currentWidget(), card->TabResponsable);

    // The records in the order of their keys, not of their years.
    card->cxPageControl1->setCurrentWidget(card->TabHistorique);
    EXPECT_EQ(
        history(*card), (QStringList{u"2011-2012 1A Ajourné"_s, u"2010-2011 1A A"_s, u"2012-2013 2A "_s}));
    select(u"MARTIN Bob"_s);
    EXPECT_EQ(history(*card), (QStringList{u"2011-2012 1B A"_s, u"2010-2011 1A A"_s}));
    // A class chosen in the tree leaves the card as it was.
    select(u"1A"_s);
    EXPECT_EQ(history(*card), (QStringList{u"2011-2012 1B A"_s, u"2010-2011 1A A"_s}));

    // Another year: the card goes before the school it read from.
    trigger(u"mnuAnnee2010"_s);
    EXPECT_FALSE(card);
}

const QString NotesQuestion
    = u"Voulez-vous Sauvegarder les modifications apportées aux notes de cet élève ?"_s;

// Notes typed and not saved are asked about before another pupil is chosen
// in the tree: the real box's "Annuler" keeps the pupil, his typed notes
// and the tree on him; "Oui" then stores them and the card follows.
TEST_P(FrmMainRecordCardTest, AnotherPupilChosenInTheTreeAsksAboutTheTypedNotesFirst)
{
    TFrmSignaletique* card = typeNotesOfAlice();
    ASSERT_NE(card, nullptr);
    QtDialogService shown;
    SetDialogService(&shown);
    QString question;
    QTimer::singleShot(0, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        QAbstractButton* annuler = box->button(QMessageBox::Cancel);
        ASSERT_NE(annuler, nullptr);
        EXPECT_EQ(annuler->text(), u"Annuler"_s);
        QTest::mouseClick(annuler, Qt::LeftButton);
    });
    click(u"MARTIN Bob"_s);
    SetDialogService(&m_dialogs);
    EXPECT_EQ(question, NotesQuestion);
    QTest::qWait(0);
    EXPECT_EQ(CurrentEleve->Id, Alice);
    ASSERT_NE(tree()->currentItem(), nullptr);
    EXPECT_EQ(tree()->currentItem()->text(0), u"DUBOIS Alice"_s);
    ASSERT_EQ(tree()->selectedItems().size(), 1);
    EXPECT_EQ(tree()->selectedItems().first()->text(0), u"DUBOIS Alice"_s);
    EXPECT_EQ(card->memNotes->toPlainText(), u"Asthme"_s);
    EXPECT_EQ(storedNotes(Alice), QString());

    m_dialogs.answerNext(mrYes);
    click(u"MARTIN Bob"_s);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, NotesQuestion);
    EXPECT_EQ(storedNotes(Alice), u"Asthme"_s);
    EXPECT_EQ(CurrentEleve->Id, Bob);
    EXPECT_EQ(card->memNotes->toPlainText(), QString());
    // Nothing typed: nothing asked.
    m_dialogs.clear();
    click(u"DUBOIS Alice"_s);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(card->memNotes->toPlainText(), u"Asthme"_s);
}

// The year switched or another page opened with typed notes: "Annuler"
// keeps the card, its year and its text; "Non" drops the text, stores
// nothing, and the switch or the page goes ahead.
TEST_P(FrmMainRecordCardTest, TheYearSwitchedOrAnotherPageOpenedAsksAboutTheTypedNotesFirst)
{
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"year", [this] { trigger(u"mnuAnnee2010"_s); }},
        {"page", [this] { window->RunCommand(PluggedCommand<TTestPage>(u"AdvGlowButton33"_s)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<TFrmSignaletique> card = typeNotesOfAlice();
        ASSERT_TRUE(card);
        m_dialogs.clear();
        m_dialogs.answerNext(mrCancel);
        c.leave();
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, NotesQuestion);
        ASSERT_TRUE(card);
        EXPECT_EQ(HostedForm(window->HostPanel()), card.data());
        EXPECT_EQ(card->memNotes->toPlainText(), u"Asthme"_s);
        EXPECT_EQ(CurrentEcole->Year(), 2011);
        EXPECT_TRUE(child<QAction>(u"mnuAnnee2011"_s)->isChecked());
        EXPECT_FALSE(child<QAction>(u"mnuAnnee2010"_s)->isChecked());

        m_dialogs.answerNext(mrNo);
        c.leave();
        EXPECT_FALSE(card);
        EXPECT_EQ(storedNotes(Alice), QString());
        if (CurrentEcole->Year() != 2011)
            trigger(u"mnuAnnee2011"_s);
    }
}

// Closing the main window, which ends the program, with typed notes asks
// about them first: each button of the real box pressed in turn. "Annuler"
// keeps the window open on the card and its text; "Non" closes it, storing
// nothing; "Oui" stores the notes and closes it.
TEST_P(FrmMainRecordCardTest, ClosingTheMainWindowAsksAboutTheTypedNotesFirst)
{
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
        bool closes;
        const char* stored;
    } cases[] = {
        {QMessageBox::Cancel, "Annuler", false, ""},
        {QMessageBox::No, "Non", true, ""},
        {QMessageBox::Yes, "Oui", true, "Asthme"},
    };
    QtDialogService shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (!window->isVisible())
            window->show();
        QPointer<TFrmSignaletique> card = typeNotesOfAlice();
        ASSERT_TRUE(card);
        ASSERT_EQ(card->memNotes->toPlainText(), u"Asthme"_s);
        SetDialogService(&shown);
        QString question;
        QTimer::singleShot(0, [&question, &c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            QAbstractButton* button = box->button(c.button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
            QTest::mouseClick(button, Qt::LeftButton);
        });
        const bool closed = window->close();
        SetDialogService(&m_dialogs);
        EXPECT_EQ(question, NotesQuestion);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(storedNotes(Alice), QString::fromUtf8(c.stored));
        if (!c.closes) {
            EXPECT_EQ(HostedForm(window->HostPanel()), card.data());
            EXPECT_EQ(card->memNotes->toPlainText(), u"Asthme"_s);
            // The next case types the notes afresh.
            card->memNotes->clear();
            card->memNotes->document()->setModified(false);
        }
    }
}

ORVO_INSTANTIATE_BACKENDS(FrmMainRecordCardTest);

}  // namespace FrmMainRecordCardTestFile
