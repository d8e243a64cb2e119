#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QWidget;
class TEcole;
class TRapport;
struct TReportOutput;

// Printing a user list report: at least 2 and at most 50 columns.
inline constexpr int ReportPrintMinColumns = 2;
inline constexpr int ReportPrintMaxColumns = 50;

// "Pour pouvoir être imprimé, votre rapport doit comporter un minimum de 2
// colonnes et un maximum de 50 colonnes."
const QString& ReportColumnCountMessage();

// The list template of the orientation (resources :/reports/...).
QByteArray ReportListTemplate(bool paysage);

// The list engine over the output, with the report name (an empty name
// prints an empty title), the school's variables ("NomEcole",
// "AnneeScolaire" of the school, "AdresseEcole", "CPEcole",
// "LocaliteEcole", "TelEcole"), the words "LibelleTel" and "LibellePage" in
// the school's language and the template of the orientation.
std::unique_ptr<TRapport> MakeReportEngine(const TReportOutput& output, const QString& nomRapport,
    bool paysage, const TEcole* ecole, QWidget* owner = nullptr);

// Prints the output at once in the preview. Says the column rule's message
// and prints nothing outside 2 to 50 columns, says "Aucune information à
// imprimer" when no row is left. Answers whether the preview was shown.
bool PrintReportOutput(const TReportOutput& output, const QString& nomRapport, bool paysage,
    const TEcole* ecole, QWidget* owner = nullptr);
