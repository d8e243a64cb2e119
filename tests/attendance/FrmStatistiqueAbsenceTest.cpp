// The absence statistics page: the pupil's figures of the year, the bands of
// irregular pupils, the statistic by criterion, period and condition, and
// its printing. The printed lists are compared with golden page models
// (ORVO_UPDATE_GOLDEN=1 rewrites them: review every change by eye).
#include "attendance/FrmStatistiqueAbsence.h"
#include "AbsenceFixture.h"
#include "PrintRequestListener.h"
#include "ReportTestSupport.h"
#include "RunTool.h"
#include "ScopedLanguage.h"
#include "StatementCounter.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "documents/FrmApercu.h"
#include "documents/PrinterSeam.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Traductions.h"
#include "report/PdfExport.h"
#include "widgets/CaptionRegistry.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmStatistiqueAbsenceTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// TDateTime counts whole days, so Start + d is d days later. Start + 7 is 10/10/2011, the day of
// Alice's exclusion below.
const TDateTime Start = EncodeDate(2011, 10, 3);  // a Monday
// The clock is set to Today + 0.4, a time within this same day. reply() passes Today as both of
// its dates.
const TDateTime Today = EncodeDate(2011, 11, 7);

// The school year 2011 up to 7/11/2011, from 3/10/2011:
//   Alice (1A, 11 years): 10 unjustified half-days over five days, and one
//     half-day of exclusion on 10/10;
//   Bob (1A, 12 years): 20 unjustified half-days over ten days;
//   Emma (1B, no birth date): two half-days excused by a note, one justified
//     by a certificate, one excuse refused (unjustified), an unjustified late
//     and a late excused by a note;
//   Chloe (1B) has left: two unjustified half-days and an exclusion, never
//     listed.
// Two letters of the absence module, one of another module.
class FrmStatistiqueAbsenceTest : public AbsenceDatabaseTest {
protected:
    // The base fixture prepares the database first. When it skips or fails fatally, the early
    // return keeps the inserts below from running against a database that was never set up.
    void SetUp() override
    {
        AbsenceDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two rows a day, periods 1 and 6, over five days give Alice her 10 unjustified half-days.
        for (int d = 0; d < 5; ++d) {
            insertAbsence(Alice, Start + d, 1, taAbsent);
            insertAbsence(Alice, Start + d, 6, taAbsent);
        }
        // One exclusion justification serves both Alice's row and Chloe's.
        const int exclusion = insertJustificatif(Exclusion);
        insertAbsence(Alice, Start + 7, 2, taNone, exclusion);
        // Bob has four periods a day. The lists count them as two half-days a day, which gives 20
        // over ten days, and 2 for a single day in the "one day" case.
        for (int d = 0; d < 10; ++d) {
            for (int p : {2, 3, 7, 8})
                insertAbsence(Bob, Start + d, p, taAbsent);
        }
        // One note justification covers two absences and a late. Emma's certificate and her
        // refused note (the one made with 0, 0) each get their own justification.
        const int excuse = insertJustificatif(MotParents);
        insertAbsence(Emma, Start, 1, taAbsent, excuse);
        insertAbsence(Emma, Start, 7, taAbsent, excuse);
        insertAbsence(Emma, Start + 1, 2, taAbsent, insertJustificatif(Certificat));
        // The refused note counts as unjustified in the statistic, where it is Emma's only
        // unjustified half-day. It counts as a note in the yearly figures, giving 3 notes there
        // but 2 in the note statistic.
        insertAbsence(Emma, Start + 2, 2, taAbsent, insertJustificatif(MotParents, 0, 0));
        // Lates on three days: the unexcused ones on Start + 3 and Start + 5 give the two
        // unjustified lates, and the one on Start + 4 is excused.
        insertAbsence(Emma, Start + 3, 4, taRetard);
        insertAbsence(Emma, Start + 4, 4, taRetard, excuse);
        insertAbsence(Emma, Start + 5, 4, taRetard);
        // Without her leaving, Chloe's two half-days would place her in the "< 10" case. Her
        // exclusion would also join Alice's in the exclusion case.
        insertAbsence(Chloe, Start, 1, taAbsent);
        insertAbsence(Chloe, Start, 6, taAbsent);
        insertAbsence(Chloe, Start + 1, 3, taNone, exclusion);
        // Two rows share module 2 and one has module 4. The print request expects only the
        // module-2 titles, listed as "Convocation" then "Lettre d'absence", which is not their id
        // order.
        for (const auto& [id, name, module] : {std::tuple{60, u"Lettre d'absence"_s, 2},
                 std::tuple{61, u"Convocation"_s, 2}, std::tuple{62, u"Retenue"_s, 4}}) {
            Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s,
                {id, name, module});
        }
        // Fixing the clock gives the page a known "today": both pickers open on 7/11/2011, and the
        // whole-year option ends on that day.
        m_clock.SetNow(Today + 0.4);
        SetCurrentClock(&m_clock);
        // The five school globals are saved in this order so TearDown can put them back. TearDown
        // restores them only when all five were saved, that is, when SetUp got this far.
        m_school = {GlobalParams.NomEcole, GlobalParams.AdresseEcole, GlobalParams.CPEcole,
            GlobalParams.LocaliteEcole, GlobalParams.TelEcole};
        GlobalParams.NomEcole = u"Athénée de Verviers"_s;
        GlobalParams.AdresseEcole = u"Rue du Collège 1"_s;
        GlobalParams.CPEcole = u"4800"_s;
        GlobalParams.LocaliteEcole = u"Verviers"_s;
        GlobalParams.TelEcole = u"087 00 00 00"_s;
        // The documents are built after the DOCUMENTS rows exist. The letter fixture calls Reread
        // after it changes one of those rows.
        m_documents = std::make_unique<TDocuments>(dataModule());
        GlobalParams.Documents = m_documents.get();
    }

    // The page is destroyed first, while the globals it may use still point at live objects. The
    // school and documents are released only after the global pointers to them are cleared.
    void TearDown() override
    {
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        GlobalParams.Documents = nullptr;
        if (m_school.size() == 5) {
            GlobalParams.NomEcole = m_school.at(0);
            GlobalParams.AdresseEcole = m_school.at(1);
            GlobalParams.CPEcole = m_school.at(2);
            GlobalParams.LocaliteEcole = m_school.at(3);
            GlobalParams.TelEcole = m_school.at(4);
        }
        m_ecole.reset();
        m_documents.reset();
        SetCurrentClock(nullptr);
        AbsenceDatabaseTest::TearDown();
    }

    // Reads the school (after the fixture's changes) and shows the page.
    void openPage()
    {
        // The school is built at opening, so pupil changes a test makes beforehand, such as Bob's
        // name, are seen. Absences are read by each list, so rows added after opening still count,
        // as the band test shows.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        page = std::make_unique<TFrmStatistiqueAbsence>();
        page->resize(900, 600);
        page->show();
    }

    // The page reads CurrentEleve when it handles the message. The pupil comes from the school
    // loaded by openPage, so openPage must run first.
    void showPupil(int eleveId)
    {
        CurrentEleve = m_ecole->FindEleve(eleveId);
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    // The statistic of the settings, computed by "Actualiser".
    void refresh(QRadioButton* critere, TDateTime first, TDateTime last, const QString& condition,
        const QString& n, const QString& m = u"1"_s)
    {
        // The criterion is clicked first, because choosing another criterion empties the list. The
        // dates are set even when the year option has disabled them, and only the button click
        // computes the statistic.
        page->cxPageControl1->setCurrentWidget(page->pgStatistique);
        critere->click();
        page->dtDate1->setDate(DateFromDateTime(first));
        page->dtDate2->setDate(DateFromDateTime(last));
        page->cmbCondition->setCurrentText(condition);
        page->Edit1->setText(n);
        page->Edit2->setText(m);
        QTest::mouseClick(page->btnRefresh, Qt::LeftButton);
    }

    // A click on the button's mark.
    static void press(QRadioButton* button)
    {
        // QTest clicks a widget's centre by default. Six pixels from the left edge at mid-height
        // lands on the mark whatever the button's width.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    void chooseBand(int band)
    {
        // The handler is called directly after the index is set, rather than left to the combo
        // box's own notification.
        page->cxPageControl1->setCurrentWidget(page->TabEleveIrregulier);
        page->cmbliste->setCurrentIndex(band);
        page->cmblisteChange();
    }

    void clickColumn(QTreeWidget* list, int column)
    {
        // Section positions are in viewport coordinates, so the click goes 5 pixels inside the
        // column's left edge, at mid-height of the header.
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    // Each item's cells joined by "|", items joined by "; ".
    static QString Rows(const QTreeWidget* list)
    {
        // An empty list gives "", which the cases use to mean that nobody is listed.
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells.append(list->topLevelItem(i)->text(c));
            rows.append(cells.join(u'|'));
        }
        return rows.join(u"; "_s);
    }

    // This sends the page the answer the print wizard would give. The letter tests show that the
    // letters take the list's own days, not these.
    void reply(int reportIndex)
    {
        // What the wizard answers when it asked for no date: today.
        TPrintReply answer;
        answer.ReportIndex = reportIndex;
        answer.DateFrom = Today;
        answer.DateTo = Today;
        page->Dispatch(answer);
    }

    // The page is reset first in TearDown. m_documents is protected so the letter fixture can call
    // Reread.
    std::unique_ptr<TFrmStatistiqueAbsence> page;
    std::unique_ptr<TDocuments> m_documents;

private:
    // The clock is installed in SetUp and removed in TearDown.
    ManualClock m_clock;
    // This stays empty until SetUp saves the five values, and its size tells TearDown whether to
    // restore them.
    QStringList m_school;
    std::unique_ptr<TEcole> m_ecole;
};

// With ORVO_UPDATE_GOLDEN=1, the actual text is written and returned, so the comparison passes
// even if the write fails. Otherwise the file's contents come back, or "missing <name>", which
// never matches a dump and so makes the failure name the file.
QString Golden(const QString& name, const QString& actual)
{
    QFile file(QDir(QStringLiteral(ORVO_ATTENDANCE_GOLDEN_DIR)).filePath(name));
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDEN") == 1) {
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(actual.toUtf8());
        return actual;
    }
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"missing "_s + name;
}

}  // namespace

