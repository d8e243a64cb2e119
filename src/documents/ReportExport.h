#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;
class TFileOpener;
struct TReportOutput;

// Writes the output as one sheet of an .xlsx workbook: the captions in row
// 1, one row per output row, every cell as text. The file is written beside
// the target under a temporary name and renamed over it once complete, so
// that a failure leaves the former file as it was. Answers false with the
// reason (in French) on failure.
bool WriteReportXlsx(const TReportOutput& output, const QString& path, QString* reason);

// "Exportation vers un Fichier": asks for the file (.xlsx) through the
// dialogs service, writes it; says why when it cannot. Answers whether a
// file was written.
bool ExportReportToFile(const TReportOutput& output);

// The private folder (0700, in the temporary folder) of the workbooks
// handed to the spreadsheet program, made at the first export. It goes with
// every workbook in it when the object goes, whether or not a spreadsheet
// still has one open (the program keeps what it read; the file is gone).
class TExportFolder {
public:
    TExportFolder() = default;
    ~TExportFolder();
    TExportFolder(const TExportFolder&) = delete;
    TExportFolder& operator=(const TExportFolder&) = delete;

    // The folder; empty when it cannot be made.
    QString Path();

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

// The session's folder: removed when the program ends.
TExportFolder& SessionExportFolder();

// "Exportation vers Excel": writes the sheet to a new private .xlsx (0600)
// in the folder and has the workstation's spreadsheet program open it;
// says so when the file cannot be written. When no program opens it, the
// workbook is removed and the user is offered to save the sheet where he
// chooses ("Exportation vers un Fichier"). Answers whether it was opened
// or saved.
bool ExportReportToExcel(
    const TReportOutput& output, TFileOpener& opener, TExportFolder& folder = SessionExportFolder());
