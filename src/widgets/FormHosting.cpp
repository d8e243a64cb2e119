/*
 * Helpers for the template ShowFormInPanel, which keeps one page in a host panel. The panel's
 * first direct TOrvoForm child is the hosted page. Switching classes closes and deletes that page
 * before a new one is reparented into the panel's layout. Ribbon commands go only to a visible
 * active page that answers them.
 */
#include "widgets/FormHosting.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea* NewScrollingHost(QWidget* hostPanel, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(hostPanel->objectName() + QStringLiteral("Area"));
    area->setFrameShape(QFrame::NoFrame);
    // The panel fills the area, down to the least size its page takes.
    area->setWidgetResizable(true);
    // The focus stays with the pages, as without the area.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(hostPanel);
    return area;
}

TOrvoForm* HostedForm(QWidget* hostPanel)
{
    // Any object name matches; only the type and direct parenthood count.
    return hostPanel->findChild<TOrvoForm*>(QString(), Qt::FindDirectChildrenOnly);
}

void FreeHostedForm(QWidget* hostPanel)
{
    // The close code may free the page itself.
    QPointer<TOrvoForm> hosted = HostedForm(hostPanel);
    // Also guards against a null result from HostedForm.
    if (hosted)
        hosted->close();
    // If close already freed the page, the QPointer is null, and deleting null does nothing.
    delete hosted.data();
}

namespace FormHostingDetail {
TOrvoForm* ReuseOrFreeHostedForm(
    const std::type_info& formClass, QWidget* hostPanel, bool showBanner, QWidget* bannerPanel, bool hideTree)
{
    // Lets pending events run before the old page may be freed.
    QCoreApplication::processEvents();
    if (bannerPanel)
        bannerPanel->setVisible(!hideTree && showBanner);
    TOrvoForm* hosted = HostedForm(hostPanel);
    // The dynamic type must match exactly, so a subclass of the requested class is freed and not
    // reused.
    if (hosted && typeid(*hosted) == formClass) {
        hosted->show();
        hosted->raise();
        return hosted;
    }
    FreeHostedForm(hostPanel);
    return nullptr;
}

void PlaceHostedForm(TOrvoForm* form, QWidget* hostPanel, QWidget* treePanel, bool hideTree)
{
    // Moves the page from its constructing owner into the panel; the owner still frees it, because
    // the panel lies inside the owner.
    form->setParent(hostPanel);
    form->move(0, 0);
    QLayout* layout = hostPanel->layout();
    if (!layout)
        layout = new QVBoxLayout(hostPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(form);
    form->show();
    if (treePanel)
        treePanel->setVisible(!hideTree);
}
}  // namespace FormHostingDetail

bool SendCommandToActivePage(TOrvoForm* activePage, int command)
{
    // Any other command number is refused here.
    const bool ribbonCommand = command == WM_ORVO_SAVE || command == WM_ORVO_NEW || command == WM_ORVO_EDIT
        || command == WM_ORVO_DELETE;
    // isVisibleTo counts the page as hidden when it or an ancestor within its window is hidden.
    if (!ribbonCommand || !activePage || !activePage->isVisibleTo(activePage->window())
        || !activePage->Answers(command))
        return false;
    activePage->Dispatch(command);
    return true;
}
