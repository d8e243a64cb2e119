// The texts of the annual views whole at the main window's default size:
// the period headings over their columns, on two lines where the columns
// cannot widen, and the subject column's texts.
#include "ReportCardPageDriver.h"
#include "widgets/HyperGridHeader.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace ReportCardTextsTestFile {

namespace {

using namespace ReportCardSchool;

// The panel in which the main window hosts its pages at its default size
// (1280 x 860).
constexpr QSize HostSize(1016, 778);

class ReportCardTextsTest : public ReportCardPageTest {
protected:
    void label(int num, const QString& text)
    {
        Exec(db(),
            QStringLiteral("UPDATE BULLETIN_CLASSE_PERIODE SET LIBELLE = ? WHERE BULLETINCLASSEID = ? AND "
                           "PERIODENUM = ?"),
            {text, int(ClasseCard), num});
    }

    int width(int firstCol, int lastCol) const
    {
        int sum = 0;
        for (int col = firstCol; col <= lastCol; ++col)
            sum += m_page->Grid()->Column(col).Visible ? m_page->Grid()->ColWidth(col) : 0;
        return sum;
    }
};

TEST_P(ReportCardTextsTest, PeriodHeadingsAndTheSubjectColumnShowTheirTextsWhole)
{
    const QStringList labels = {QStringLiteral("1re période"), QStringLiteral("Examens de décembre"),
        QStringLiteral("2e période"), QStringLiteral("Examens de juin"), QStringLiteral("3e période"),
        QStringLiteral("Examens de septembre (seconde session)"),
        QStringLiteral("Bilan de fin d'année scolaire")};
    struct Case {
        int periodes;
        bool deliberation;
        int lines;  // of the heading band
    };
    // Four periods widen their columns; seven cannot all widen.
    const Case cases[] = {{4, false, 1}, {4, true, 1}, {7, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.periodes << " periods, deliberation " << c.deliberation);
        TearDown();
        SetUp();
        std::vector<PeriodeSpec> periodes(c.periodes, DefaultPeriodes().front());
        build(1, periodes);
        for (int p = 0; p < c.periodes; ++p)
            label(p + 1, labels[p]);
        makeCard(Alice);
        reloadSchool();
        open(Alice, TFrmBulletinEleve::TabPeriodique, c.deliberation);
        page().resize(HostSize);
        QApplication::processEvents();
        if (!c.deliberation)
            open(Alice, TFrmBulletinEleve::TabAnnuel);
        else
            page().resize(HostSize);
        page().resize(HostSize);
        QApplication::processEvents();
        ASSERT_EQ(periodHeadings(), labels.mid(0, c.periodes));

        THyperGrid& g = grid();
        const QFontMetrics metrics(g.font());
        auto* header = dynamic_cast<THyperGridHeader*>(g.horizontalHeader());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->HeadingHeight(), c.lines * metrics.height() + 6);
        for (int i = 0; i < g.HeadingCount(); ++i) {
            const TGridHeading heading = g.Heading(i);
            SCOPED_TRACE(heading.Caption.toStdString());
            const QRect room(0, 0, width(heading.FirstCol, heading.LastCol) - 6, header->HeadingHeight() - 6);
            const QRect needed
                = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, heading.Caption);
            EXPECT_LE(needed.height(), room.height());
            EXPECT_LE(needed.width(), room.width());
        }
        EXPECT_GE(g.ColWidth(0), metrics.horizontalAdvance(QStringLiteral("Note Globale des éducateurs")));
        // Nothing is pushed out of the page.
        EXPECT_LE(width(1, g.ColCount() - 1), g.viewport()->width());
    }
}

ORVO_INSTANTIATE_BACKENDS(ReportCardTextsTest);

}  // namespace

}  // namespace ReportCardTextsTestFile