// cmbliste at -1 means no band is listed until one is chosen. Edit2 and lblEt stay hidden unless
// the condition is "compris entre".
TEST_P(FrmStatistiqueAbsenceTest, OpensOnTheYearlyFiguresWithTodayEqualsOneAndNoBand)
{
    openPage();
    EXPECT_EQ(page->cxPageControl1->currentWidget(), page->TabRecapitulatif);
    EXPECT_EQ(page->dtDate1->date(), QDate(2011, 11, 7));
    EXPECT_EQ(page->dtDate2->date(), QDate(2011, 11, 7));
    EXPECT_TRUE(page->RbAOA->isChecked());
    EXPECT_TRUE(page->rbPeriode->isChecked());
    EXPECT_EQ(page->cmbCondition->currentText(), u"="_s);
    EXPECT_EQ(page->Edit1->text(), u"1"_s);
    EXPECT_EQ(page->cmbliste->currentIndex(), -1);
    EXPECT_TRUE(page->Edit2->isHidden());
    EXPECT_TRUE(page->lblEt->isHidden());

    // The condition fields live on the statistic page, so that page is made active before they are
    // changed.
    page->cxPageControl1->setCurrentWidget(page->pgStatistique);
    page->cmbCondition->setCurrentText(u"compris entre"_s);
    EXPECT_FALSE(page->Edit2->isHidden());
    EXPECT_FALSE(page->lblEt->isHidden());
    page->cmbCondition->setCurrentText(u">="_s);
    EXPECT_TRUE(page->Edit2->isHidden());

    // The year option disables the period's two pickers and the label between them, and the period
    // option enables them again.
    press(page->rbAnnee);
    EXPECT_FALSE(page->dtDate1->isEnabled());
    EXPECT_FALSE(page->dtDate2->isEnabled());
    EXPECT_FALSE(page->lblAu->isEnabled());
    press(page->rbPeriode);
    EXPECT_TRUE(page->dtDate1->isEnabled());
    EXPECT_TRUE(page->dtDate2->isEnabled());
    EXPECT_TRUE(page->lblAu->isEnabled());
}

