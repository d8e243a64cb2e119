// The .xlsx export of a user report, read back cell by cell.
#include "documents/ReportExport.h"

#include "ScopedFileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "documents/ReportOutput.h"
#include "widgets/FileOpener.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <unzip.h>

#include <functional>
#include <memory>

namespace ReportExportTestFile {

using namespace Qt::StringLiterals;

namespace {

// One member of a zip file; empty when missing.
QByteArray ZipMember(const QString& zip, const char* member)
{
    // Gives an empty result when the archive cannot be opened, and also when the member is
    // missing.
    unzFile file = unzOpen64(QFile::encodeName(zip).constData());
    if (!file)
        return {};
    QByteArray content;
    if (unzLocateFile(file, member, 0) == UNZ_OK && unzOpenCurrentFile(file) == UNZ_OK) {
        char buffer[8192];
        int read = 0;
        // Reading stops at the member's end or at an error; after an error the content read so far
        // is kept.
        while ((read = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
        // Only the member that was opened is closed here; the archive itself is closed below in
        // every case.
        unzCloseCurrentFile(file);
    }
    unzClose(file);
    return content;
}

// The sheet's cells as texts, row by row ("A1" … by position), from the
// shared strings or inline strings; a cell of another type fails the test.
QList<QStringList> ReadSheet(const QString& path)
{
    QStringList shared;
    QXmlStreamReader strings(ZipMember(path, "xl/sharedStrings.xml"));
    // Every <t> inside one <si> is appended, so a string split into rich-text runs reads back as
    // one text.
    QString current;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si")
            current.clear();
        else if (strings.isStartElement() && strings.name() == u"t")
            current += strings.readElementText();
        else if (strings.isEndElement() && strings.name() == u"si")
            shared.append(current);
    }
    QList<QStringList> rows;
    const QByteArray sheet = ZipMember(path, "xl/worksheets/sheet1.xml");
    // EXPECT rather than ASSERT, since the function returns a value; an empty sheet then reads as
    // no rows.
    EXPECT_FALSE(sheet.isEmpty()) << "no sheet in " << path.toStdString();
    QXmlStreamReader xml(sheet);
    // Holds the current cell's t attribute until its <v> or <t> child is reached.
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            // Cells are appended in document order and the cell reference is not read, so a
            // missing cell shifts the later ones left.
            rows.append(QStringList());
        } else if (xml.name() == u"c") {
            type = xml.attributes().value(QStringLiteral("t")).toString();
            EXPECT_TRUE(type == u"s" || type == u"inlineStr") << "a cell that is not text";
        } else if (xml.name() == u"v" && type == u"s") {
            // The value is an index into the shared strings; an index out of range reads as an
            // empty string.
            rows.last().append(shared.value(xml.readElementText().toInt()));
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            rows.last().append(xml.readElementText());
        }
    }
    return rows;
}

// Cells hold characters that XML must escape (&, <, >, quotes, apostrophe), cells holding a single
// space, and a total row.
TReportOutput Sample()
{
    TReportOutput output;
    output.Captions = {u"N°"_s, u"Nom élève"_s, u"Date Naissance"_s};
    output.Widths = {28, 140, 70};
    output.Rows = {{u"1"_s, u"O'Brien & <Fils>"_s, u"15/05/2014"_s}, {u"2"_s, u"Élodie \"Zozo\""_s, u" "_s},
        {u" "_s, u" "_s, u"Total : 2"_s}};
    output.GroupRows = {2};
    return output;
}

class ReportExportTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder and stops at once if none could be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(ReportExportTest, CaptionsThenOneRowPerOutputRowEveryCellAsText)
{
    const QString path = dir.filePath(u"rapport.xlsx"_s);
    QString reason;
    // The reason is filled only on failure and is shown in the failure message.
    ASSERT_TRUE(WriteReportXlsx(Sample(), path, &reason)) << reason.toStdString();
    const QList<QStringList> expected{{u"N°"_s, u"Nom élève"_s, u"Date Naissance"_s},
        {u"1"_s, u"O'Brien & <Fils>"_s, u"15/05/2014"_s}, {u"2"_s, u"Élodie \"Zozo\""_s, u" "_s},
        {u" "_s, u" "_s, u"Total : 2"_s}};
    // The captions come first, then one row per output row; cells holding a space are kept as
    // text.
    EXPECT_EQ(ReadSheet(path), expected);
    // Nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"rapport.xlsx"_s});
}

TEST_F(ReportExportTest, NoColumnLimit)
{
    TReportOutput output;
    QStringList cells;
    // Sixty columns, more than column mode takes; Widths stays empty.
    for (int i = 0; i < 60; ++i) {
        output.Captions.append(u"Colonne %1"_s.arg(i + 1));
        cells.append(QString::number(i + 1));
    }
    output.Rows = {cells};
    const QString path = dir.filePath(u"large.xlsx"_s);
    ASSERT_TRUE(WriteReportXlsx(output, path, nullptr));
    const QList<QStringList> sheet = ReadSheet(path);
    // Two rows: the captions and the single data row.
    ASSERT_EQ(sheet.size(), 2);
    EXPECT_EQ(sheet.at(0).size(), 60);
    EXPECT_EQ(sheet.at(1).last(), u"60"_s);
}

TEST_F(ReportExportTest, AFileThatCannotBeWrittenLeavesTheFormerOneAsItWas)
{
    const QString path = dir.filePath(u"rapport.xlsx"_s);
    {
        QFile former(path);
        ASSERT_TRUE(former.open(QIODevice::WriteOnly));
        former.write("ancien contenu");
    }
    QString reason;
    {
        // While the limit is set, the export is expected to fail, with a reason that names a full
        // disk.
        ScopedFileSizeLimit limit(64);
        ASSERT_TRUE(limit.isSet());
        EXPECT_FALSE(WriteReportXlsx(Sample(), path, &reason));
    }
    EXPECT_EQ(reason, u"Impossible d'écrire le fichier « %1 » : le disque est plein."_s.arg(path));
    QFile former(path);
    ASSERT_TRUE(former.open(QIODevice::ReadOnly));
    // The former file still holds its old content after the failed write.
    EXPECT_EQ(former.readAll(), QByteArray("ancien contenu"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"rapport.xlsx"_s});

    // A folder that does not exist.
    const QString nowhere = dir.filePath(u"absent/rapport.xlsx"_s);
    // A missing folder gives a different reason, naming that folder.
    EXPECT_FALSE(WriteReportXlsx(Sample(), nowhere, &reason));
    EXPECT_EQ(reason, u"Impossible d'écrire le fichier « %1 » : le dossier n'existe pas."_s.arg(nowhere));
}

TEST_F(ReportExportTest, ToAFileChosenInTheSaveDialog)
{
    const QString path = dir.filePath(u"classes.xlsx"_s);
    // The scripted save dialog answers with this path.
    dialogs.chooseNextFile(path);
    EXPECT_TRUE(ExportReportToFile(Sample()));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().first().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(ReadSheet(path).size(), 4);

    // Cancelled: nothing written, nothing said.
    dialogs.clear();
    // An empty name stands for a cancelled dialog: the export returns false and shows no message
    // after the save dialog.
    dialogs.chooseNextFile(QString());
    EXPECT_FALSE(ExportReportToFile(Sample()));
    EXPECT_EQ(dialogs.calls().size(), 1);

    // A folder that does not exist: a message, no file.
    dialogs.clear();
    const QString nowhere = dir.filePath(u"absent/classes.xlsx"_s);
    dialogs.chooseNextFile(nowhere);
    EXPECT_FALSE(ExportReportToFile(Sample()));
    // The save dialog is followed by one task dialog carrying the error icon.
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Task);
    EXPECT_EQ(dialogs.last().icon, TaskDialogIcon::Error);
    EXPECT_TRUE(dialogs.last().text.contains(u"le dossier n'existe pas"_s))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Records the files it is asked to open, and their permissions then;
// answers as a desktop with (or without) a spreadsheet program would.
class RecordingOpener : public TFileOpener {
public:
    // opens is the answer given for every file, as a desktop with or without a spreadsheet program
    // would give.
    explicit RecordingOpener(bool opens)
        : m_opens(opens)
    {
    }
    // Records the path, the file's permissions and its sheet while the file still exists, since it
    // may be removed later.
    bool Open(const QString& path) override
    {
        opened.append(path);
        permissions.append(QFileInfo(path).permissions());
        sheets.append(ReadSheet(path));
        return m_opens;
    }
    QStringList opened;
    QList<QFileDevice::Permissions> permissions;
    QList<QList<QStringList>> sheets;

private:
    bool m_opens;
};

// Runs `act` on the file dialog once it is the modal window shown.
void OnNextFileDialog(const std::function<void(QFileDialog*)>& act)
{
    // The timer fires from the event loop of the modal dialog being shown. If the active modal
    // widget is not yet a file dialog, the call re-arms itself for the next turn.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            act(dialog);
        else
            OnNextFileDialog(act);
    });
}

