#pragma once

#include <QApplication>

// The program's application object: every event, and so every slot and
// event filter it reaches, is delivered under the exception guard
// (widgets/ExceptionGuard.h), so that no exception reaches Qt's event loop.
class GuardedApplication final : public QApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // QApplication's delivery of the event under the guard: what notify
    // does, on any application object (tests run under a plain one).
    static bool DeliverGuarded(QApplication& application, QObject* receiver, QEvent* event);
};
