// The .xlsx export of a user report, read back cell by cell.
#include "documents/ReportExport.h"

#include "ScopedFileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "documents/ReportOutput.h"
#include "widgets/FileOpener.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <unzip.h>

using namespace Qt::StringLiterals;

namespace {

// One member of a zip file; empty when missing.
QByteArray ZipMember(const QString& zip, const char* member)
{
    unzFile file = unzOpen64(QFile::encodeName(zip).constData());
    if (!file)
        return {};
    QByteArray content;
    if (unzLocateFile(file, member, 0) == UNZ_OK && unzOpenCurrentFile(file) == UNZ_OK) {
        char buffer[8192];
        int read = 0;
        while ((read = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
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
    EXPECT_FALSE(sheet.isEmpty()) << "no sheet in " << path.toStdString();
    QXmlStreamReader xml(sheet);
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            rows.append(QStringList());
        } else if (xml.name() == u"c") {
            type = xml.attributes().value(QStringLiteral("t")).toString();
            EXPECT_TRUE(type == u"s" || type == u"inlineStr") << "a cell that is not text";
        } else if (xml.name() == u"v" && type == u"s") {
            rows.last().append(shared.value(xml.readElementText().toInt()));
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            rows.last().append(xml.readElementText());
        }
    }
    return rows;
}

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
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(ReportExportTest, CaptionsThenOneRowPerOutputRowEveryCellAsText)
{
    const QString path = dir.filePath(u"rapport.xlsx"_s);
    QString reason;
    ASSERT_TRUE(WriteReportXlsx(Sample(), path, &reason)) << reason.toStdString();
    const QList<QStringList> expected{{u"N°"_s, u"Nom élève"_s, u"Date Naissance"_s},
        {u"1"_s, u"O'Brien & <Fils>"_s, u"15/05/2014"_s}, {u"2"_s, u"Élodie \"Zozo\""_s, u" "_s},
        {u" "_s, u" "_s, u"Total : 2"_s}};
    EXPECT_EQ(ReadSheet(path), expected);
    // Nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"rapport.xlsx"_s});
}

TEST_F(ReportExportTest, NoColumnLimit)
{
    TReportOutput output;
    QStringList cells;
    for (int i = 0; i < 60; ++i) {
        output.Captions.append(u"Colonne %1"_s.arg(i + 1));
        cells.append(QString::number(i + 1));
    }
    output.Rows = {cells};
    const QString path = dir.filePath(u"large.xlsx"_s);
    ASSERT_TRUE(WriteReportXlsx(output, path, nullptr));
    const QList<QStringList> sheet = ReadSheet(path);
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
        ScopedFileSizeLimit limit(64);
        ASSERT_TRUE(limit.isSet());
        EXPECT_FALSE(WriteReportXlsx(Sample(), path, &reason));
    }
    EXPECT_EQ(reason, u"Impossible d'écrire le fichier « %1 » : le disque est plein."_s.arg(path));
    QFile former(path);
    ASSERT_TRUE(former.open(QIODevice::ReadOnly));
    EXPECT_EQ(former.readAll(), QByteArray("ancien contenu"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"rapport.xlsx"_s});

    // A folder that does not exist.
    const QString nowhere = dir.filePath(u"absent/rapport.xlsx"_s);
    EXPECT_FALSE(WriteReportXlsx(Sample(), nowhere, &reason));
    EXPECT_EQ(reason, u"Impossible d'écrire le fichier « %1 » : le dossier n'existe pas."_s.arg(nowhere));
}

TEST_F(ReportExportTest, ToAFileChosenInTheSaveDialog)
{
    const QString path = dir.filePath(u"classes.xlsx"_s);
    dialogs.chooseNextFile(path);
    EXPECT_TRUE(ExportReportToFile(Sample()));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().first().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(ReadSheet(path).size(), 4);

    // Cancelled: nothing written, nothing said.
    dialogs.clear();
    dialogs.chooseNextFile(QString());
    EXPECT_FALSE(ExportReportToFile(Sample()));
    EXPECT_EQ(dialogs.calls().size(), 1);

    // A folder that does not exist: a message, no file.
    dialogs.clear();
    const QString nowhere = dir.filePath(u"absent/classes.xlsx"_s);
    dialogs.chooseNextFile(nowhere);
    EXPECT_FALSE(ExportReportToFile(Sample()));
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Task);
    EXPECT_EQ(dialogs.last().icon, TaskDialogIcon::Error);
    EXPECT_TRUE(dialogs.last().text.contains(u"le dossier n'existe pas"_s))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Records the files it is asked to open; answers as a desktop with (or
// without) a spreadsheet program would.
class RecordingOpener : public TFileOpener {
public:
    explicit RecordingOpener(bool opens)
        : m_opens(opens)
    {
    }
    bool Open(const QString& path) override
    {
        opened.append(path);
        sheets.append(ReadSheet(path));
        return m_opens;
    }
    QStringList opened;
    QList<QList<QStringList>> sheets;

private:
    bool m_opens;
};

TEST_F(ReportExportTest, ToTheSpreadsheetProgramThroughATemporaryWorkbook)
{
    RecordingOpener opener(true);
    EXPECT_TRUE(ExportReportToExcel(Sample(), opener));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.first().endsWith(u".xlsx"_s));
    EXPECT_EQ(opener.sheets.first().size(), 4);
    EXPECT_EQ(opener.sheets.first().at(1).at(1), u"O'Brien & <Fils>"_s);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    QFile::remove(opener.opened.first());

    // No program to open it: a message.
    RecordingOpener none(false);
    EXPECT_FALSE(ExportReportToExcel(Sample(), none));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith(u"Aucun tableur n'a pu ouvrir le fichier"_s));
    QFile::remove(none.opened.first());
}

}  // namespace
