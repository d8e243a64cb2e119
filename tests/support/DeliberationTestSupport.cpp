/*
 * Sets up the report-card page for deliberation tests and gives them small helpers: setting class
 * data and results in the database, opening the page in a given session, clicking buttons, and
 * reading dialogs, decision buttons and visibility. Each database change that the school must see
 * is followed by reload, which reads the school again and hands it a fresh class table.
 */
#include "DeliberationTestSupport.h"

#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace ReportCardSchool {

void DeliberationTest::SetUp()
{
    ReportCardPageTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Kind 1 with the default periods. Alice's card is made before reload so the school reads it.
    build(1);
    makeCard(Alice);
    reload();
}

void DeliberationTest::reload()
{
    reloadSchool();
    // The class table is built after the school is read again and handed to it, as the main window
    // does.
    m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
    ecole().MetaClasses = m_metaClasses.get();
}

void DeliberationTest::TearDown()
{
    // The page goes first and the base TearDown next; the class table is freed only after both.
    m_page.reset();
    ReportCardPageTest::TearDown();
    m_metaClasses.reset();
}

void DeliberationTest::setClasse(int niveau, int typeEnseignement)
{
    // Only class 2A is changed; reload makes the school read the new level and teaching type.
    Exec(db(),
        QStringLiteral("UPDATE METACLASSE SET NIVEAU = ?, TYPE_ENSEIGNEMENT = ? WHERE CLASSE_CODE = ?"),
        {niveau, typeEnseignement, QStringLiteral("2A")});
    reload();
}

void DeliberationTest::setResults(int r1, int r2)
{
    Exec(db(),
        QStringLiteral("UPDATE ETUDES SET RESULTAT_SESSION1 = ?, RESULTAT_SESSION2 = ? WHERE ETUDE_ID = ?"),
        {r1, r2, int(Alice2012)});
}

QVariant DeliberationTest::storedEtude(const char* column)
{
    return Scalar(db(), QStringLiteral("SELECT %1 FROM ETUDES WHERE ETUDE_ID = ?").arg(QLatin1String(column)),
        {int(Alice2012)});
}

void DeliberationTest::openSession(int session)
{
    // A single click on btnSession is expected to switch the session; the EXPECT reports when it
    // did not.
    open(Alice, TFrmBulletinEleve::TabAnnuel, true);
    if (page().Session() != session)
        QTest::mouseClick(child<QToolButton>("btnSession"), Qt::LeftButton);
    EXPECT_EQ(page().Session(), session);
}

void DeliberationTest::press(const char* name, Qt::MouseButton button)
{
    auto* widget = child<QAbstractButton>(name);
    // ASSERT in a void function returns from it, so a missing button is never clicked.
    ASSERT_NE(widget, nullptr) << name;
    QTest::mouseClick(widget, button);
}

QStringList DeliberationTest::dialogTexts() const
{
    QStringList texts;
    for (const auto& call : m_dialogs.calls())
        texts.append(call.text);
    return texts;
}

QString DeliberationTest::checkedDecision() const
{
    // Every checked button's name is appended, so two checked buttons give their names joined, and
    // none gives an empty string.
    QString checked;
    for (const char* name : {"RbAOA", "rbAob", "rbAoc", "rbAjourne"}) {
        if (child<QRadioButton>(name)->isChecked())
            checked += QLatin1String(name);
    }
    return checked;
}

bool DeliberationTest::shown(const char* name) const
{
    // A missing control counts as not shown; isVisibleTo judges visibility relative to the page,
    // not the screen.
    const auto* widget = child<QWidget>(name);
    return widget && widget->isVisibleTo(m_page.get());
}

}  // namespace ReportCardSchool
