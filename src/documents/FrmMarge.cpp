/*
 * Edits the four page margins as free text, each with up and down buttons, on float fields that
 * hold the working values. Each edit's step buttons call stepMarge on its own field through
 * lambdas bound in addSpin. Leaving any edit runs spinHautExit, which reads all four texts at
 * once. A step or a reading that does not fit the page, as MargesFitThePage judges all four
 * together, is undone with a message. EditMarges loads the fields, runs the dialog and, only after
 * "OK", copies them back and may store them as defaults.
 */
#include "documents/FrmMarge.h"

#include "core/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {
// Amount one up or down click adds to or takes from a margin field, in the fields' own unit.
constexpr float Step = 0.1f;
}  // namespace

void TMargeSpin::stepBy(int steps)
{
    // One click is one step, whatever the platform's acceleration.
    const std::function<void()>& step = steps > 0 ? OnUp : OnDown;
    // Zero steps or an unset callback does nothing; a larger count, such as the one Page Up
    // passes, still runs the callback once.
    if (steps != 0 && step)
        step();
}

void TMargeSpin::SetText(const QString& text)
{
    // The base class keeps no value, so the line edit's text is the whole state of the edit.
    lineEdit()->setText(text);
}

TFrmMarge::TFrmMarge(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMarge"));
    setWindowTitle(QStringLiteral("Modifier les marges des documents"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tab = new QWidget(PageControl1);
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(tab);
    tab->setLayout(grid);
    PageControl1->addTab(tab, QStringLiteral("Marges"));
    // Each edit is bound by reference to the field it edits, and the edits stack in the grid in
    // this order.
    spinHaut = addSpin(tab, "spinHaut", QStringLiteral("Haut:"), MargeHaut);
    spinBas = addSpin(tab, "spinBas", QStringLiteral("Bas:"), MargeBas);
    spinGauche = addSpin(tab, "spinGauche", QStringLiteral("Gauche:"), MargeGauche);
    spinDroite = addSpin(tab, "spinDroite", QStringLiteral("Droite:"), MargeDroite);

    btnParDefaut = new QPushButton(QStringLiteral("Définir par défaut"), this);
    btnParDefaut->setObjectName(QStringLiteral("btnParDefaut"));
    btnParDefaut->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter in an edit presses "OK", which reads the typed text before accepting; the two other
    // buttons are kept from becoming the default when they take the focus.
    btnOk->setDefault(true);
    btnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    btnAnnuler->setAutoDefault(false);
    connect(btnParDefaut, &QPushButton::clicked, this, &TFrmMarge::btnParDefautClick);
    connect(btnOk, &QPushButton::clicked, this, &TFrmMarge::btnOkClick);
    // Reject reads no edit, so EditMarges leaves the caller's margins as they were.
    connect(btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnParDefaut);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuler);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
}

TFrmMarge::~TFrmMarge()
{
    // Hiding the dialog on its way out takes the focus from an edit, whose
    // "editing finished" must not reach the half-destroyed dialog.
    for (TMargeSpin* spin : {spinHaut, spinBas, spinGauche, spinDroite})
        disconnect(spin, nullptr, this, nullptr);
}

TMargeSpin* TFrmMarge::addSpin(QWidget* tab, const char* name, const QString& label, float& marge)
{
    auto* grid = static_cast<QGridLayout*>(tab->layout());
    auto* spin = new TMargeSpin(tab);
    spin->setObjectName(QLatin1String(name));
    spin->setKeyboardTracking(false);
    spin->OnUp = [this, &marge] { stepMarge(marge, Step); };
    spin->OnDown = [this, &marge] { stepMarge(marge, -Step); };
    // All four edits share one handler, which reads every edit, not only the one left.
    connect(spin, &QAbstractSpinBox::editingFinished, this, &TFrmMarge::spinHautExit);
    auto* caption = new QLabel(label, tab);
    caption->setBuddy(spin);
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(spin, row, 1);
    return spin;
}

void TFrmMarge::SetMarges(const TLetterMargins& marges)
{
    // Only the fields change here; the edits show them at the next showEvent or ShowMarges.
    MargeHaut = float(marges.Haut);
    MargeBas = float(marges.Bas);
    MargeGauche = float(marges.Gauche);
    MargeDroite = float(marges.Droite);
}

void TFrmMarge::showEvent(QShowEvent* event)
{
    ParDefaut = false;
    ShowMarges();
    QDialog::showEvent(event);
}

// Rewrites all four edits from the fields, so text typed but not yet read is replaced.
void TFrmMarge::ShowMarges()
{
    spinHaut->SetText(MargeText(MargeHaut));
    spinBas->SetText(MargeText(MargeBas));
    spinGauche->SetText(MargeText(MargeGauche));
    spinDroite->SetText(MargeText(MargeDroite));
}

// Example: a field at 2.5 stepped up becomes 2.6; if the four margins then no longer fit, the
// field returns to 2.5 and the message names MargeText(2.6).
void TFrmMarge::stepMarge(float& marge, float step)
{
    const float before = marge;
    marge += step;
    if (MargesFitThePage(Marges())) {
        ShowMarges();
        return;
    }
    const float refused = marge;
    marge = before;
    ShowMarges();
    ShowInformation(MargeRefusedMessage(MargeText(refused)));
}

bool TFrmMarge::spinHautExit()
{
    const TLetterMargins before = Marges();
    const std::array<std::pair<TMargeSpin*, float*>, 4> edits{{
        {spinHaut, &MargeHaut},
        {spinBas, &MargeBas},
        {spinGauche, &MargeGauche},
        {spinDroite, &MargeDroite},
    }};
    for (const auto& [spin, marge] : edits)
        *marge = ReadMargeText(spin->text());
    if (MargesFitThePage(Marges())) {
        FRefused = false;
        ShowMarges();
        return true;
    }
    FRefused = true;
    // The edit to blame: the first whose value alone does not fit beside the
    // others as they were, else the first that changed.
    QString refused;
    for (const auto& [spin, marge] : edits) {
        // Each pass starts from the previous margins, so each edit is tested alone beside the
        // others as they were.
        SetMarges(before);
        const float kept = *marge;
        *marge = ReadMargeText(spin->text());
        // Compared as numbers, so text that reads back to the kept value does not count as a
        // change.
        const bool changed = *marge != kept;
        if (!MargesFitThePage(Marges())) {
            // Example: Haut typed 3 (fits alone) and Bas typed 30 (does not fit alone): Haut is
            // remembered as changed, then Bas is named and the loop stops. The message quotes the
            // text as typed.
            refused = spin->text();
            break;
        }
        if (changed && refused.isEmpty())
            refused = spin->text();
    }
    SetMarges(before);
    // Shown again before the message takes the focus, so that leaving the
    // edit for it reads the kept margins.
    ShowMarges();
    ShowInformation(MargeRefusedMessage(refused));
    return false;
}

void TFrmMarge::btnParDefautClick()
{
    const int answer = ShowConfirmation(
        QStringLiteral("Souhaitez-vous modifier les paramètres de mise en page par défaut ?\n\n"
                       "Cette modification s'appliquera à tous les nouveaux documents."));
    // Any answer but mrCustom2 marks the margins as defaults; they are stored only if the dialog
    // then closes with "OK".
    if (answer != mrCustom2)
        ParDefaut = true;
}

void TFrmMarge::btnOkClick()
{
    // A text typed and confirmed without leaving its edit counts too. A
    // margin refused keeps the dialog open, also when it was refused as the
    // press on "OK" took the focus from its edit.
    const bool refusedJustNow = FRefused;
    // Read before the call, which clears FRefused when the text now fits. Example: pressing "OK"
    // takes the focus from an edit holding a misfit, that reading is refused and the kept margins
    // are shown; the click then reads those, which fit, and the dialog still stays open until "OK"
    // is pressed again.
    if (spinHautExit() && !refusedJustNow)
        accept();
}

bool EditMarges(QWidget* parent, TLetterMargins& marges, TParametres& parametres, TORVOGlobalParams& params,
    const std::function<int(TFrmMarge&)>& exec)
{
    TFrmMarge dialog(parent);
    dialog.SetMarges(marges);
    // `exec` lets the caller run the dialog in place of a modal exec; its result is compared to
    // Accepted like exec's.
    const int result = exec ? exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    marges = dialog.Marges();
    if (dialog.ParDefaut)
        StoreDefaultMarges(marges, parametres, params);
    return true;
}
