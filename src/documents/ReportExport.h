#pragma once

#include <QString>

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

// "Exportation vers Excel": writes the sheet to a new temporary .xlsx and
// has the workstation's spreadsheet program open it; says so when the
// file cannot be written or no program opens it. Answers whether it was
// opened.
bool ExportReportToExcel(const TReportOutput& output, TFileOpener& opener);
