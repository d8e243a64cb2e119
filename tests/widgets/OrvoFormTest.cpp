/*
 * Tests message dispatch among TOrvoForm windows. ScreenForms lists the live forms in creation
 * order, and BroadcastMessage and BroadcastMessageParam call the matching handler of each form
 * that declared the number. BroadcastRecord hands each receiver a copy of a print request, and
 * SendMessageTo gives a print reply to one form. ProbeForm logs each handler it runs and lets a
 * test act inside it, so the tests can free, create or rebroadcast forms in the middle of a
 * delivery and see who is still reached. OrvoFormTest holds the forms through guarded pointers, so
 * forms a test frees itself are not freed twice.
 */
#include "widgets/OrvoForm.h"
#include "core/Exceptions.h"

#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace OrvoFormTestFile {

using namespace Qt::StringLiterals;

namespace {
// A form that writes "<name>:<handler>" to a shared log for every handler
// that runs, then runs the test's action for that message.
class ProbeForm : public TOrvoForm {
public:
    // answers lists the message numbers this form declares; the tests show only those reach its
    // handlers.
    ProbeForm(QString name, QStringList& log, std::initializer_list<int> answers, QWidget* parent = nullptr)
        : TOrvoForm(parent)
        , m_name(std::move(name))
        , m_log(log)
    {
        DeclareMessages(answers);
    }

    // Runs after the log line, with the number received; tests use it to free forms, create forms,
    // throw or broadcast again.
    std::function<void(int message)> onMessage;
    // The last code WMKey received; -1 means WMKey never ran on this form.
    int key = -1;
    TPrintRequest request;
    // Keeps where the delivered request lived, so a test can tell a copy from the sender's own
    // record.
    const TPrintRequest* requestAddress = nullptr;
    TPrintReply reply;

protected:
    void WMSave() override { Got(WM_ORVO_SAVE, "WMSave"); }
    void WMDelete() override { Got(WM_ORVO_DELETE, "WMDelete"); }
    void WMEdit() override { Got(WM_ORVO_EDIT, "WMEdit"); }
    void WMNew() override { Got(WM_ORVO_NEW, "WMNew"); }
    void WMRebuildTree() override { Got(WM_ORVO_REBUILD_TREE, "WMRebuildTree"); }
    void WMEleveChanged() override { Got(WM_ORVO_ELEVE_CHANGED, "WMEleveChanged"); }
    void WMClasseChanged() override { Got(WM_ORVO_CLASSE_CHANGED, "WMClasseChanged"); }
    void WMKey(int value) override
    {
        key = value;
        Got(WM_ORVO_KEY, "WMKey");
    }
    void WMPrint() override { Got(WM_ORVO_PRINT, "WMPrint"); }
    void WMPrintRequest(const TPrintRequest& value) override
    {
        request = value;
        requestAddress = &value;
        Got(WM_ORVO_PRINT_REQUEST, "WMPrintRequest");
    }
    void WMPrintReply(const TPrintReply& value) override
    {
        reply = value;
        Got(WM_ORVO_PRINT_REPLY, "WMPrintReply");
    }
    void WMEleveRefresh() override { Got(WM_ORVO_ELEVE_REFRESH, "WMEleveRefresh"); }
    void WMAnneeChanged() override { Got(WM_ORVO_ANNEE_CHANGED, "WMAnneeChanged"); }
    void WMEleveRemoved() override { Got(WM_ORVO_ELEVE_REMOVED, "WMEleveRemoved"); }
    void WMRapportReset() override { Got(WM_ORVO_RAPPORT_RESET, "WMRapportReset"); }
    void WMSelectEleve() override { Got(WM_ORVO_SELECT_ELEVE, "WMSelectEleve"); }
    void WMBandeauToggled() override { Got(WM_ORVO_BANDEAU_TOGGLED, "WMBandeauToggled"); }
    void WMBandeauRefresh() override { Got(WM_ORVO_BANDEAU_REFRESH, "WMBandeauRefresh"); }

private:
    // The log line is written before onMessage, so a handler that frees this form or throws is
    // still logged.
    void Got(int message, const char* handler)
    {
        m_log.append(m_name + u':' + QLatin1String(handler));
        if (onMessage)
            onMessage(message);  // may free this form: nothing after it
    }