TEST_P(FrmStatistiqueAbsenceTest, IsTranslatedWhenShown)
{
    // The translations are inserted before TTraductions is built, so it reads them. The page is
    // then opened with the global set, so its texts are translated when shown.
    for (const auto& [id, original, traduit] :
        {std::tuple{1, u"Nombre total de retard :"_s, u"Verspätungen:"_s},
            std::tuple{2, u"Critères d'absences"_s, u"Kriterien"_s}})
        Exec(db(), u"INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"_s,
            {id, original, traduit});
    TTraductions traductions(dataModule());
    GlobalParams.Traductions = &traductions;
    // The guard clears the global even when an assertion ends the test early.
    const auto restore = qScopeGuard([] { GlobalParams.Traductions = nullptr; });
    openPage();
    QStringList labels;
    for (const QLabel* label : page->findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(u"Verspätungen:"_s)) << labels.join(u'|').toStdString();
    EXPECT_EQ(page->findChild<QGroupBox*>(u"GroupCriteres"_s)->title(), u"Kriterien"_s);

    QStringList captions;
    // These are the captions as designed, so the French originals must be among them whatever
    // translation is in place.
    DesignedCaptionsOf<TFrmStatistiqueAbsence>()(captions);
    for (const QString& caption :
        {u"Récapitulatif Annuel"_s, u"Elèves irréguliers"_s, u"Statistiques"_s, u"Nombre total de retard :"_s,
            u"Liste des élèves comptant plus de: "_s, u"Exclusion du cours"_s})
        EXPECT_TRUE(captions.contains(caption)) << caption.toStdString();
}

TEST_P(FrmStatistiqueAbsenceTest, TheYearlyFiguresFollowThePupilWhileTheirPageIsActive)
{
    openPage();
    // For Emma, "0 4 4 2 1 3 1 3 4" reads as follows: unjustified 0, justified 4, total 4; lates
    // unjustified 2, justified 1, total 3; certificates 1, notes 3, justified 4.
    const auto figures = [this] {
        QStringList texts;
        for (QLineEdit* field : {page->edAbsNj, page->edAbsJus, page->edAbsTot, page->edRetNj, page->edRetJus,
                 page->edRetTotal, page->edAbsCertif, page->edAbsMot, page->edAbsJus2})
            texts.append(field->text());
        return texts.join(u' ');
    };
    // Emma: 4 justified half-days, 3 of them by a note (the register
    // counts the note the school refused as a note), 3 lates of which 2
    // unjustified.
    showPupil(Emma);
    EXPECT_EQ(figures(), u"0 4 4 2 1 3 1 3 4"_s);
    // Another page: the figures wait for their page.
    page->cxPageControl1->setCurrentWidget(page->pgStatistique);
    showPupil(Alice);
    EXPECT_EQ(figures(), u"0 4 4 2 1 3 1 3 4"_s);
    page->cxPageControl1->setCurrentWidget(page->TabRecapitulatif);
    // Alice's exclusion does not appear among these nine fields: 10 unjustified plus 0 justified
    // gives a total of 10.
    EXPECT_EQ(figures(), u"10 0 10 0 0 0 0 0 0"_s);
    // No pupil: no figures of one no longer shown.
    CurrentEleve = nullptr;
    page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    // Nine empty texts joined by single spaces make eight spaces.
    EXPECT_EQ(figures(), u"        "_s);
}