// Read and write for the owner only; a file's exact permissions are compared with this set.
constexpr QFileDevice::Permissions OwnerOnly
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
// Every group and other bit, used as a mask that must come out empty.
constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The workbook is private from its making to the end of the session, and
// goes with the session's folder even while a spreadsheet has it open.
TEST_F(ReportExportTest, ToTheSpreadsheetProgramThroughAPrivateWorkbookRemovedAtTheSessionsEnd)
{
    // Held through a pointer so the folder can be destroyed partway through the test.
    auto folder = std::make_unique<TExportFolder>();
    RecordingOpener opener(true);
    EXPECT_TRUE(ExportReportToExcel(Sample(), opener, *folder));
    ASSERT_EQ(opener.opened.size(), 1);
    const QString path = opener.opened.first();
    EXPECT_TRUE(path.endsWith(u".xlsx"_s));
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder->Path());
    // The workbook is already owner-only when the opener receives it.
    EXPECT_EQ(opener.permissions.first(), OwnerOnly);
    EXPECT_EQ(opener.sheets.first().size(), 4);
    EXPECT_EQ(opener.sheets.first().at(1).at(1), u"O'Brien & <Fils>"_s);
    // A successful open shows no dialog.
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(QFileInfo(path).permissions(), OwnerOnly);
    EXPECT_EQ(QFileInfo(folder->Path()).permissions() & Others, QFileDevice::Permissions());

    // The workbook is held open while its folder is destroyed.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const QString where = folder->Path();
    folder.reset();
    // Destroying the folder removes the held workbook and the folder itself.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFileInfo::exists(where));
}

