#pragma once

#include "widgets/OrvoForm.h"

#include <QPointer>

#include <type_traits>
#include <typeinfo>

class QScrollArea;

// Hosting of the working pages: the main window shows one page at a time in
// its host panel, filling it.
//
// Ownership: Qt has a single parent where a page had an owner (who frees it)
// and a parent (where it is drawn). A new page is constructed with the owner
// as its parent, so its constructor can reach the window that owns it, and is
// then moved into the host panel. The host panel lies inside the owner, so
// the page is still freed with it; hosting another page class frees it
// earlier.

// Answers a new scroll area holding the host panel, to lay out in its place:
// a page larger than the room its window leaves scrolls there instead of
// growing the window past the screen, whether a window manager bounds the
// window or none does.
QScrollArea* NewScrollingHost(QWidget* hostPanel, QWidget* parent);

// The page that the host panel holds: its first child form; nullptr when
// none.
TOrvoForm* HostedForm(QWidget* hostPanel);

// Closes the hosted page (its close code runs) and frees it at once, so that
// no pointer to it survives in a QPointer. Must not be called from inside the
// hosted page's own code.
void FreeHostedForm(QWidget* hostPanel);

namespace FormHostingDetail {
// When the hosted page is exactly of that class, shows it again and answers
// it; otherwise frees the hosted page and answers nullptr.
TOrvoForm* ReuseOrFreeHostedForm(const std::type_info& formClass, QWidget* hostPanel, bool showBanner,
    QWidget* bannerPanel, bool hideTree);
// Puts the new page into the panel, filling it, and shows it; then shows or
// hides the tree.
void PlaceHostedForm(TOrvoForm* form, QWidget* hostPanel, QWidget* treePanel, bool hideTree);
}  // namespace FormHostingDetail

// Shows a page of class T in the host panel:
// 1. pending events are processed;
// 2. the banner panel is visible exactly when !hideTree && showBanner;
// 3. when the hosted page is of exactly class T (not a subclass), it is shown
//    again with its state and nothing else changes (the tree panel included);
// 4. otherwise the hosted page is closed and freed,
// 5. a new T is created (T(QWidget* owner)), stored in formVariable, placed in
//    the host panel at 0,0 filling it, and shown;
// 6. the tree panel, when given, is visible exactly when !hideTree.
// Always answers true. The banner and tree panels may be null.
template <class T>
bool ShowFormInPanel(QPointer<T>& formVariable, QWidget* hostPanel, bool showBanner, QWidget* bannerPanel,
    QWidget* treePanel, bool hideTree, QWidget* owner)
{
    static_assert(std::is_base_of_v<TOrvoForm, T>, "hosted pages derive from TOrvoForm");
    if (FormHostingDetail::ReuseOrFreeHostedForm(typeid(T), hostPanel, showBanner, bannerPanel, hideTree))
        return true;
    auto* form = new T(owner);
    formVariable = form;
    FormHostingDetail::PlaceHostedForm(form, hostPanel, treePanel, hideTree);
    return true;
}

// Sends one of the ribbon's commands (WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT,
// WM_ORVO_DELETE) to the active page alone, never as a broadcast: the main
// window passes the template editor while its ribbon page is active, else the
// hosted page. Answers whether the page received it: not when there is no
// page, when the page is hidden in its window, when it does not declare the
// command, or when the number is not one of the four.
bool SendCommandToActivePage(TOrvoForm* activePage, int command);
