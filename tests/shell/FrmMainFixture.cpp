/*
 * Builds the school that the main-window tests run against, and the helpers they use to drive the
 * window. SetUp fills a fresh school schema with three classes, five pupils and their enrolments
 * for 2010 to 2012, stores 2011 in parameter 15 and then logs in as the secretariat user. TearDown
 * destroys the window before it frees the globals and the backend. The test page records each
 * declared message in the order it arrives. The tree helpers find nodes by their text, walking the
 * items in tree order.
 */
#include "FrmMainFixture.h"

#include "core/DateTime.h"
#include "model/Globals.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace FrmMainTesting {

TTestPage::TTestPage(QWidget* owner)
    : TOrvoForm(owner)
    , edit(new QLineEdit(this))
{
    edit->setObjectName(QStringLiteral("edit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    DeclareMessages({WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE, WM_ORVO_PRINT,
        WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED, WM_ORVO_BANDEAU_TOGGLED, WM_ORVO_KEY});
}

void TTestPage::note(int message)
{
    // Every message is kept in received even when no journal is attached; the journal gets the
    // message's name in the same order.
    received.push_back(message);
    if (journal)
        journal->append(MessageName(message));
}

namespace {
// A failing ASSERT here returns from Insert only, so the caller goes on and must check
// HasFatalFailure itself. Any statement passes through here, the DELETE of setParametre included.
void Insert(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    ASSERT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
    for (const QVariant& value : values)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

// One ETUDES row of the fixture; only Zoé's row carries a leaving date, and the others store a
// zero sortie.
struct Etude {
    int id;
    int eleve;
    int annee;
    const char16_t* classe;
    TDateTime sortie;
    int resultat1;
};
}  // namespace

void FrmMainTest::SetUp()
{
    BackendTest::SetUp();
    // The schema and the inserts need a live database, so a skipped backend or a failed setup
    // stops here.
    if (IsSkipped() || HasFatalFailure())
        return;
    createSchoolSchema();
    if (HasFatalFailure())
        return;
    QSqlDatabase db = dataModule().Database();
    setParametre(15, QStringLiteral("2011"));
    int id = 0;
    // The metaclass ids follow the list order: 1A gets 1, 1B gets 2 and 2A gets 3.
    for (const auto& [code, niveau] : {std::pair{u"1A", 1}, {u"1B", 1}, {u"2A", 2}})
        Insert(db,
            QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
                           "VALUES (?, ?, ?, 1)"),
            {++id, QString::fromUtf16(code), niveau});
    const std::initializer_list<std::pair<int, std::pair<const char16_t*, const char16_t*>>> eleves{
        {Alice, {u"DUBOIS", u"Alice"}},
        {Hugo, {u"DURAND", u"Hugo"}},
        {Bob, {u"MARTIN", u"Bob"}},
        {Zoe, {u"LEROY", u"Zoé"}},
        {Chloe, {u"BERNARD", u"Chloé"}},
    };
    for (const auto& [eleve, names] : eleves)
        Insert(db,
            QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, SEXE_TYPE, DATE_NAISSANCE) "
                           "VALUES (?, ?, ?, 'M', ?)"),
            {eleve, QString::fromUtf16(names.first), QString::fromUtf16(names.second),
                DateTimeToSql(EncodeDate(1998, 3, 1))});
    // Each enrolment date is 1 September of its row's year, for example 2011-09-01 for ETUDE 11
    // and 2010-09-01 for ETUDE 21.
    const Etude etudes[] = {
        {11, Alice, 2011, u"1A", 0, 3},
        {12, Hugo, 2011, u"1A", 0, 1},
        {13, Bob, 2011, u"1B", 0, 1},
        {14, Zoe, 2011, u"1B", EncodeDate(2012, 3, 1), 0},
        {15, Chloe, 2011, u"2A", 0, 3},
        {21, Alice, 2010, u"1A", 0, 1},
        {23, Bob, 2010, u"1A", 0, 1},
        {31, Alice, 2012, u"2A", 0, 0},
    };
    for (const Etude& etude : etudes)
        Insert(db,
            QStringLiteral(
                "INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, SOUS_CLASSE, "
                "DATE_INSCRIPTION, DATE_SORTIE, RESULTAT_SESSION1, RESULTAT_SESSION2) "
                "VALUES (?, ?, ?, ?, 'G', '', ?, ?, ?, 0)"),
            {etude.id, etude.eleve, etude.annee, QString::fromUtf16(etude.classe),
                DateTimeToSql(EncodeDate(etude.annee, 9, 1)), DateTimeToSql(etude.sortie), etude.resultat1});
    loginAsUser(QStringLiteral("SECRETARIAT"));
}

void FrmMainTest::TearDown()
{
    // The teardown runs in the reverse order of setup: the window goes first, then the globals,
    // then the backend.
    window.reset();
    FreeGlobals();
    BackendTest::TearDown();
}

void FrmMainTest::setParametre(int id, const QString& value)
{
    QSqlDatabase db = dataModule().Database();
    // The old row is deleted before the insert, so a second call for the same id replaces the
    // value instead of adding a duplicate key.
    Insert(db, QStringLiteral("DELETE FROM PARAMETRE WHERE PARAMETRE_ID = ?"), {id});
    Insert(db, QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?)"), {id, value});
}

void FrmMainTest::loginAsUser(const QString& code)
{
    // The user and the teacher are members of the fixture, so the global pointers stay valid until
    // the fixture ends. Each login also clears the other pointer.
    user.CODE_UTILISATEUR = code;
    LoggedUtilisateur = &user;
    LoggedProfesseur = nullptr;
}

void FrmMainTest::loginAsTeacher()
{
    teacher.NOM = QStringLiteral("DUPONT");
    teacher.PRENOM = QStringLiteral("Anne");
    LoggedUtilisateur = nullptr;
    LoggedProfesseur = &teacher;
}

TFrmMain& FrmMainTest::openWindow()
{
    // Any earlier window is destroyed here, and the 1000×700 size is set before the window is
    // shown.
    window = std::make_unique<TFrmMain>(dataModule());
    window->resize(1000, 700);
    window->show();
    EXPECT_TRUE(window->IsOpened());
    return *window;
}

QTreeWidget* FrmMainTest::tree() const
{
    return child<QTreeWidget>(QStringLiteral("cxTreeView1"));
}

QTreeWidgetItem* FrmMainTest::node(const QString& text) const
{
    // The iterator walks depth-first in display order, so with duplicate texts the earliest node
    // wins.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

QStringList FrmMainTest::treeTexts() const
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        texts.append(((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0));
    return texts;
}

void FrmMainTest::trigger(const QString& action)
{
    QAction* found = window->findChild<QAction*>(action);
    // A missing action fails the test and returns from this helper only.
    ASSERT_NE(found, nullptr) << action.toStdString();
    found->trigger();
}

}  // namespace FrmMainTesting
