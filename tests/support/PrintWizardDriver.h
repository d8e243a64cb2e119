#pragma once

// Driving the print wizard in tests: a page that asks to print and records
// the replies, and the user's clicks on the wizard.

#include "core/DateTime.h"
#include "documents/FrmPrintWizard.h"
#include "model/Classe.h"
#include "model/Eleve.h"
#include "widgets/OrvoForm.h"
#include "widgets/WizardFrame.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// A printing page of a test: on WM_ORVO_PRINT it sends the request it is
// set up for and records every reply it gets.
class TTestRequester : public TOrvoForm {
public:
    TTestRequester() { DeclareMessages({WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY}); }

    struct Reply {
        int reportIndex = -1;
        QStringList eleves;   // NomPrenom of each pupil, in the reply's order
        QStringList classes;  // Key of each class
        QList<const TEcole*> owners;
        TDateTime from = 0;
        TDateTime to = 0;
    };

    int askWho = 0;
    int askDates = 0;
    QStringList reports;
    bool sendTitles = true;
    QList<Reply> replies;

protected:
    void WMPrint() override
    {
        TPrintRequest request;
        request.AskWho = askWho;
        request.Reports = sendTitles ? &reports : nullptr;
        request.AskDates = static_cast<std::uint8_t>(askDates);
        request.Requester = this;
        BroadcastRecord(request);
    }

    void WMPrintReply(const TPrintReply& reply) override
    {
        Reply copy;
        copy.reportIndex = reply.ReportIndex;
        for (const TEleve* eleve : *reply.Eleves) {
            copy.eleves.append(eleve->NomPrenom());
            copy.owners.append(eleve->Owner());
        }
        for (const TClasse* classe : *reply.Classes) {
            copy.classes.append(classe->Key);
            copy.owners.append(classe->Owner());
        }
        copy.from = reply.DateFrom;
        copy.to = reply.DateTo;
        replies.append(copy);
    }
};

// A click on a radio button's indicator, where a user clicks.
inline void ClickChoice(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline void ClickWizardButton(TFrmPrintWizard& wizard, TWizardButton which)
{
    QPushButton* button = wizard.KWizard1->Button(which);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Toggles the check box of the list's row of that text, from the keyboard.
inline void ToggleRow(QTreeWidget* list, const QString& text)
{
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setFocus();
    list->setCurrentItem(found.first());
    QTest::keyClick(list, Qt::Key_Space);
}

// Each row: its texts joined by " / ", then "[x]" when checked.
inline QStringList RowTexts(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QStringList texts;
        for (int column = 0; column < list->columnCount(); ++column)
            texts.append(item->text(column));
        rows.append(texts.join(QStringLiteral(" / "))
            + (item->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QString()));
    }
    return rows;
}

// The frame's buttons as shown: "Next" enabled, "(Next)" shown disabled,
// nothing when hidden; in the order Back, Next, Finish, Cancel.
inline QString ShownButtons(const TWizardFrame& frame)
{
    const std::pair<TWizardButton, const char*> names[] = {{TWizardButton::Back, "Back"},
        {TWizardButton::Next, "Next"}, {TWizardButton::Finish, "Finish"}, {TWizardButton::Cancel, "Cancel"}};
    QStringList shown;
    for (const auto& [which, name] : names) {
        const QPushButton* button = frame.Button(which);
        if (button->isHidden())
            continue;
        const QString text = QLatin1String(name);
        shown.append(button->isEnabled() ? text : QLatin1Char('(') + text + QLatin1Char(')'));
    }
    return shown.join(QLatin1Char(' '));
}

// From the active page on, each page with its buttons, going on with Next
// while it is enabled: "wpListeRapport: Next (Finish) Cancel | wpWho: ...".
inline QString WalkPages(TFrmPrintWizard& wizard)
{
    QStringList pages;
    for (;;) {
        pages.append(wizard.KWizard1->ActivePage()->objectName() + QStringLiteral(": ")
            + ShownButtons(*wizard.KWizard1));
        QPushButton* next = wizard.KWizard1->Button(TWizardButton::Next);
        if (next->isHidden() || !next->isEnabled() || pages.size() > 3)
            break;
        QTest::mouseClick(next, Qt::LeftButton);
    }
    return pages.join(QStringLiteral(" | "));
}