// No program opens the workbook: it goes, and the save dialog of
// "Exportation vers un Fichier" offers to keep the sheet; "Non" keeps
// nothing.
TEST_F(ReportExportTest, WithoutASpreadsheetProgramTheSheetIsOfferedToBeSaved)
{
    TExportFolder folder;
    const QString target = dir.filePath(u"rapport.xlsx"_s);
    {
        // The real dialog service, so the question and the save dialog appear as real widgets that
        // the timer can drive.
        QtDialogService real;
        SetDialogService(&real);
        QString asked;
        QString caption;
        QTimer::singleShot(0, [&] {
            auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(question, nullptr);
            // The question's text and its first button are found by their object names.
            asked = question->findChild<QLabel*>(u"taskText"_s)->text();
            auto* oui = question->findChild<QPushButton*>(u"taskButton0"_s);
            ASSERT_NE(oui, nullptr);
            EXPECT_EQ(oui->text(), u"Oui"_s);
            // The watcher for the save dialog is armed before the click, because the click opens
            // that dialog modally and does not return until it closes.
            OnNextFileDialog([&](QFileDialog* save) {
                caption = save->windowTitle();
                auto* name = save->findChild<QLineEdit*>(u"fileNameEdit"_s);
                ASSERT_NE(name, nullptr);
                // A full path is typed, and Return accepts the dialog.
                name->setText(target);
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTest::mouseClick(oui, Qt::LeftButton);
        });
        RecordingOpener none(false);
        // True because the sheet was saved where the user chose.
        EXPECT_TRUE(ExportReportToExcel(Sample(), none, folder));
        // The scripted service is restored for the rest of the test and for the fixture.
        SetDialogService(&dialogs);
        ASSERT_EQ(none.opened.size(), 1);
        // The temporary workbook is gone even though the sheet was kept elsewhere.
        EXPECT_FALSE(QFile::exists(none.opened.first()));
        EXPECT_EQ(asked,
            u"Aucun tableur n'a pu ouvrir le classeur. Souhaitez-vous l'enregistrer dans un dossier de votre "
            u"choix ?"_s);
        EXPECT_EQ(caption, u"Exportation vers un Fichier"_s);
        // The saved file holds the same cells the opener saw.
        EXPECT_EQ(ReadSheet(target), none.sheets.first());
    }

    RecordingOpener none(false);
    // mrCustom2 is the "Non" answer to the question.
    dialogs.answerNext(mrCustom2);
    EXPECT_FALSE(ExportReportToExcel(Sample(), none, folder));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Task);
    EXPECT_FALSE(QFile::exists(none.opened.first()));
    // Answering "Non" keeps nothing: the export returns false and the session's folder is empty.
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());
}

