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

// Opens through QDesktopServices::openUrl.
class TDesktopFileOpener : public TFileOpener {
public:
    bool Open(const QString& path) override;
};

// The program's opener (a TDesktopFileOpener unless a test set another).
TFileOpener& FileOpener();
// Not owned; null puts the desktop opener back.
void SetFileOpener(TFileOpener* opener);