TEST_P(FrmStatistiqueAbsenceTest, EachBandListsThePupilsInItWithTotalClassAndAge)
{
    // Bands 0, 1 and 2 cover 10 to 19, 20 to 29, and 30 or more. Emma's single half-day places her
    // in no band, and Chloe has left.
    const struct {
        const char* name;
        int band;
        const char* rows;
    } cases[] = {
        {"from 10 to 19", 0, "DUBOIS Alice|10|1A|11 ans"},
        {"from 20 to 29", 1, "MARTIN Bob|20|1A|12 ans"},
        {"30 and more", 2, ""},
    };
    openPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseBand(c.band);
        EXPECT_EQ(Rows(page->ListView1), QString::fromUtf8(c.rows));
        // For the empty band, topLevelItem(0) is null and the expected pupil is null too.
        EXPECT_EQ(TFrmStatistiqueAbsence::EleveOf(page->ListView1->topLevelItem(0)),
            c.rows[0] ? CurrentEcole->FindEleve(c.band == 0 ? Alice : Bob) : nullptr);
    }
    // Bob at exactly 30 leaves the second band for the third.
    for (int d = 10; d < 15; ++d) {
        insertAbsence(Bob, Start + d, 2, taAbsent);
        insertAbsence(Bob, Start + d, 7, taAbsent);
    }
    chooseBand(1);
    EXPECT_EQ(Rows(page->ListView1), u""_s);
    chooseBand(2);
    EXPECT_EQ(Rows(page->ListView1), u"MARTIN Bob|30|1A|12 ans"_s);
}

