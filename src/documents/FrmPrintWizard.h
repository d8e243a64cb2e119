#pragma once

#include "core/PrintProtocol.h"
#include "widgets/OrvoForm.h"

#include <QList>
#include <QPointer>

#include <functional>

class QDateEdit;
class QEventLoop;
class QLabel;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class TClasse;
class TEleve;
class TWizardFrame;
class TWizardPage;

// The print wizard: the one dialog in which the user chooses what to print,
// for whom and for which days, for every page that prints several kinds of
// document. A page broadcasts a TPrintRequest; the wizard sets its pages
// from it and shows itself modally; each "&Imprimer" sends a TPrintReply to
// the requesting page alone, which prints while the wizard stays on screen.
// "Annuler" or the close box hides it.
//
// Made once, hidden, for the whole session. The choices stay from one
// request to the next; the pupil and class lists are filled at the first
// showing, follow the pupils enrolled, moved or removed meanwhile, and are
// filled again after the displayed school has been replaced.
class TFrmPrintWizard : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmPrintWizard(QWidget* parent = nullptr);
    ~TFrmPrintWizard() override;

    // Shows the wizard and returns once it is hidden again. The program
    // runs a modal loop; a test installs a function that shows the wizard,
    // drives it and closes it.
    std::function<void(TFrmPrintWizard&)> ShowModal;

    // The displayed school was replaced: the lists point into the old one
    // and are dropped, with their check marks, to be filled again from the
    // new one at the next showing.
    void SchoolReplaced();
    // Pupils were enrolled, moved or removed in the displayed school: the
    // lists once filled are filled again from it, the check marks of the
    // pupils and classes still listed kept.
    void ElevesChanged();

    // The handlers of the controls, callable as the controls call them.
    void RbEleveClick();
    void btnSelectAllClick();
    void btnSelectNoneClick();
    void rbJourClick();
    void rbPeriodeClick();
    void rbAnneeClick();
    void KWizard1FinishButtonClick();
    void KWizard1CancelButtonClick();

    // The form of the last request: the reply goes to it.
    TOrvoForm* Requester() const { return FRequester.data(); }
    // The lists of the last reply.
    const QList<TEleve*>& SelEleves() const { return FSelEleves; }
    const QList<TClasse*>& SelClasses() const { return FSelClasses; }
    // The title buttons of the last request, in its order.
    QList<QRadioButton*> ReportButtons() const;

    TWizardFrame* KWizard1 = nullptr;
    TWizardPage* wpListeRapport = nullptr;
    TWizardPage* wpWho = nullptr;
    TWizardPage* wpDate = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QRadioButton* RbEleve = nullptr;
    QLabel* lblEleve = nullptr;
    QRadioButton* rbClasse = nullptr;
    QLabel* lblClasse = nullptr;
    QRadioButton* rbEleves = nullptr;
    QRadioButton* rbClasses = nullptr;
    QTreeWidget* LstEleve = nullptr;
    QTreeWidget* LstClasse = nullptr;
    QToolButton* btnSelectAll = nullptr;
    QToolButton* btnSelectNone = nullptr;
    QRadioButton* rbJour = nullptr;
    QDateEdit* dtDateJour = nullptr;
    QRadioButton* rbPeriode = nullptr;
    QDateEdit* dtDate1 = nullptr;
    QLabel* lblau = nullptr;
    QDateEdit* dtDate2 = nullptr;
    QRadioButton* rbAnnee = nullptr;

protected:
    void WMPrintRequest(const TPrintRequest& request) override;
    void WMAnneeChanged() override { SchoolReplaced(); }
    void WMSelectEleve() override { ElevesChanged(); }
    void WMRebuildTree() override { ElevesChanged(); }
    void WMEleveRemoved() override { ElevesChanged(); }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildReportPage();
    void buildWhoPage();
    void buildDatePage();
    // Fills the lists that are empty from CurrentEcole.
    void FormShow();
    void fillEleves();
    void fillClasses();
    void buildReportButtons(const QStringList* reports);
    void setButtons();
    void runModal();

    QPointer<TOrvoForm> FRequester;
    QList<TEleve*> FSelEleves;
    QList<TClasse*> FSelClasses;
    QWidget* FReportButtons = nullptr;  // the content of ScrollBox1
    QEventLoop* FModalLoop = nullptr;
};

// The wizard of the session; null outside one.
extern TFrmPrintWizard* FrmPrintWizard;