    QString m_name;
    // Refers to the fixture's log; TearDown frees every remaining form before the fixture, and
    // with it the log, goes away.
    QStringList& m_log;
};

class OrvoFormTest : public ::testing::Test {
protected:
    // Forms the test creates with new; whatever a test has not freed is freed
    // at the end.
    ProbeForm* Make(const char* name, std::initializer_list<int> answers, QWidget* parent = nullptr)
    {
        // The QPointer turns null when the form is freed, by a test or with its parent, so
        // TearDown deletes only forms still alive; deleting a null pointer does nothing.
        auto* form = new ProbeForm(QLatin1String(name), log, answers, parent);
        made.emplace_back(form);
        return form;
    }

    void TearDown() override
    {
        for (const QPointer<ProbeForm>& form : made)
            delete form.data();
    }

    QStringList log;
    std::vector<QPointer<ProbeForm>> made;
};

TEST_F(OrvoFormTest, FormsAreListedInCreationOrderFromConstructionToDestruction)
{
    ProbeForm* first = Make("first", {});
    ProbeForm* hidden = Make("hidden", {});
    hidden->hide();
    ProbeForm* child = Make("child", {}, first);
    first->show();

    // ScreenForms may also hold forms made outside this test, so only the tail from first on is
    // compared; hidden and child forms both count.
    QList<TOrvoForm*> forms = ScreenForms();
    const qsizetype at = forms.indexOf(first);
    ASSERT_GE(at, 0);
    EXPECT_EQ(forms.mid(at), (QList<TOrvoForm*>{first, hidden, child}));

    delete hidden;
    forms = ScreenForms();
    EXPECT_FALSE(forms.contains(hidden));
    EXPECT_EQ(forms.mid(forms.indexOf(first)), (QList<TOrvoForm*>{first, child}));
    delete first;  // frees its child form too
    EXPECT_FALSE(ScreenForms().contains(child));
}

TEST_F(OrvoFormTest, BroadcastReachesEveryFormThatDeclaresTheNumberShownOrHidden)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    ProbeForm* shown = Make("shown", {WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED});
    Make("hidden", {WM_ORVO_ELEVE_CHANGED});
    Make("other", {WM_ORVO_CLASSE_CHANGED});
    Make("hosted", {WM_ORVO_ELEVE_CHANGED}, panel);
    shown->show();
    window.show();

    BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    // Delivery follows creation order and reaches the hidden form and the form inside another
    // widget; "other" did not declare the number.
    EXPECT_EQ(log,
        (QStringList{u"shown:WMEleveChanged"_s, u"hidden:WMEleveChanged"_s, u"hosted:WMEleveChanged"_s}));