TEST_P(FrmStatistiqueAbsenceTest, TheStatisticKeepsThePupilsMeetingTheConditionOverThePeriod)
{
    // Rows of the statistic list run name, class, count, whereas the band list puts the total
    // before the class.
    const QString alice = u"DUBOIS Alice|1A|10"_s;
    const QString bob = u"MARTIN Bob|1A|20"_s;
    const QString emma = u"MARTIN Emma|1B|1"_s;
    // Up to 31/10, Alice has 10, Bob 20 (3 to 12 October) and Emma 1 unjustified.
    const TDateTime last = EncodeDate(2011, 10, 31);
    openPage();
    const struct {
        const char* name;
        QRadioButton* critere;
        TDateTime first;
        TDateTime last;
        QString condition;
        QString n;
        QString m;
        QString rows;
    } cases[] = {
        {"= 10", page->RbAOA, Start, last, u"="_s, u"10"_s, {}, alice},
        {"> 3 keeps 4 and more", page->RbAOA, Start, last, u">"_s, u"3"_s, {}, alice + u"; "_s + bob},
        {"> 19", page->RbAOA, Start, last, u">"_s, u"19"_s, {}, bob},
        {"< 0", page->RbAOA, Start, last, u"<"_s, u"0"_s, {}, {}},
        {"= 0: never a pupil without half-days", page->RbAOA, Start, last, u"="_s, u"0"_s, {}, {}},
        {"< 10", page->RbAOA, Start, last, u"<"_s, u"10"_s, {}, emma},
        {"<= 10", page->RbAOA, Start, last, u"<="_s, u"10"_s, {}, alice + u"; "_s + emma},
        {">= 20", page->RbAOA, Start, last, u">="_s, u"20"_s, {}, bob},
        {"between 1 and 10, both kept", page->RbAOA, Start, last, u"compris entre"_s, u"1"_s, u"10"_s,
            alice + u"; "_s + emma},
        {"between 10 and 9", page->RbAOA, Start, last, u"compris entre"_s, u"10"_s, u"9"_s, {}},
        {"a text counts as 0", page->RbAOA, Start, last, u">="_s, u"dix"_s, {},
            alice + u"; "_s + bob + u"; "_s + emma},
        {"one day", page->RbAOA, Start + 1, Start + 1, u">="_s, u"1"_s, {},
            u"DUBOIS Alice|1A|2; MARTIN Bob|1A|2"_s},
        {"first day after the last", page->RbAOA, last, Start, u">="_s, u"1"_s, {}, {}},
        {"certificate", page->rbAob, Start, last, u">="_s, u"1"_s, {}, u"MARTIN Emma|1B|1"_s},
        {"note", page->rbAoc, Start, last, u">="_s, u"1"_s, {}, u"MARTIN Emma|1B|2"_s},
        {"exclusion, Chloe left", page->rbExclusion, Start, last, u">="_s, u"1"_s, {},
            u"DUBOIS Alice|1A|1"_s},
    };
    // Each case runs through refresh, which clicks its criterion first. The previous case's list
    // therefore never carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refresh(c.critere, c.first, c.last, c.condition, c.n, c.m);
        EXPECT_EQ(Rows(page->AdvListView1), c.rows);
    }
    // The school year up to today, whatever the disabled dates say.
    press(page->RbAOA);
    press(page->rbAnnee);
    page->dtDate1->setDate(QDate(2011, 1, 1));
    page->dtDate2->setDate(QDate(2011, 1, 2));
    page->cmbCondition->setCurrentText(u">="_s);
    page->Edit1->setText(u"1"_s);
    QTest::mouseClick(page->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(Rows(page->AdvListView1), alice + u"; "_s + bob + u"; "_s + emma);
    ASSERT_EQ(page->AdvListView1->topLevelItemCount(), 3);
    EXPECT_EQ(page->AdvListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // Another criterion empties the list.
    page->rbAoc->click();
    EXPECT_EQ(page->AdvListView1->topLevelItemCount(), 0);
}

// Names, classes, ages and leaving come from the loaded school: each list
// is one statement, however many pupils it holds.
TEST_P(FrmStatistiqueAbsenceTest, EachListIsOneStatement)
{
    // This first refresh runs outside the counter, so the one-time read of the school's study
    // records is not counted.
    openPage();
    // The first list reads the school's study records of the year, once.
    refresh(page->RbAOA, Start, EncodeDate(2011, 10, 31), u"="_s, u"10"_s);
    StatementCounter counter(db());
    refresh(page->RbAOA, Start, EncodeDate(2011, 10, 31), u">="_s, u"1"_s);
    EXPECT_EQ(page->AdvListView1->topLevelItemCount(), 3);
    EXPECT_EQ(counter.statements(), 1) << counter.texts().join(u'\n').toStdString();
    counter.clear();
    // The band list is counted apart from the statistic, and it too must cost a single statement.
    chooseBand(0);
    EXPECT_EQ(page->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(counter.statements(), 1) << counter.texts().join(u'\n').toStdString();
}

// The settings are made without clicking "Actualiser".
TEST_P(FrmStatistiqueAbsenceTest, TheFirstPageChangeComputesTheStatisticOnce)
{
    openPage();
    page->dtDate1->setDate(DateFromDateTime(Start));
    page->dtDate2->setDate(QDate(2011, 10, 31));
    page->Edit1->setText(u"10"_s);
    // Leaving the yearly page for the first time computes the statistic from the current settings,
    // giving Alice's 10.
    page->cxPageControl1->setCurrentWidget(page->TabEleveIrregulier);
    EXPECT_EQ(Rows(page->AdvListView1), u"DUBOIS Alice|1A|10"_s);
    // Later page changes do not recompute. The list keeps the "= 10" result although Edit1 now
    // says 20.
    page->Edit1->setText(u"20"_s);
    page->cxPageControl1->setCurrentWidget(page->pgStatistique);
    page->cxPageControl1->setCurrentWidget(page->TabRecapitulatif);
    EXPECT_EQ(Rows(page->AdvListView1), u"DUBOIS Alice|1A|10"_s);
}

TEST_P(FrmStatistiqueAbsenceTest, ClickingAColumnTitleSortsItsTextsAscending)
{
    // Emma with 101 and Bob with 30: as texts, "10" < "101" < "30".
    for (int d = 0; d < 50; ++d) {
        insertAbsence(Emma, EncodeDate(2012, 1, 2) + d, 1, taAbsent);
        insertAbsence(Emma, EncodeDate(2012, 1, 2) + d, 6, taAbsent);
    }
    for (int d = 10; d < 15; ++d) {
        insertAbsence(Bob, Start + d, 2, taAbsent);
        insertAbsence(Bob, Start + d, 7, taAbsent);
    }
    openPage();
    refresh(page->RbAOA, Start, EncodeDate(2012, 6, 30), u">="_s, u"1"_s);
    const auto names = [](const QTreeWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0));
        return texts.join(u", "_s);
    };
    ASSERT_EQ(names(page->AdvListView1), u"DUBOIS Alice, MARTIN Bob, MARTIN Emma"_s);
    const struct {
        QTreeWidget* list;
        int column;
        const char* names;
    } cases[] = {
        {page->AdvListView1, 2, "DUBOIS Alice, MARTIN Emma, MARTIN Bob"},
        {page->AdvListView1, 0, "DUBOIS Alice, MARTIN Bob, MARTIN Emma"},
        {page->AdvListView1, 2, "DUBOIS Alice, MARTIN Emma, MARTIN Bob"},
        {page->AdvListView1, 1, "DUBOIS Alice, MARTIN Bob, MARTIN Emma"},
        {page->ListView1, 1, "MARTIN Emma, MARTIN Bob"},
        {page->ListView1, 0, "MARTIN Bob, MARTIN Emma"},
    };
    // Band 2 holds Bob (30) and Emma (101). Sorting its column 1, the total, puts Emma first as
    // text.
    chooseBand(2);
    ASSERT_EQ(names(page->ListView1), u"MARTIN Bob, MARTIN Emma"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Each click sorts ascending, even on a column that was sorted before.
        clickColumn(c.list, c.column);
        EXPECT_EQ(names(c.list), QString::fromUtf8(c.names));
    }
}

