#include "discipline/FrmRepportSanction.h"

#include "discipline/DateTyping.h"

#include "core/DateText.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "widgets/ControlHelpers.h"
#include "widgets/FormTranslation.h"
#include "widgets/ValidateButtons.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Two digits, a colon, two digits; a blank stands for each digit not typed.
const QString TimeMask = QStringLiteral("99:99; ");
const QString EmptyTime = QStringLiteral("  :  ");

QLineEdit* TimeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setInputMask(TimeMask);
    return edit;
}

// The edit's text with its blanks, as typed ("09:  "), whatever Qt strips.
QString MaskedText(const QLineEdit* edit)
{
    return edit->displayText();
}

// The time a masked text gives; the blanks of digits not typed are dropped,
// so a single hour digit still reads.
TDateTime ReadTime(QString text, bool* ok = nullptr)
{
    return ParseTime(text.remove(u' '), ok);
}

TDateTime TimeOf(const QLineEdit* edit)
{
    return ReadTime(MaskedText(edit));  // 0 for the empty mask
}

}  // namespace

TFrmRepportSanction::TFrmRepportSanction(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRepportSanction"));
    setWindowTitle(QStringLiteral("Repport d'une Sanction"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dtDateRepportSanction = new QDateEdit(this);
    dtDateRepportSanction->setObjectName(QStringLiteral("dtDateRepportSanction"));
    dtDateRepportSanction->setCalendarPopup(true);
    SetDatePickerFormat(dtDateRepportSanction);
    AcceptTypingOverSelection(dtDateRepportSanction);
    form->addRow(QStringLiteral("Date du Repport:"), dtDateRepportSanction);
    MaskEdit1 = TimeEdit(this, "MaskEdit1");
    form->addRow(QStringLiteral("Heure de début:"), MaskEdit1);
    MaskEdit2 = TimeEdit(this, "MaskEdit2");
    form->addRow(QStringLiteral("Heure de fin:"), MaskEdit2);
    layout->addLayout(form);

    const TValidateButtons buttons = AddValidateButtons(this, layout, "BitBtn1", "BitBtn2");
    BitBtn1 = buttons.Valider;
    BitBtn2 = buttons.Annuler;
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRepportSanction::BitBtn1Click);

    MaskEdit1->installEventFilter(this);
    MaskEdit2->installEventFilter(this);
}

void TFrmRepportSanction::Prepare(TDateTime day, TDateTime start, TDateTime end)
{
    dtDateRepportSanction->setDate(DateFromDateTime(day));
    MaskEdit1->setText(FormatTimeOrEmpty(start));
    MaskEdit2->setText(FormatTimeOrEmpty(end));
}

TDateTime TFrmRepportSanction::Day() const
{
    return DateTimeFromQDate(dtDateRepportSanction->date());
}

TDateTime TFrmRepportSanction::HeureDebut() const
{
    return TimeOf(MaskEdit1);
}

TDateTime TFrmRepportSanction::HeureFin() const
{
    return TimeOf(MaskEdit2);
}

void TFrmRepportSanction::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (GlobalParams.Traductions)
        TranslateForm(this, *GlobalParams.Traductions);
    dtDateRepportSanction->setFocus();
}

bool TFrmRepportSanction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == MaskEdit1 || watched == MaskEdit2)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Cancelling never asks about a time it will not use.
        if (focusWidget() != BitBtn2 && !CheckTime(edit))
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// True when the edit is empty or holds a time, which it then shows as
// "hh:mm"; hours typed without minutes mean the full hour.
bool TFrmRepportSanction::CheckTime(QLineEdit* edit)
{
    QString text = MaskedText(edit);
    if (text == EmptyTime)
        return true;
    if (text.endsWith(QStringLiteral(":  ")))
        text = text.left(text.size() - 2) + QStringLiteral("00");
    bool ok = false;
    const TDateTime time = ReadTime(text, &ok);
    if (!ok) {
        ShowInformation(QStringLiteral("L'heure introduite est incorrecte."));
        return false;
    }
    edit->setText(FormatTime(time));
    return true;
}

void TFrmRepportSanction::BitBtn1Click()
{
    // A time that does not read is never taken as "no time": the dialog
    // stays open on it.
    for (QLineEdit* edit : {MaskEdit1, MaskEdit2}) {
        if (!CheckTime(edit)) {
            edit->setFocus();
            return;
        }
    }
    accept();
}
