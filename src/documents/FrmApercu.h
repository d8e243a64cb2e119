#pragma once

#include "core/DateTime.h"
#include "documents/LetterTemplate.h"
#include "documents/MergeFields.h"

#include <QDialog>
#include <QList>
#include <QPageLayout>

#include <functional>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class QTabWidget;
class QToolButton;
class TEleve;
class TFaitDiscipline;

// "Aperçu avant impression": merges a letter template for a list of pupils
// and previews the letters, one or more pages each, each letter on pages of
// its own. A printing page uses it so:
//
//   TFrmApercu apercu(this);
//   if (!apercu.PreviewMerge(TLetterTemplate::FromDocument(*document), eleves))
//       return;  // not a letter template: the message was shown
//   apercu.ShowModal();
//   if (document->Memorise && apercu.Printed())
//       ... log the letter for each pupil
//
// Printed() is false after a merge and becomes true only when "Imprimer"
// printed the letters: on the default printer or, on a workstation without
// one, on the printer or into the PDF file chosen in the print dialog.
class TFrmApercu : public QDialog {
    Q_OBJECT
public:
    explicit TFrmApercu(QWidget* owner = nullptr);
    ~TFrmApercu() override;

    // The three merges: plain fields; plus absences, field 201 over
    // [debut, fin] and the counters over the pupil's school year; plus the
    // disciplinary fact of the same index and its sanction. Each merges
    // anew, replacing the letters held. False, with the message shown and
    // no letter, when the content is not a letter template.
    bool PreviewMerge(const TLetterTemplate& letter, const QList<TEleve*>& eleves);
    bool PreviewMergeAbsences(
        const TLetterTemplate& letter, const QList<TEleve*>& eleves, TDateTime debut, TDateTime fin);
    bool PreviewMergeDiscipline(
        const TLetterTemplate& letter, const QList<TEleve*>& eleves, const QList<TFaitDiscipline*>& faits);
    // Takes letters merged elsewhere (several templates' letters joined,
    // each merged under its own bounds) in place of the letters held, on
    // pages with those margins.
    void PreviewLetters(std::unique_ptr<TLetterDocument> letters, const TLetterMargins& marges);

    // Shows two pages, then one, then the window modally (through the
    // seam below).
    void ShowModal();

    bool Printed() const { return FPrinted; }
    TMergeMode Mode() const { return FMode; }
    // The merged letters.
    TLetterDocument& MergedDocument() const { return *FMerged; }
    const TLetterMargins& Marges() const { return FMarges; }
    QPageLayout PageLayout() const;
    int PageCount() const;

    // The ribbon's commands.
    void OnePage();     // "Une page"
    void TwoPages();    // "Deux pages"
    void ToggleZoom();  // "Zoom": the page fitting the window, or its real size
    // "Imprimer": prints on the default printer (without one, through the
    // print dialog) and stays open. A print that fails says so; one that
    // fails or is cancelled leaves the flag as it was.
    void Print();

    QPrintPreviewWidget* Preview() const { return FPreview; }

    // Shows the window modally; tests install their own function so that
    // no modal loop ever blocks them (they drive the window in it). An empty
    // function brings exec() back. Answers the previous function.
    using TExecFunc = std::function<int(TFrmApercu& apercu)>;
    static TExecFunc SetExecFunc(TExecFunc exec);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool merge(const TLetterTemplate& letter, TMergeSource source);
    void paintPages(QPrinter* printer);
    void applyZoom();

    std::unique_ptr<TLetterDocument> FMerged;
    TLetterMargins FMarges;
    TMergeMode FMode = TMergeMode::Plain;
    bool FPrinted = false;
    bool FFitted = true;

    std::unique_ptr<QPrinter> FPrinter;
    QTabWidget* FRibbon = nullptr;
    QPrintPreviewWidget* FPreview = nullptr;
    QToolButton* FFermer = nullptr;
    QToolButton* FZoom = nullptr;
    QToolButton* FUnePage = nullptr;
    QToolButton* FDeuxPages = nullptr;
    QToolButton* FImprimer = nullptr;
};
