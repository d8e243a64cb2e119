// Printing a user report: the column rule, an empty result, and the list
// engine over the output with the school's variables.
#include "documents/ReportPrint.h"

#include "ReportTestSupport.h"
#include "ScriptedDialogs.h"
#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "documents/ReportOutput.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace ReportPrintTestFile {

using namespace Qt::StringLiterals;

namespace {

// Builds an output with the given number of columns captioned "Titre 1", "Titre 2" and so on, each
// 70 wide. Each cell reads "L<row>C<column>", both counted from 1, so a cell seen in a printed
// document can be traced to its place.
TReportOutput OutputOf(int columns, int rows)
{
    TReportOutput output;
    for (int c = 0; c < columns; ++c) {
        output.Captions.append(u"Titre %1"_s.arg(c + 1));
        output.Widths.append(70);
    }
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(u"L%1C%2"_s.arg(r + 1).arg(c + 1));
        output.Rows.append(cells);
    }
    return output;
}

// Sets school parameters for the printed header and puts back the saved parameters afterwards. The
// dialogs member answers and records messages, and the preview member records each document shown.
class ReportPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole global parameter block is copied so TearDown can restore it, whatever a test
        // changes.
        saved = GlobalParams;
        GlobalParams.NomEcole = u"Athénée « Verviers »"_s;
        GlobalParams.AdresseEcole = u"Rue du Collège 1"_s;
        GlobalParams.CPEcole = u"4800"_s;
        GlobalParams.LocaliteEcole = u"Verviers"_s;
        GlobalParams.TelEcole = u"087 00 00 00"_s;
    }
    void TearDown() override { GlobalParams = saved; }

    TORVOGlobalParams saved;
    ScriptedDialogs dialogs;
    RecordingPreview preview;
};

// 0, 1 and 51 columns are each refused with exactly one message and an "Ok" button, while the
// limits 2 and 50 are each printed once.
TEST_F(ReportPrintTest, OutsideTwoToFiftyColumnsNothingIsPrinted)
{
    for (int columns : {0, 1, 51}) {
        SCOPED_TRACE(columns);
        dialogs.clear();
        // Three rows are given, so only the column count can cause the refusal.
        EXPECT_FALSE(PrintReportOutput(OutputOf(columns, 3), u"Liste"_s, false, nullptr));
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().text,
            u"Pour pouvoir être imprimé, votre rapport doit comporter un minimum de 2 colonnes et un "
            "maximum de 50 colonnes."_s);
        EXPECT_EQ(dialogs.last().buttons, QStringList{u"Ok"_s});
    }
    // No refused case may reach the preview.
    EXPECT_TRUE(preview.shown.isEmpty());
    for (int columns : {2, 50}) {
        SCOPED_TRACE(columns);
        EXPECT_TRUE(PrintReportOutput(OutputOf(columns, 1), u"Liste"_s, true, nullptr));
    }
    // Exactly one preview per accepted column count.
    EXPECT_EQ(preview.shown.size(), 2);
}

// Uses the real dialog service: a zero-delay timer fires inside the modal dialog's event loop,
// reads its text and clicks its first button, which must say "Ok". PrintReportOutput can only
// return if that click closes the dialog.
TEST_F(ReportPrintTest, OkOfTheShownMessageClosesIt)
{
    QtDialogService shown;
    SetDialogService(&shown);
    QString text;
    QTimer::singleShot(0, [&text] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        text = dialog->findChild<QLabel*>(u"taskText"_s)->text();
        auto* ok = dialog->findChild<QPushButton*>(u"taskButton0"_s);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), u"Ok"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // One column is below the minimum of two, so the column-rule message is the one expected.
    EXPECT_FALSE(PrintReportOutput(OutputOf(1, 2), u"Liste"_s, false, nullptr));
    // The scripted dialog service is put back before the checks, so later tests do not see the
    // real dialogs.
    SetDialogService(&dialogs);
    EXPECT_TRUE(text.startsWith(u"Pour pouvoir être imprimé"_s)) << text.toStdString();
    EXPECT_TRUE(preview.shown.isEmpty());
}

// Three columns pass the column rule, so the refusal here comes from having zero rows.
TEST_F(ReportPrintTest, NoRowLeftSaysSo)
{
    EXPECT_FALSE(PrintReportOutput(OutputOf(3, 0), u"Liste"_s, false, nullptr));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, u"Aucune information à imprimer"_s);
    EXPECT_TRUE(preview.shown.isEmpty());
}

// Prints in portrait and then in landscape, and checks the page shape, the school header, the
// report name, a caption and a cell.
TEST_F(ReportPrintTest, TheTemplateOfTheOrientationWithTheSchoolAndTheName)
{
    for (bool paysage : {false, true}) {
        SCOPED_TRACE(paysage);
        preview.shown.clear();
        EXPECT_TRUE(PrintReportOutput(OutputOf(3, 2), u"Élèves « à part »"_s, paysage, nullptr));
        ASSERT_EQ(preview.shown.size(), 1);
        const report::Document& document = preview.shown.first();
        ASSERT_FALSE(document.pages.isEmpty());
        // The first page's size in millimetres tells the orientation: it is wider than tall only
        // in landscape.
        const QSizeF size = document.pages.first().sizeMm;
        EXPECT_EQ(size.width() > size.height(), paysage);
        const QStringList texts = Texts(document);
        // The postal code and the locality are expected joined by a space on one line, and the
        // phone after a "Tél : " prefix. "Titre 3" and "L2C3" come from OutputOf for three columns
        // and two rows.
        for (const QString& expected : {u"Athénée « Verviers »"_s, u"Rue du Collège 1"_s, u"4800 Verviers"_s,
                 u"Tél : 087 00 00 00"_s, u"Élèves « à part »"_s, u"Titre 3"_s, u"L2C3"_s})
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                                  << texts.join(u'|').toStdString();
    }
    // A design used unsaved, with no name: an empty title.
    std::unique_ptr<TRapport> rapport = MakeReportEngine(OutputOf(2, 1), QString(), false, nullptr);
    // With a null report name, the engine's NomRapport variable is expected to be empty.
    EXPECT_EQ(rapport->Variables.Value(u"NomRapport"_s), QString());
}

}  // namespace

}  // namespace ReportPrintTestFile
