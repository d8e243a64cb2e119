#include "widgets/OrvoForm.h"

#include "core/GlobalParams.h"
#include "widgets/FormTranslation.h"

#include <cstdint>
#include <map>
#include <vector>

namespace {
// The list of forms, keyed by a serial number given at construction: the
// map's order is the order of creation. A broadcast walks a copy of the keys
// and looks each one up again before calling it, so forms destroyed on the
// way are skipped and forms created on the way are not reached. Serial
// numbers are never reused, unlike addresses.
struct FormList {
    std::map<std::uint64_t, TOrvoForm*> forms;
    std::uint64_t nextSerial = 0;
};

// Never destroyed, so that a form freed during the program's exit still
// finds the list.
FormList& Forms()
{
    static auto* list = new FormList;
    return *list;
}

// Compares addresses only, so that a pointer to a freed form can be asked.
bool IsListed(const TOrvoForm* form)
{
    for (const auto& entry : Forms().forms) {
        if (entry.second == form)
            return true;
    }
    return false;
}

std::uint32_t BitOf(int message)
{
    return std::uint32_t{1} << (message - WM_ORVO_FIRST);
}

template <typename Deliver> void DeliverToEveryForm(Deliver deliver)
{
    std::vector<std::uint64_t> serials;
    serials.reserve(Forms().forms.size());
    for (const auto& entry : Forms().forms)
        serials.push_back(entry.first);
    for (std::uint64_t serial : serials) {
        const auto found = Forms().forms.find(serial);
        if (found != Forms().forms.end())
            deliver(found->second);
    }
}
}  // namespace

TOrvoForm::TOrvoForm(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_serial(++Forms().nextSerial)
{
    Forms().forms.emplace(m_serial, this);
}

TOrvoForm::~TOrvoForm()
{
    Forms().forms.erase(m_serial);
}

void TOrvoForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_translateWhenShown && GlobalParams.Traductions)
        TranslateForm(this, *GlobalParams.Traductions);
}

void TOrvoForm::DeclareMessages(std::initializer_list<int> messages)
{
    for (int message : messages) {
        Q_ASSERT(IsOrvoMessage(message));
        if (IsOrvoMessage(message))
            m_declared |= BitOf(message);
    }
}

bool TOrvoForm::QueryLeave()
{
    return SettleLeave({AskLeave()});
}

bool SettleLeave(const QList<TLeaveAnswer>& answers)
{
    for (const TLeaveAnswer& answer : answers) {
        if (answer.Stay)
            return false;
    }
    // A refused save keeps the user where he is with all he typed, what
    // he declined included.
    for (const TLeaveAnswer& answer : answers) {
        if (answer.Save && !answer.Save())
            return false;
    }
    for (const TLeaveAnswer& answer : answers) {
        if (answer.Drop)
            answer.Drop();
    }
    return true;
}

bool TOrvoForm::Answers(int message) const
{
    return IsOrvoMessage(message) && (m_declared & BitOf(message)) != 0;
}

// Nothing may touch the form after its handler: a handler may free it.
void TOrvoForm::Dispatch(int message, int param)
{
    if (!Answers(message))
        return;
    switch (message) {
    case WM_ORVO_SAVE:
        WMSave();
        break;
    case WM_ORVO_DELETE:
        WMDelete();
        break;
    case WM_ORVO_EDIT:
        WMEdit();
        break;
    case WM_ORVO_NEW:
        WMNew();
        break;
    case WM_ORVO_REBUILD_TREE:
        WMRebuildTree();
        break;
    case WM_ORVO_ELEVE_CHANGED:
        WMEleveChanged();
        break;
    case WM_ORVO_CLASSE_CHANGED:
        WMClasseChanged();
        break;
    case WM_ORVO_KEY:
        WMKey(param);
        break;
    case WM_ORVO_PRINT:
        WMPrint();
        break;
    case WM_ORVO_ELEVE_REFRESH:
        WMEleveRefresh();
        break;
    case WM_ORVO_ANNEE_CHANGED:
        WMAnneeChanged();
        break;
    case WM_ORVO_ELEVE_REMOVED:
        WMEleveRemoved();
        break;
    case WM_ORVO_RAPPORT_RESET:
        WMRapportReset();
        break;
    case WM_ORVO_SELECT_ELEVE:
        WMSelectEleve();
        break;
    case WM_ORVO_BANDEAU_TOGGLED:
        WMBandeauToggled();
        break;
    case WM_ORVO_BANDEAU_REFRESH:
        WMBandeauRefresh();
        break;
    default:  // the print request and reply come only with their records
        break;
    }
}

void TOrvoForm::Dispatch(const TPrintRequest& request)
{
    if (Answers(WM_ORVO_PRINT_REQUEST))
        WMPrintRequest(request);
}

void TOrvoForm::Dispatch(const TPrintReply& reply)
{
    if (Answers(WM_ORVO_PRINT_REPLY))
        WMPrintReply(reply);
}

QList<TOrvoForm*> ScreenForms()
{
    QList<TOrvoForm*> forms;
    forms.reserve(static_cast<qsizetype>(Forms().forms.size()));
    for (const auto& entry : Forms().forms)
        forms.append(entry.second);
    return forms;
}

void BroadcastMessage(int message)
{
    BroadcastMessageParam(message, 0);
}

void BroadcastMessageParam(int message, int value)
{
    DeliverToEveryForm([message, value](TOrvoForm* form) { form->Dispatch(message, value); });
}

void BroadcastRecord(const TPrintRequest& request)
{
    const TPrintRequest copy = request;
    DeliverToEveryForm([&copy](TOrvoForm* form) { form->Dispatch(copy); });
}

bool SendMessageTo(TOrvoForm* form, const TPrintReply& reply)
{
    if (!form || !IsListed(form))
        return false;
    form->Dispatch(reply);
    return true;
}
