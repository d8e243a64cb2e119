/*
 * Collects a period, a justification (a new one or an existing one), whether it covers an absence
 * or a late arrival, and remarks, in a modal tool window. The constructor stacks five panels of
 * fixed height in a window of fixed width. Setup runs before each use: it shows only the requested
 * panels, sizes the height to them, sets the dates to the day and the day after, and lists the
 * existing justifications after a "new" entry. After the dialog is accepted, the caller reads
 * Date1, Date2, Remarques, IsRetard and the chosen justification. valider refuses an end date that
 * comes before the start.
 */
#include "attendance/FrmInfoAbsence.h"

#include "attendance/LongDateEdit.h"
#include "core/DateParts.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Absences.h"
#include "model/ModeleJustificatifs.h"
#include "widgets/FormTranslation.h"
#include "widgets/WindowsColor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int MaxRemarques = 250;

// The fixed height lets Setup add panel heights together before the window has ever been laid out.
QWidget* Panel(QWidget* parent, const char* name, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, WindowsColor(15983834));
    panel->setPalette(palette);
    panel->setFixedHeight(height);
    return panel;
}

// Builds a TLongDateEdit but hands it back as a QDateEdit, so the dialog uses only QDateEdit's
// interface.
QDateEdit* DatePicker(QWidget* parent, const char* name)
{
    auto* picker = new TLongDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    return picker;
}

}  // namespace