TEST_P(FrmStatistiqueAbsenceTest, AsksForTheListThenTheAbsenceLettersWithoutPupilOrDatePage)
{
    openPage();
    // The listener records what the page asks of the print wizard when it receives the print
    // message.
    RequestListener wizard;
    page->Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(wizard.requests.size(), 1);
    const TPrintRequest& request = wizard.requests.first();
    // Both ask-fields are 0, so the wizard asks for neither a pupil nor dates. The module-4
    // "Retenue" is absent from the titles.
    EXPECT_EQ(request.AskWho, 0);
    EXPECT_EQ(request.AskDates, 0);
    EXPECT_EQ(request.Requester, page.get());
    EXPECT_EQ(
        wizard.titles.first(), QStringList({u"Liste des élèves"_s, u"Convocation"_s, u"Lettre d'absence"_s}));
    EXPECT_EQ(request.Reports, &page->PrintableDocuments());
}

// The list title prints the active page's list: nothing from the yearly
// figures, "Aucune information à imprimer" for an empty list.
TEST_P(FrmStatistiqueAbsenceTest, TheListTitlePrintsTheActivePagesList)
{
    // Printing from the yearly figures shows no preview and no message.
    openPage();
    RecordingPreview preview;
    page->cxPageControl1->setCurrentWidget(page->TabRecapitulatif);
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // A band and a statistic that find nobody.
    chooseBand(2);
    // Each "Aucune information" message is answered with mrCustom1, queued before the reply that
    // raises it.
    m_dialogs.answerNext(mrCustom1);
    reply(0);
    refresh(page->RbAOA, Start, EncodeDate(2011, 10, 31), u"="_s, u"0"_s);
    m_dialogs.answerNext(mrCustom1);
    reply(0);
    EXPECT_TRUE(preview.shown.isEmpty());
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    for (const ScriptedDialogs::Call& call : m_dialogs.calls())
        EXPECT_EQ(call.text, u"Aucune information à imprimer"_s);
    // The wait cursor is restored even after printing found nothing.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
}

// With the year option, the title's days are the school year's first day up to today, 01/09/2011
// to 07/11/2011, whatever the pickers hold.
TEST_P(FrmStatistiqueAbsenceTest, TheStatisticsTitleNamesItsCriterionAndTheDaysItCovers)
{
    openPage();
    const TDateTime last = EncodeDate(2011, 10, 31);
    const struct {
        QRadioButton* critere;
        bool annee;
        QString title;
    } cases[] = {
        {page->RbAOA, false, u"Récapitulatif des absences injustifiées du 03/10/2011 au 31/10/2011"_s},
        {page->rbAob, false,
            u"Récapitulatif des absences justifiées par un certificat médical du 03/10/2011 au 31/10/2011"_s},
        {page->rbAoc, false,
            u"Récapitulatif des absences justifiées par un mot d'excuse du 03/10/2011 au 31/10/2011"_s},
        {page->rbExclusion, false, u"Récapitulatif des exclusions du cours du 03/10/2011 au 31/10/2011"_s},
        {page->RbAOA, true, u"Récapitulatif des absences injustifiées du 01/09/2011 au 07/11/2011"_s},
    };
    RecordingPreview preview;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        (c.annee ? page->rbAnnee : page->rbPeriode)->click();
        refresh(c.critere, Start, last, u">="_s, u"1"_s);
        // The preview is cleared for each case, so the single document checked is that case's own.
        preview.shown.clear();
        reply(0);
        ASSERT_EQ(preview.shown.size(), 1);
        const QStringList texts = Texts(preview.shown.first());
        EXPECT_TRUE(texts.contains(c.title)) << texts.join(u'|').toStdString();
    }
}

// The period's pickers and the printed title write the days with the
// school's separator; the title's words stay French.
TEST_P(FrmStatistiqueAbsenceTest, ThePickersAndTheTitleTakeTheSchoolsSeparator)
{
    const struct {
        const char* langue;
        const char* picker;
        const char* title;
    } cases[] = {{"F", "03/10/2011", "Récapitulatif des absences injustifiées du 03/10/2011 au 31/10/2011"},
        {"D", "03.10.2011", "Récapitulatif des absences injustifiées du 03.10.2011 au 31.10.2011"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // The page opens inside the language's scope, so its pickers take that language's
        // separator: "/" for F, "." for D.
        const ScopedLanguage school{QLatin1String(c.langue)};
        openPage();
        refresh(page->RbAOA, Start, EncodeDate(2011, 10, 31), u">="_s, u"1"_s);
        EXPECT_EQ(page->dtDate1->text(), QLatin1String(c.picker));
        RecordingPreview preview;
        reply(0);
        ASSERT_EQ(preview.shown.size(), 1);
        const QStringList texts = Texts(preview.shown.first());
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.title))) << texts.join(u'|').toStdString();
    }
}

