// Walks the golden cases: each folder of golden/ is a template with its data
// and the page model it must give, written as text. ORVO_UPDATE_GOLDEN=1
// rewrites the expected files (review every change by eye).
#include "GoldenCase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace GoldenTestFile {

namespace {

QStringList GoldenCases()
{
    return QDir(QStringLiteral(ORVO_REPORT_GOLDEN_DIR))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const QString& name : GoldenCases())
        names.push_back(name.toStdString());
    return names;
}

class GoldenTest : public ::testing::TestWithParam<std::string> { };

TEST_P(GoldenTest, PageModelMatchesExpected)
{
    const QString folder
        = QDir(QStringLiteral(ORVO_REPORT_GOLDEN_DIR)).filePath(QString::fromStdString(GetParam()));
    const QString actual = RunGoldenCase(folder);
    QFile expectedFile(QDir(folder).filePath(QStringLiteral("expected.txt")));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expectedFile.write(actual.toUtf8());
        GTEST_SKIP() << "expected file rewritten";
    }
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly))
        << "missing " << expectedFile.fileName().toStdString();
    const QString expected = QString::fromUtf8(expectedFile.readAll());
    EXPECT_EQ(expected.toStdString(), actual.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Report, GoldenTest, ::testing::ValuesIn(CaseNames()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        std::string name = info.param;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(GoldenCases, ThereAreCasesToWalk)
{
    EXPECT_GE(GoldenCases().size(), 10);
}

}  // namespace

}  // namespace GoldenTestFile
