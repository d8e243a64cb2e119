/*
 * Delivers every event of the application through RunGuarded, a path DeliverGuarded also opens to
 * other application objects.
 */
#include "shell/GuardedApplication.h"

#include "widgets/ExceptionGuard.h"

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded(*this, receiver, event);
}

bool GuardedApplication::DeliverGuarded(QApplication& application, QObject* receiver, QEvent* event)
{
    // Qualified call: a plain virtual notify would reenter the override and recurse without end.
    return RunGuarded([&] { return application.QApplication::notify(receiver, event); });
}