// The two lists as printed, a pupil's name exactly as typed; the statistic
// read back from a PDF too.
TEST_P(FrmStatistiqueAbsenceTest, TheListsPrintOnTheirTemplates)
{
    // The quote, ampersand and angle brackets must print exactly as typed, not be taken as markup.
    Exec(db(), u"UPDATE ELEVES SET NOM = ? WHERE ELEVE_ID = ?"_s, {u"O'Brien & <Fils>"_s, int(Bob)});
    openPage();
    RecordingPreview preview;
    // The first preview is the statistic; the second is band 1, 20 to 29, where Bob is the only
    // pupil.
    refresh(page->RbAOA, Start, EncodeDate(2011, 10, 31), u">="_s, u"1"_s);
    reply(0);
    chooseBand(1);
    reply(0);
    ASSERT_EQ(preview.shown.size(), 2);
    EXPECT_EQ(preview.owners.first(), page.get());
    const struct {
        const char* golden;
        QStringList texts;
    } cases[] = {
        {"StatistiqueAbsence.txt",
            {u"Athénée de Verviers"_s, u"Rue du Collège 1"_s, u"4800 Verviers"_s, u"Tél : 087 00 00 00"_s,
                u"2011 - 2012"_s, u"Nom de l'élève"_s, u"Classe"_s, u"Total"_s, u"O'Brien & <Fils> Bob"_s,
                u"20"_s, u"Page 1 / 1"_s}},
        {"ListeEleveIrregulier.txt",
            {u"Athénée de Verviers"_s, u"Année Scolaire 2011 - 2012"_s,
                u"Liste des élèves comptant plus de 20 demi-jours d'absences non justifiées"_s, u"Âge"_s,
                u"O'Brien & <Fils> Bob"_s, u"12 ans"_s}},
    };
    // The expected texts are checked before the golden dump, so a failure names the missing text
    // itself.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].golden);
        const QStringList texts = Texts(preview.shown.at(i));
        for (const QString& expected : cases[i].texts)
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                                  << texts.join(u'|').toStdString();
        const QString actual = report::DumpDocument(preview.shown.at(i));
        EXPECT_EQ(Golden(QString::fromLatin1(cases[i].golden), actual).toStdString(), actual.toStdString());
    }

    // The statistic's preview is exported to a PDF and read back with pdftotext. "-" sends its
    // text to standard output, and simplified joins the lines so expected texts are not split.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(u"statistique.pdf"_s);
    QString error;
    ASSERT_TRUE(report::ExportPdf(preview.shown.first(), pdf, &error)) << error.toStdString();
    const QString read = RunTool(u"pdftotext"_s, {pdf, u"-"_s}).simplified();
    for (const QString& expected :
        {u"du 03/10/2011 au 31/10/2011"_s, u"O'Brien & <Fils> Bob"_s, u"DUBOIS Alice"_s, u"MARTIN Emma"_s})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
}

// The letters: merged for the ticked pupils of the statistic or the
// selected irregular pupil, over the list's own days, and never logged.
class FrmStatistiqueAbsenceLetterTest : public FrmStatistiqueAbsenceTest {
protected:
    // The letter fixture builds on the base SetUp and returns early in the same cases.
    void SetUp() override
    {
        FrmStatistiqueAbsenceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        QTextDocument document;
        // Document 60, "Lettre d'absence", gets a template with two field links. Reread makes the
        // documents pick up the new image.
        document.setHtml(u"<p>%1 : %2</p>"_s.arg(field(18), field(201)));
        Exec(db(), u"UPDATE DOCUMENTS SET IMAGE_DOC = ?, MEMORISE = 1 WHERE DOCUMENT_ID = 60"_s,
            {document.toHtml().toUtf8()});
        m_documents->Reread();
        // Instead of showing the preview, this records each merged document's plain text and
        // clicks its print button. It returns 0.
        m_previousExec = TFrmApercu::SetExecFunc([this](TFrmApercu& apercu) {
            merged.append(apercu.MergedDocument().toPlainText());
            // Printed, which a recorded template would log elsewhere.
            if (auto* imprimer = apercu.findChild<QToolButton*>(u"AdvGlowButton1"_s))
                QTest::mouseClick(imprimer, Qt::LeftButton);
            return 0;
        });
        // Printing goes to a PDF in the temporary folder rather than a printer, by painting the
        // pages onto a QPdfWriter.
        m_previousPrinter = SetDefaultPrinterFunc(
            [this](const QString&, const QPageLayout& layout, const TPaintPagesFunc& paint, QString*) {
                QPdfWriter writer(m_dir.filePath(u"lettre.pdf"_s));
                writer.setPageLayout(layout);
                return paint(writer);
            });
        // The page is opened and the print message sent here, so each test only has to reply.
        openPage();
        page->Dispatch(WM_ORVO_PRINT);
    }

