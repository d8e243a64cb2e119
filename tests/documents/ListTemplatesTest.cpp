// The list templates the program ships, run over a small list as the user
// report page prints it; the page model is compared with golden files
// (ORVO_UPDATE_GOLDEN=1 rewrites them: review every change by eye).
#include "documents/Rapport.h"

#include "ReportTestSupport.h"
#include "core/Clock.h"
#include "core/DateTime.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QByteArray Resource(const QString& name)
{
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ListTemplates : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetCurrentClock(&m_clock); }
    void TearDown() override { SetCurrentClock(nullptr); }

private:
    // 2 September 2026, 08:30.
    ManualClock m_clock{EncodeDate(2026, 9, 2) + 8.5 / 24.0};
};

}  // namespace

TEST_P(ListTemplates, PrintTheSchoolTheTitleTheColumnsAndTheFooter)
{
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray layout = Resource(name);
    ASSERT_FALSE(layout.isEmpty()) << "missing resource " << name.toStdString();

    QTreeWidget view;
    view.setColumnCount(4);
    view.setHeaderLabels({QStringLiteral("N°"), QStringLiteral("Nom élève"), QStringLiteral("Classe"),
        QStringLiteral("Date Naissance")});
    view.header()->setStretchLastSection(false);
    const QList<int> widths{28, 140, 56, 140};
    for (int i = 0; i < widths.size(); ++i)
        view.setColumnWidth(i, widths.at(i));
    new QTreeWidgetItem(&view,
        {QStringLiteral("1"), QStringLiteral("Dupont Anne"), QStringLiteral("1A"),
            QStringLiteral("03/09/2013")});
    new QTreeWidgetItem(&view,
        {QStringLiteral("2"), QStringLiteral("Martin Paul"), QStringLiteral(" "),
            QStringLiteral("14/02/2013")});
    new QTreeWidgetItem(&view, {QStringLiteral("3"), QStringLiteral("Zed Léa"), QStringLiteral("1C")});

    TRapport rapport(QStringLiteral("Liste des élèves"), TReportTree(), layout);
    rapport.SetVariable(QStringLiteral("NomEcole"), QStringLiteral("Athénée de Verviers"));
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), QStringLiteral("2026 - 2027"));
    rapport.SetVariable(QStringLiteral("AdresseEcole"), QStringLiteral("Rue du Collège 1"));
    rapport.SetVariable(QStringLiteral("CPEcole"), QStringLiteral("4800"));
    rapport.SetVariable(QStringLiteral("LocaliteEcole"), QStringLiteral("Verviers"));
    rapport.SetVariable(QStringLiteral("TelEcole"), QStringLiteral("087 00 00 00"));
    rapport.AssignListView(view);
    const report::Document document = rapport.Prepare();

    // The points that matter, whatever the golden file says.
    ASSERT_EQ(document.pages.size(), 1);
    const QStringList texts = Texts(document);
    for (const char* expected : {"Athénée de Verviers", "Rue du Collège 1", "4800 Verviers",
             "Tél : 087 00 00 00", "Liste des élèves", "2026 - 2027", "N°", "Nom élève", "Classe",
             "Date Naissance", "Dupont Anne", "14/02/2013", "02/09/2026 08:30", "Page 1 / 1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << texts.join(u'|').toStdString();
    int shaded = 0;
    for (const report::Primitive& item : document.pages.at(0).items) {
        if (item.kind == report::Primitive::Kind::Rect && item.fill.color == QColor(0xF0, 0xF0, 0xF0))
            ++shaded;
    }
    EXPECT_EQ(shaded, 8);  // lines 1 and 3, four columns each

    const QString actual = report::DumpDocument(document);
    QFile expectedFile(
        QDir(QStringLiteral(ORVO_DOCUMENTS_GOLDEN_DIR)).filePath(name + QStringLiteral(".txt")));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(expectedFile.readAll()).toStdString(), actual.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ListTemplates,
    ::testing::Values("RepDynamicFromListviewPortrait", "RepDynamicFromListviewPaysage"));