    log.clear();
    BroadcastMessage(WM_ORVO_REBUILD_TREE);  // nobody answers it
    BroadcastMessage(6000);                  // not one of ours
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(OrvoFormTest, EachNumberRunsItsOwnHandler)
{
    const struct {
        int message;
        const char* handler;
    } cases[] = {
        {WM_ORVO_SAVE, "WMSave"},
        {WM_ORVO_DELETE, "WMDelete"},
        {WM_ORVO_EDIT, "WMEdit"},
        {WM_ORVO_NEW, "WMNew"},
        {WM_ORVO_REBUILD_TREE, "WMRebuildTree"},
        {WM_ORVO_ELEVE_CHANGED, "WMEleveChanged"},
        {WM_ORVO_CLASSE_CHANGED, "WMClasseChanged"},
        {WM_ORVO_KEY, "WMKey"},
        {WM_ORVO_PRINT, "WMPrint"},
        {WM_ORVO_ELEVE_REFRESH, "WMEleveRefresh"},
        {WM_ORVO_ANNEE_CHANGED, "WMAnneeChanged"},
        {WM_ORVO_ELEVE_REMOVED, "WMEleveRemoved"},
        {WM_ORVO_RAPPORT_RESET, "WMRapportReset"},
        {WM_ORVO_SELECT_ELEVE, "WMSelectEleve"},
        {WM_ORVO_BANDEAU_TOGGLED, "WMBandeauToggled"},
        {WM_ORVO_BANDEAU_REFRESH, "WMBandeauRefresh"},
    };
    std::initializer_list<int> all
        = {WM_ORVO_SAVE, WM_ORVO_DELETE, WM_ORVO_EDIT, WM_ORVO_NEW, WM_ORVO_REBUILD_TREE,
            WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED, WM_ORVO_KEY, WM_ORVO_PRINT, WM_ORVO_PRINT_REQUEST,
            WM_ORVO_PRINT_REPLY, WM_ORVO_ELEVE_REFRESH, WM_ORVO_ANNEE_CHANGED, WM_ORVO_ELEVE_REMOVED,
            WM_ORVO_RAPPORT_RESET, WM_ORVO_SELECT_ELEVE, WM_ORVO_BANDEAU_TOGGLED, WM_ORVO_BANDEAU_REFRESH};
    // The cases table leaves out the two print messages, which need records and are checked at the
    // end.
    ProbeForm* everything = Make("all", all);
    ProbeForm* nothing = Make("none", {});
    for (int message : all) {
        EXPECT_TRUE(everything->Answers(message)) << message;
        EXPECT_FALSE(nothing->Answers(message)) << message;
    }
    // Numbers just outside WM_ORVO_FIRST to WM_ORVO_LAST were never declared, so even the form
    // that declares everything does not answer them.
    EXPECT_FALSE(everything->Answers(WM_ORVO_FIRST - 1));
    EXPECT_FALSE(everything->Answers(WM_ORVO_LAST + 1));

    for (const auto& c : cases) {
        log.clear();
        BroadcastMessage(c.message);
        // Each number runs exactly one handler, so the log holds a single line naming it.
        EXPECT_EQ(log, QStringList{u"all:"_s + QLatin1String(c.handler)}) << c.handler;
    }

    // The print messages need their records: a bare number reaches nobody.
    log.clear();
    BroadcastMessage(WM_ORVO_PRINT_REQUEST);
    BroadcastMessage(WM_ORVO_PRINT_REPLY);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(OrvoFormTest, BroadcastMessageParamCarriesTheKeyCode)
{
    ProbeForm* absences = Make("absences", {WM_ORVO_KEY});
    ProbeForm* saver = Make("saver", {WM_ORVO_SAVE});

    BroadcastMessageParam(WM_ORVO_KEY, 0x2E);
    EXPECT_EQ(absences->key, 0x2E);
    // A bare broadcast of WM_ORVO_KEY passes 0 as the code, overwriting the 0x2E from before.
    BroadcastMessage(WM_ORVO_KEY);
    EXPECT_EQ(absences->key, 0);
    BroadcastMessageParam(WM_ORVO_SAVE, 7);  // the value means nothing to other messages
    EXPECT_EQ(log, (QStringList{u"absences:WMKey"_s, u"absences:WMKey"_s, u"saver:WMSave"_s}));
    // saver's WMKey never ran, so key keeps its start value of -1.
    EXPECT_EQ(saver->key, -1);
}

TEST_F(OrvoFormTest, BroadcastRecordDeliversOneCopyOfTheRequest)
{
    const QStringList titles = {u"Lettre"_s, u"Liste"_s};
    ProbeForm* requester = Make("requester", {WM_ORVO_PRINT, WM_ORVO_PRINT_REPLY});
    TPrintRequest sent;
    sent.AskWho = 1;
    sent.Reports = &titles;
    sent.AskDates = 1;
    sent.Requester = requester;

    ProbeForm* wizard = Make("wizard", {WM_ORVO_PRINT_REQUEST});
    ProbeForm* second = Make("second", {WM_ORVO_PRINT_REQUEST});
    // The first receiver changes the sender's record: the copy stays as sent.
    wizard->onMessage = [&sent](int) {
        sent.AskWho = 0;
        sent.Reports = nullptr;
    };
    // The request is copied once before delivery, so the changes wizard makes to sent reach
    // neither wizard's nor second's copy.
    BroadcastRecord(sent);

    EXPECT_EQ(log, (QStringList{u"wizard:WMPrintRequest"_s, u"second:WMPrintRequest"_s}));
    for (ProbeForm* receiver : {wizard, second}) {
        // Neither receiver sees the sender's address, and each finds every field as sent, with Msg
        // set to the request number.
        EXPECT_NE(receiver->requestAddress, &sent);
        EXPECT_EQ(receiver->request.Msg, static_cast<std::uint32_t>(WM_ORVO_PRINT_REQUEST));
        EXPECT_EQ(receiver->request.AskWho, 1);
        EXPECT_EQ(receiver->request.Reports, &titles);
        EXPECT_EQ(receiver->request.AskDates, 1);
        EXPECT_EQ(receiver->request.Requester, requester);
    }
}

TEST_F(OrvoFormTest, ThePrintReplyGoesToTheRequesterAlone)
{
    ProbeForm* requester = Make("requester", {WM_ORVO_PRINT_REPLY});
    Make("other", {WM_ORVO_PRINT_REPLY});
    TPrintReply reply;
    reply.ReportIndex = 2;
    reply.DateFrom = 45000;
    reply.DateTo = 45010;

    // Only the named form is called, not the other one declaring WM_ORVO_PRINT_REPLY, and true
    // reports the delivery.
    EXPECT_TRUE(SendMessageTo(requester, reply));
    EXPECT_EQ(log, QStringList{u"requester:WMPrintReply"_s});
    EXPECT_EQ(requester->reply.Msg, static_cast<std::uint32_t>(WM_ORVO_PRINT_REPLY));
    EXPECT_EQ(requester->reply.ReportIndex, 2);
    EXPECT_EQ(requester->reply.DateFrom, 45000);
    EXPECT_EQ(requester->reply.DateTo, 45010);

    TOrvoForm* gone = requester;
    delete requester;
    // A form already freed, or null, gets false and runs no handler, so the log keeps its one
    // line.
    EXPECT_FALSE(SendMessageTo(gone, reply));
    EXPECT_FALSE(SendMessageTo(nullptr, reply));
    EXPECT_EQ(log.size(), 1);
}

TEST_F(OrvoFormTest, ARaisingHandlerStopsTheBroadcastAndReachesTheCaller)
{
    Make("before", {WM_ORVO_SAVE});
    ProbeForm* raising = Make("raising", {WM_ORVO_SAVE});
    Make("after", {WM_ORVO_SAVE});
    raising->onMessage = [](int) { throw EOrvoError(u"Refusé"_s); };

    // The exception leaves BroadcastMessage, and the form after the raising one is never reached.
    EXPECT_THROW(BroadcastMessage(WM_ORVO_SAVE), EOrvoError);
    EXPECT_EQ(log, (QStringList{u"before:WMSave"_s, u"raising:WMSave"_s}));

    // The next broadcast starts afresh.
    raising->onMessage = nullptr;
    log.clear();
    BroadcastMessage(WM_ORVO_SAVE);
    EXPECT_EQ(log, (QStringList{u"before:WMSave"_s, u"raising:WMSave"_s, u"after:WMSave"_s}));
}

TEST_F(OrvoFormTest, FormsFreedOrCreatedDuringABroadcast)
{
    // Each case: the first form's handler acts, then the log shows who got
    // the message. Freed forms are not called; a form created on the way is
    // listed but not reached.
    enum class Act { FreeLater, FreeItself, FreeWindowOfLaterChild, FreeEarlier, CreateForm };
    const struct {
        Act act;
        QStringList expected;
    } cases[] = {
        {Act::FreeLater, {u"a:WMPrint"_s, u"b:WMPrint"_s, u"c:WMPrint"_s}},
        {Act::FreeItself, {u"a:WMPrint"_s, u"b:WMPrint"_s, u"c:WMPrint"_s, u"d:WMPrint"_s}},
        {Act::FreeWindowOfLaterChild, {u"a:WMPrint"_s, u"b:WMPrint"_s}},
        {Act::FreeEarlier,
            {u"early:WMPrint"_s, u"a:WMPrint"_s, u"b:WMPrint"_s, u"c:WMPrint"_s, u"d:WMPrint"_s}},
        {Act::CreateForm, {u"a:WMPrint"_s, u"b:WMPrint"_s, u"c:WMPrint"_s, u"d:WMPrint"_s}},
    };
    for (const auto& c : cases) {
        log.clear();
        // early is made first, so it comes before a and has already been called when a frees it.
        ProbeForm* early = c.act == Act::FreeEarlier ? Make("early", {WM_ORVO_PRINT}) : nullptr;
        ProbeForm* a = Make("a", {WM_ORVO_PRINT});
        ProbeForm* b = Make("b", {WM_ORVO_PRINT});
        ProbeForm* window = Make("c", {WM_ORVO_PRINT});
        // d is a child of the window c, so freeing c frees d too.
        Make("d", {WM_ORVO_PRINT}, window);
        QPointer<ProbeForm> created;
        switch (c.act) {
        case Act::FreeLater:
            // a frees d before its turn comes, so d is skipped and only a, b and c are logged.
            a->onMessage = [window](int) { delete window->findChild<ProbeForm*>(); };
            break;
        case Act::FreeItself:
            // b frees itself inside its own handler; Got does nothing after onMessage, and c and d
            // are still reached.
            b->onMessage = [b](int) { delete b; };
            break;
        case Act::FreeWindowOfLaterChild:
            // Freeing c takes d with it, so only a and b are logged.
            a->onMessage = [window](int) { delete window; };
            break;
        case Act::FreeEarlier:
            a->onMessage = [early](int) { delete early; };
            break;
        case Act::CreateForm:
            // The form created during the broadcast is listed by ScreenForms afterwards but gets
            // no call in this delivery.
            a->onMessage = [this, &created](int) { created = Make("new", {WM_ORVO_PRINT}); };
            break;
        }

        BroadcastMessage(WM_ORVO_PRINT);
        EXPECT_EQ(log, c.expected) << static_cast<int>(c.act);
        if (c.act == Act::CreateForm) {
            ASSERT_TRUE(created);
            EXPECT_TRUE(ScreenForms().contains(created.data()));
        }
        // Each case frees its own forms so the next case starts without them; forms already freed
        // are null here and are skipped.
        for (const QPointer<ProbeForm>& form : made)
            delete form.data();
        made.clear();
    }
}

TEST_F(OrvoFormTest, AHandlerMayBroadcastAgainInsideTheDelivery)
{
    ProbeForm* tree = Make("tree", {WM_ORVO_ELEVE_CHANGED});
    ProbeForm* page = Make("page", {WM_ORVO_ELEVE_CHANGED, WM_ORVO_CLASSE_CHANGED});
    ProbeForm* album = Make("album", {WM_ORVO_CLASSE_CHANGED});
    // tree's handler broadcasts a second message before the outer delivery moves on to page.
    tree->onMessage = [](int message) {
        if (message == WM_ORVO_ELEVE_CHANGED)
            BroadcastMessage(WM_ORVO_CLASSE_CHANGED);
    };
    // A form freed by the inner broadcast is skipped by the outer one.
    album->onMessage = [page](int) { delete page; };

    BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    // page answers both numbers but logs only WMClasseChanged: album frees it during the inner
    // broadcast, and the outer one then skips it.
    EXPECT_EQ(
        log, (QStringList{u"tree:WMEleveChanged"_s, u"page:WMClasseChanged"_s, u"album:WMClasseChanged"_s}));
}
}  // namespace

}  // namespace OrvoFormTestFile
