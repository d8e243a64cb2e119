#pragma once

#include "documents/Marges.h"

#include <QAbstractSpinBox>
#include <QDialog>

#include <functional>

class QPushButton;
class QTabWidget;
class TParametres;
struct TORVOGlobalParams;

// A margin edit: free text ("2,5 cm") with up and down buttons that the
// dialog answers; the edit itself neither bounds nor reads the text.
class TMargeSpin : public QAbstractSpinBox {
    Q_OBJECT
public:
    using QAbstractSpinBox::QAbstractSpinBox;

    std::function<void()> OnUp;
    std::function<void()> OnDown;

    void stepBy(int steps) override;
    void SetText(const QString& text);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// "Modifier les marges des documents": the four page margins of a letter
// template, and whether they become the defaults of new templates. The
// caller sets the margins, runs the dialog and reads them back after "OK".
class TFrmMarge : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMarge(QWidget* parent = nullptr);
    ~TFrmMarge() override;

    float MargeHaut = 0;
    float MargeBas = 0;
    float MargeGauche = 0;
    float MargeDroite = 0;
    // Set by "Définir par défaut"; reset each time the dialog is shown.
    bool ParDefaut = false;

    TLetterMargins Marges() const { return {MargeHaut, MargeBas, MargeGauche, MargeDroite}; }
    void SetMarges(const TLetterMargins& marges);

    QTabWidget* PageControl1 = nullptr;
    TMargeSpin* spinHaut = nullptr;
    TMargeSpin* spinBas = nullptr;
    TMargeSpin* spinGauche = nullptr;
    TMargeSpin* spinDroite = nullptr;
    QPushButton* btnParDefaut = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnAnnuler = nullptr;

    // Reads the four edits as typed (the handler of leaving any of them).
    // Margins that do not fit the page are refused with a message and the
    // previous ones shown again: false.
    bool spinHautExit();
    void btnParDefautClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMargeSpin* addSpin(QWidget* tab, const char* name, const QString& label, float& marge);
    void ShowMarges();
    // An up or down step; one that leaves the page is refused with a message.
    void stepMarge(float& marge, float step);
    void btnOkClick();

    bool FRefused = false;  // the last reading of the edits was refused
};

// The template editor's margins step: runs the dialog (through `exec`, a
// modal showing by default) on the template's working margins. After "OK" the working
// margins take the dialog's and, when "Définir par défaut" was chosen, they
// become the defaults at once (StoreDefaultMarges). After "Annuler" nothing
// changes. Answers whether the dialog closed with "OK".
bool EditMarges(QWidget* parent, TLetterMargins& marges, TParametres& parametres, TORVOGlobalParams& params,
    const std::function<int(TFrmMarge&)>& exec = {});