TFrmInfoAbsence::TFrmInfoAbsence(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FrmInfoAbsence"));
    setWindowTitle(QStringLiteral("Saisie des Justificatifs"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanDate = Panel(this, "PanDate", 34);
    auto* dates = new QHBoxLayout(PanDate);
    dates->addWidget(new QLabel(QStringLiteral("Période du:"), PanDate));
    dtpDate1 = DatePicker(PanDate, "dtpDate1");
    dates->addWidget(dtpDate1, 1);
    dates->addWidget(new QLabel(QStringLiteral("au"), PanDate));
    dtpDate2 = DatePicker(PanDate, "dtpDate2");
    dates->addWidget(dtpDate2, 1);

    PanNumero = Panel(this, "PanNumero", 34);
    auto* numero = new QHBoxLayout(PanNumero);
    numero->addWidget(new QLabel(QStringLiteral("Justificatif:"), PanNumero));
    cmbJustificatif = new QComboBox(PanNumero);
    cmbJustificatif->setObjectName(QStringLiteral("cmbJustificatif"));
    numero->addWidget(cmbJustificatif, 1);
    // activated fires only on a user choice, not on Setup's setCurrentIndex, which is why Setup
    // resets FJustificatif itself.
    connect(cmbJustificatif, &QComboBox::activated, this, &TFrmInfoAbsence::cmbJustificatifChange);

    PanTypeAbs = Panel(this, "PanTypeAbs", 34);
    auto* type = new QHBoxLayout(PanTypeAbs);
    type->addWidget(new QLabel(QStringLiteral("Justifie un(e):"), PanTypeAbs));
    rbAbsence = new QRadioButton(QStringLiteral("Absence"), PanTypeAbs);
    rbAbsence->setObjectName(QStringLiteral("rbAbsence"));
    // Absence is checked by default. The two buttons share a parent, so they exclude each other
    // automatically.
    rbAbsence->setChecked(true);
    rbRetard = new QRadioButton(QStringLiteral("Retard"), PanTypeAbs);
    rbRetard->setObjectName(QStringLiteral("rbRetard"));
    type->addWidget(rbAbsence);
    type->addWidget(rbRetard);
    type->addStretch();

    PanRemarque = Panel(this, "PanRemarque", 90);
    auto* remarques = new QVBoxLayout(PanRemarque);
    remarques->addWidget(new QLabel(QStringLiteral("Remarques:"), PanRemarque));
    memRemarques = new QPlainTextEdit(PanRemarque);
    memRemarques->setObjectName(QStringLiteral("memRemarques"));
    memRemarques->setTabChangesFocus(true);
    memRemarques->installEventFilter(this);
    remarques->addWidget(memRemarques);
    // The memo holds at most its column's length, typed or pasted.
    connect(memRemarques, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = memRemarques->toPlainText();
        if (text.size() > MaxRemarques) {
            memRemarques->setPlainText(text.left(MaxRemarques));
            memRemarques->moveCursor(QTextCursor::End);
        }
    });

    PanButton = new QWidget(this);
    PanButton->setObjectName(QStringLiteral("PanButton"));
    auto* buttons = new QHBoxLayout(PanButton);
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Valider"), PanButton);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, it is pressed by Enter in the other fields and leads to valider.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral(" Annuler"), PanButton);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmInfoAbsence::valider);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    for (QWidget* panel : {PanDate, PanNumero, PanTypeAbs, PanRemarque, PanButton})
        layout->addWidget(panel);
    // 420 pixels, or what the two longest dates of the language need.
    setFixedWidth(std::max(420, sizeHint().width()));
}

void TFrmInfoAbsence::Setup(bool showDates, bool showJustificatifs, const QString& label, TDateTime day,
    TAbsences* absences, bool showRemarques, bool showTypeAbsence)
{
    // The label argument has no effect on the dialog.
    Q_UNUSED(label);
    PanDate->setVisible(showDates);
    PanNumero->setVisible(showJustificatifs);
    PanTypeAbs->setVisible(showTypeAbsence);
    PanRemarque->setVisible(showRemarques);
    // Setup usually runs before the dialog is shown, so isVisible would be false for every panel;
    // isHidden reflects the setVisible calls above. With dates and remarks shown, the height is
    // the button panel's hint plus 34 plus 90.
    int height = PanButton->sizeHint().height();
    for (QWidget* panel : {PanDate, PanNumero, PanTypeAbs, PanRemarque}) {
        if (!panel->isHidden())
            height += panel->height();
    }
    setFixedHeight(height);

    dtpDate1->setDate(CalendarDate(day));
    // The end date defaults to the day after the start date.
    dtpDate2->setDate(CalendarDate(day + 1));

    cmbJustificatif->clear();
    // This first item carries no data, so choosing it means a new justification, with
    // FJustificatif null.
    cmbJustificatif->addItem(QStringLiteral("< Nouveau Justificatif >"));
    if (absences) {
        for (int i = 0; i < absences->JustificatifCount(); ++i) {
            TJustificatifAbsence* justificatif = absences->Justificatif(i);
            // A justification without a Modele is listed with an empty label, as in " (n° 3)".
            const QString libelle = justificatif->Modele ? justificatif->Modele->LIBELLE : QString();
            cmbJustificatif->addItem(QStringLiteral("%1 (n° %2)").arg(libelle).arg(justificatif->JUSTIF_NUM),
                QVariant::fromValue(static_cast<void*>(justificatif)));
        }
    }
    cmbJustificatif->setCurrentIndex(0);
    // Needed because setCurrentIndex does not emit activated, so a choice from the previous run
    // would otherwise survive.
    FJustificatif = nullptr;
}

TDateTime TFrmInfoAbsence::Date1() const
{
    return DateTimeFromQDate(dtpDate1->date());
}

TDateTime TFrmInfoAbsence::Date2() const
{
    return DateTimeFromQDate(dtpDate2->date());
}

QString TFrmInfoAbsence::Remarques() const
{
    return memRemarques->toPlainText();
}

bool TFrmInfoAbsence::IsRetard() const
{
    return rbRetard->isChecked();
}

void TFrmInfoAbsence::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (GlobalParams.Traductions)
        TranslateForm(this, *GlobalParams.Traductions);
    // Focus goes to the first visible entry: the start date, otherwise the remarks, otherwise
    // wherever Qt puts it.
    if (!PanDate->isHidden())
        dtpDate1->setFocus();
    else if (!PanRemarque->isHidden())
        memRemarques->setFocus();
}

bool TFrmInfoAbsence::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the remarks is the dialog's default button, never a new line.
    if (watched == memRemarques && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Unlike the detail dialog, Enter here submits through valider.
            BitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmInfoAbsence::cmbJustificatifChange(int index)
{
    // Item 0 gives null. Picking an existing justification clears the remarks, while going back to
    // the new entry keeps them.
    FJustificatif = static_cast<TJustificatifAbsence*>(cmbJustificatif->itemData(index).value<void*>());
    if (FJustificatif)
        memRemarques->clear();
}

void TFrmInfoAbsence::valider()
{
    // The dates are only checked when their panel is shown. Equal dates are accepted.
    if (!PanDate->isHidden() && dtpDate2->date() < dtpDate1->date()) {
        Dialogs().messageBox(QStringLiteral("La date de fin précède la date de début."));
        return;
    }
    accept();
}