    // The previous functions are restored before the base TearDown destroys the page.
    void TearDown() override
    {
        TFrmApercu::SetExecFunc(std::move(m_previousExec));
        SetDefaultPrinterFunc(std::move(m_previousPrinter));
        FrmStatistiqueAbsenceTest::TearDown();
    }

    // The link text "champ" is replaced in the merged document, as the tests expect "Alice : " at
    // the start.
    static QString field(int id) { return u"<a href=\"field:%1\">champ</a>"_s.arg(id); }

    QStringList merged;

private:
    QTemporaryDir m_dir;
    TFrmApercu::TExecFunc m_previousExec;
    TDefaultPrinterFunc m_previousPrinter;
};

// Titles: 0 the list, 1 "Convocation", 2 "Lettre d'absence".
constexpr int LettreAbsence = 2;

TEST_P(FrmStatistiqueAbsenceLetterTest, MergesTheTickedPupilsOverTheStatisticsDays)
{
    // Over 4 and 5 October, Alice and Bob each have 4 unjustified half-days. Emma has 1: her 4/10
    // absence is a certificate, and her 5/10 one is the refused note.
    refresh(page->RbAOA, Start + 1, Start + 2, u">="_s, u"1"_s);
    ASSERT_EQ(Rows(page->AdvListView1), u"DUBOIS Alice|1A|4; MARTIN Bob|1A|4; MARTIN Emma|1B|1"_s);
    // Emma is ticked before Alice, yet Alice comes first in the merged text, so the letters follow
    // the list's order.
    page->AdvListView1->topLevelItem(2)->setCheckState(0, Qt::Checked);
    page->AdvListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    reply(LettreAbsence);
    ASSERT_EQ(merged.size(), 1);
    const QString text = merged.first();
    EXPECT_LT(text.indexOf(u"Alice : "_s), text.indexOf(u"Emma : "_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Bob"_s));
    // The days of the statistic, not the reply's day.
    EXPECT_TRUE(text.contains(u"04/10/2011"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"05/10/2011"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"03/10/2011"_s)) << text.toStdString();
    // This would be nonzero if the printed letter were logged for its pupils.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DOCUMENT_ELEVE"_s), 0) << "no log entry";
}

TEST_P(FrmStatistiqueAbsenceLetterTest, MergesTheSelectedIrregularPupilOverTheYearUpToToday)
{
    // Band 0 lists only Alice. Making her row current selects her.
    chooseBand(0);
    page->ListView1->setCurrentItem(page->ListView1->topLevelItem(0));
    reply(LettreAbsence);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_TRUE(merged.first().startsWith(u"Alice : "_s)) << merged.first().toStdString();
    // Her first and last absence days in October show that the letter covers the year up to today.
    for (const char* day : {"03/10/2011", "07/10/2011"})
        EXPECT_TRUE(merged.first().contains(QString::fromLatin1(day))) << merged.first().toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DOCUMENT_ELEVE"_s), 0) << "no log entry";
}

// Nobody ticked or selected: the message, closed with its own button.
TEST_P(FrmStatistiqueAbsenceLetterTest, WithoutAPupilSaysSoAndMergesNothing)
{
    // A real dialog service shows the real message box for this test. m_dialogs is put back once
    // the three replies are done.
    QtDialogService shown;
    SetDialogService(&shown);
    QStringList messages;
    // The zero-delay timer fires inside the modal dialog's event loop, where it reads the text and
    // clicks Ok. A failed ASSERT there leaves only the lambda.
    const auto pressOkWhenShown = [&messages] {
        QTimer::singleShot(0, [&messages] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            messages << dialog->findChild<QLabel*>(u"taskText"_s)->text();
            auto* ok = dialog->findChild<QPushButton*>(u"taskButton0"_s);
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), u"Ok"_s);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    };
    // The statistic has pupils, but none are ticked.
    refresh(page->RbAOA, Start, EncodeDate(2011, 10, 31), u">="_s, u"1"_s);
    ASSERT_GT(page->AdvListView1->topLevelItemCount(), 0);
    pressOkWhenShown();
    reply(LettreAbsence);
    // Band 0 lists Alice, but no item is made current.
    chooseBand(0);
    ASSERT_EQ(page->ListView1->topLevelItemCount(), 1);
    pressOkWhenShown();
    reply(LettreAbsence);
    // The yearly page has no pupil list to choose from.
    page->cxPageControl1->setCurrentWidget(page->TabRecapitulatif);
    pressOkWhenShown();
    reply(LettreAbsence);
    SetDialogService(&m_dialogs);
    const QString noPupil = u"Aucun élève n'a été sélectionné !"_s;
    EXPECT_EQ(messages, QStringList({noPupil, noPupil, noPupil}));
    EXPECT_TRUE(merged.isEmpty());
}

// TEST_P tests run only once instantiated, and the macro instantiates each fixture.
ORVO_INSTANTIATE_BACKENDS(FrmStatistiqueAbsenceLetterTest);
ORVO_INSTANTIATE_BACKENDS(FrmStatistiqueAbsenceTest);

}  // namespace FrmStatistiqueAbsenceTestFile
