/*
 * Prints a report output through the list engine. The output is first checked for 2 to 50 columns
 * and for at least one data row. Then an engine is built from the orientation's template, given
 * the school's variables and language words, and fed the output through a temporary tree widget.
 * Finally the preview is shown without the wait cursor.
 */
#include "documents/ReportPrint.h"

#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "documents/DocumentWords.h"
#include "documents/Rapport.h"
#include "documents/ReportOutput.h"
#include "model/Ecole.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTreeWidget>

const QString& ReportColumnCountMessage()
{
    static const QString message = QStringLiteral(
        "Pour pouvoir être imprimé, votre rapport doit comporter un minimum de 2 colonnes et "
        "un maximum de 50 colonnes.");
    return message;
}

// When the resource cannot be opened, the template is an empty byte array.
QByteArray ReportListTemplate(bool paysage)
{
    QFile file(paysage ? QStringLiteral(":/reports/RepDynamicFromListviewPaysage.xml")
                       : QStringLiteral(":/reports/RepDynamicFromListviewPortrait.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<TRapport> MakeReportEngine(
    const TReportOutput& output, const QString& nomRapport, bool paysage, const TEcole* ecole, QWidget* owner)
{
    auto rapport = std::make_unique<TRapport>(nomRapport, TReportTree(), ReportListTemplate(paysage), owner);
    rapport->SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    // Without a school the year variable is an empty text.
    rapport->SetVariable(QStringLiteral("AnneeScolaire"), ecole ? ecole->SchoolYearLabel() : QString());
    rapport->SetVariable(QStringLiteral("AdresseEcole"), GlobalParams.AdresseEcole);
    rapport->SetVariable(QStringLiteral("CPEcole"), GlobalParams.CPEcole);
    rapport->SetVariable(QStringLiteral("LocaliteEcole"), GlobalParams.LocaliteEcole);
    rapport->SetVariable(QStringLiteral("TelEcole"), GlobalParams.TelEcole);
    rapport->SetVariable(QStringLiteral("LibelleTel"), TelephoneLabel(GlobalParams.Langue));
    rapport->SetVariable(QStringLiteral("LibellePage"), PageWord(GlobalParams.Langue));
    // The list engine reads the columns as a list view shows them.
    QTreeWidget view;
    // The tree widget is a local and is destroyed when this function returns, so the engine sees
    // it only during AssignListView.
    output.FillListView(view);
    rapport->AssignListView(view);
    return rapport;
}

bool PrintReportOutput(
    const TReportOutput& output, const QString& nomRapport, bool paysage, const TEcole* ecole, QWidget* owner)
{
    // Both bounds are inclusive: 2 and 50 columns pass, 1 or 51 are refused.
    if (output.ColumnCount() < ReportPrintMinColumns || output.ColumnCount() > ReportPrintMaxColumns) {
        ShowInformation(ReportColumnCountMessage());
        return false;
    }
    // DataRowCount leaves out the group rows, so group rows alone never count as something to
    // print.
    if (output.DataRowCount() == 0) {
        ShowInformation(QStringLiteral("Aucune information à imprimer"));
        return false;
    }
    // The guard restores the cursor if building the engine throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const std::unique_ptr<TRapport> rapport = MakeReportEngine(output, nomRapport, paysage, ecole, owner);
    // The preview is the user's: no hour-glass while it is shown.
    restoreCursor.dismiss();
    // The guard is dismissed and the cursor restored by hand, so it is restored exactly once and
    // before the preview opens.
    QApplication::restoreOverrideCursor();
    rapport->ShowReport();
    return true;
}
