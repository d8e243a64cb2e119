#pragma once

#include "core/Messages.h"
#include "core/PrintProtocol.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>

// What the user answered about a form's typed changes, not yet carried
// out: "Annuler" (Stay), or what to save and what to drop.
struct TLeaveAnswer {
    bool Stay = false;
    std::function<bool()> Save;  // false: the save was refused
    std::function<void()> Drop;
};

// Carries out the answers of several forms asked in turn: nothing when one
// said "Annuler"; the saves in order, and nothing dropped when one is
// refused; then the drops. True when the forms may go.
bool SettleLeave(const QList<TLeaveAnswer>& answers);

// Base of every window of the program, hosted page or top-level window.
//
// Each instance is listed in the process-wide list of forms from its
// construction to its destruction, shown or hidden; the broadcasts below go
// to that list. A form answers only the message numbers it declares (usually
// in its constructor) and handles each in the virtual method named after the
// message; a number it does not declare never reaches it.
//
// Everything runs on the GUI thread.
class TOrvoForm : public QWidget {
    Q_OBJECT
public:
    explicit TOrvoForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TOrvoForm() override;

    // Whether the form declared the number.
    bool Answers(int message) const;

    // The form's own message dispatch: runs the handler of the number when
    // the form declares it, otherwise does nothing. `param` is the value of
    // WM_ORVO_KEY (the key code) and is ignored by the other messages. The
    // two print messages carry records and are dispatched only through the
    // overloads that take them.
    void Dispatch(int message, int param = 0);
    void Dispatch(const TPrintRequest& request);
    void Dispatch(const TPrintReply& reply);

    // Asked before the form's pupil changes, the displayed year is switched
    // or another page replaces it: a form holding typed changes asks what
    // to do with them, and does it. False: the user stays where he is.
    bool QueryLeave();
    // The questions of QueryLeave alone: what the user answered, to be
    // carried out by SettleLeave once every form concerned has been asked.
    virtual TLeaveAnswer AskLeave() { return {}; }

protected:
    // Adds the numbers to those the form answers.
    void DeclareMessages(std::initializer_list<int> messages);

    // The windows whose captions a school may reword pass them through the
    // translation table (GlobalParams.Traductions) each time they are shown.
    void TranslateWhenShown() { m_translateWhenShown = true; }
    void showEvent(QShowEvent* event) override;

    virtual void WMSave() { }
    virtual void WMDelete() { }
    virtual void WMEdit() { }
    virtual void WMNew() { }
    virtual void WMRebuildTree() { }
    virtual void WMEleveChanged() { }
    virtual void WMClasseChanged() { }
    virtual void WMKey(int key) { Q_UNUSED(key); }
    virtual void WMPrint() { }
    virtual void WMPrintRequest(const TPrintRequest& request) { Q_UNUSED(request); }
    virtual void WMPrintReply(const TPrintReply& reply) { Q_UNUSED(reply); }
    virtual void WMEleveRefresh() { }
    virtual void WMAnneeChanged() { }
    virtual void WMEleveRemoved() { }
    virtual void WMRapportReset() { }
    virtual void WMSelectEleve() { }
    virtual void WMBandeauToggled() { }
    virtual void WMBandeauRefresh() { }

private:
    std::uint64_t m_serial;        // the key in the list of forms
    std::uint32_t m_declared = 0;  // one bit per message number from WM_ORVO_FIRST
    bool m_translateWhenShown = false;
};

// The forms that exist, in the order of the screen's list of forms: the order
// of their creation (a form created later comes later). Every broadcast
// follows this order.
QList<TOrvoForm*> ScreenForms();

// Delivers the message to every form of ScreenForms() in turn, each through
// Dispatch; returns when the last one has handled it. The delivery is a chain
// of direct calls:
// - a handler may broadcast again: that broadcast is delivered completely,
//   inside the first one;
// - a form destroyed during the broadcast, before its turn, is not called;
//   a form created during the broadcast does not receive it;
// - an exception of a handler leaves the broadcast at once and reaches the
//   caller: the forms after that one do not receive the message.
void BroadcastMessage(int message);
// The same with a value: the key code of WM_ORVO_KEY.
void BroadcastMessageParam(int message, int value);
// Copies the request once and delivers the copy to every form the same way,
// so that no handler sees later changes to the sender's record.
void BroadcastRecord(const TPrintRequest& request);

// Delivers the reply to that form alone. Answers false, calling nothing, when
// the form no longer exists (or is null).
bool SendMessageTo(TOrvoForm* form, const TPrintReply& reply);
