#pragma once

#include <QString>

// Opens a file with the program the workstation associates with it (a
// spreadsheet program for an .xlsx). Pages receive it so that tests put a
// recording opener in its place.
class TFileOpener {
public:
    virtual ~TFileOpener() = default;
    // False when no program could open it.
    virtual bool Open(const QString& path) = 0;
};

// Opens through the desktop's opener, xdg-open, and answers its verdict:
// it ends at once with a non-zero status when no program takes the file
// (3 when none is found), with 0 once it has started the program. It may
// also run the program itself until the user leaves it: still at work
// after the wait, it has found one.
class TDesktopFileOpener : public TFileOpener {
public:
    // program: the opener to run; waitMilliseconds: how long its verdict
    // is waited for, the window painting meanwhile.
    explicit TDesktopFileOpener(
        const QString& program = QStringLiteral("xdg-open"), int waitMilliseconds = 5000);
    bool Open(const QString& path) override;

private:
    QString FProgram;
    int FWaitMilliseconds;
};

// The program's opener (a TDesktopFileOpener unless a test set another).
TFileOpener& FileOpener();
// Not owned; null puts the desktop opener back.
void SetFileOpener(TFileOpener* opener);