// TMPDIR names a folder that does not exist: the workbook goes to the
// system's temporary folder, never to the folder the program was started
// from.
TEST_F(ReportExportTest, AMissingTemporaryFolderSendsTheWorkbookToTheSystemsOne)
{
    const QString started = dir.filePath(u"demarrage"_s);
    ASSERT_TRUE(QDir().mkpath(started));
    // The environment and the current folder are saved so they can be restored after the export.
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    const QString oldCurrent = QDir::currentPath();
    // TMPDIR names a folder that does not exist.
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(u"absent"_s)));
    QDir::setCurrent(started);
    RecordingOpener opener(true);
    {
        TExportFolder folder;
        EXPECT_TRUE(ExportReportToExcel(Sample(), opener, folder));
        ASSERT_EQ(opener.opened.size(), 1);
        // The workbook's folder sits directly in /tmp.
        EXPECT_EQ(QFileInfo(QFileInfo(opener.opened.first()).absolutePath()).absolutePath(), u"/tmp"_s);
        EXPECT_EQ(opener.sheets.first().size(), 4);
    }
    QDir::setCurrent(oldCurrent);
    qputenv("TMPDIR", oldTemporary);
    // Nothing was written in the folder the program was started from.
    EXPECT_TRUE(QDir(started).isEmpty());
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // The workbook is gone once its folder has been destroyed.
    EXPECT_FALSE(QFile::exists(opener.opened.first()));
}

// The workstation's opener finds no program for .xlsx (xdg-open's status
// 3): the sheet is offered to be saved; "Non" keeps nothing.
TEST_F(ReportExportTest, TheDesktopOpenerFindingNoProgramLeadsToTheSaveOffer)
{
    const QString program = dir.filePath(u"xdg-open"_s);
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    script.close();
    // Executable by its owner only, so TDesktopFileOpener can run it.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TExportFolder folder;
    TDesktopFileOpener opener(program);
    dialogs.answerNext(mrCustom2);
    // The opener's status 3 leads to the save offer, and the "Non" answer makes the export return
    // false.
    EXPECT_FALSE(ExportReportToExcel(Sample(), opener, folder));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text,
        u"Aucun tableur n'a pu ouvrir le classeur. Souhaitez-vous l'enregistrer dans un dossier de votre "
        u"choix ?"_s);
    // Nothing is left in the session's folder.
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());
}

}  // namespace

}  // namespace ReportExportTestFile
