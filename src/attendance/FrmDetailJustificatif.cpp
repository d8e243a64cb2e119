/*
 * Edits the kind, number and remarks of one justification in a modal tool window. The constructor
 * fills the kind combo from FModeles, with each item carrying its kind pointer in Qt::UserRole. It
 * then selects the justification's kind and loads its number and remarks. TKindDelegate draws the
 * open list and TKindCombo the closed box, both in bold as "letter : label" in the kind's colour,
 * and TKindCombo widens its size hints to fit that text. BitBtn1Click checks the number and asks
 * for confirmation before it writes the fields and accepts.
 */
#include "attendance/FrmDetailJustificatif.h"

#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Absences.h"
#include "model/ModeleJustificatifs.h"
#include "widgets/FormTranslation.h"
#include "widgets/WindowsColor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The remarks are capped at this many characters; the textChanged handler cuts off anything
// longer.
constexpr int MaxRemarques = 250;

// Reads back the pointer stored as void* in Qt::UserRole. An invalid index or an item without data
// yields null.
TModeleJustificatif* KindOf(const QModelIndex& index)
{
    return static_cast<TModeleJustificatif*>(index.data(Qt::UserRole).value<void*>());
}

// A kind as the dialog writes it: its letter and its label.
QString KindText(const TModeleJustificatif& kind)
{
    // A kind with letter "X" and label "Label" gives "X : Label".
    return kind.CODE_JUSTIF + QStringLiteral(" : ") + kind.LIBELLE;
}

// The font is taken by value, so the caller's font keeps its weight.
QFont BoldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// Each kind in its own colour, bold, as its letter and its label.
class TKindDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Items without a kind fall back to the default drawing. Other items get the fixed highlight
    // fill or the base colour, then their text inset by 2 pixels on each side and centred
    // vertically.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TModeleJustificatif* kind = KindOf(index);
        if (!kind) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->fillRect(option.rect, highlighted ? WindowsColor(13434879) : option.palette.base().color());
        painter->setFont(BoldFont(option.font));
        painter->setPen(WindowsColor(kind->COULEUR));
        painter->drawText(
            option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, KindText(*kind));
    }
};

// The closed box draws the chosen kind as its list does, and asks for the
// room that text takes; when the window cannot give it, the tooltip holds
// the whole text.
class TKindCombo : public QComboBox {
public:
    explicit TKindCombo(QWidget* parent)
        : QComboBox(parent)
    {
        // The tooltip follows the current item and is cleared when there is no kind, for example
        // at index -1.
        connect(this, &QComboBox::currentIndexChanged, this, [this] {
            const TModeleJustificatif* kind = currentKind();
            setToolTip(kind ? KindText(*kind) : QString());
        });
    }

    // Both hints are widened so that layouts reserve room for the bold text, not only the plain
    // label.
    QSize sizeHint() const override { return widened(QComboBox::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QComboBox::minimumSizeHint()); }

protected:
    // Draws the frame first, then the label. With a kind, the label text becomes KindText and the
    // colour is set on three palette roles and the pen, because styles differ in which one they
    // read.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (const TModeleJustificatif* kind = currentKind()) {
            option.currentText = KindText(*kind);
            painter.setFont(BoldFont(font()));
            // Styles take the label's colour from the palette or the pen.
            const QColor colour = WindowsColor(kind->COULEUR);
            for (const QPalette::ColorRole role :
                {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
                option.palette.setColor(role, colour);
            painter.setPen(colour);
        } else {
            painter.setPen(palette().color(QPalette::Text));
        }
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    // currentIndex() is -1 on an empty box, which gives an invalid index and so a null kind.
    const TModeleJustificatif* currentKind() const { return KindOf(model()->index(currentIndex(), 0)); }

    // Qt sizes the box for the plain labels of its items.
    QSize widened(QSize hint) const
    {
        const QFontMetrics plain(font());
        const QFontMetrics bold(BoldFont(font()));
        // extra is the largest amount by which an item's bold KindText is wider than its plain
        // item text (the label alone). If bold "X : Label" takes 90 px and plain "Label" takes 50
        // px, 40 px are added. extra starts at 0, so the hint never shrinks.
        int extra = 0;
        for (int i = 0; i < count(); ++i) {
            if (const TModeleJustificatif* kind = KindOf(model()->index(i, 0)))
                extra = std::max(
                    extra, bold.horizontalAdvance(KindText(*kind)) - plain.horizontalAdvance(itemText(i)));
        }
        hint.rwidth() += extra;
        return hint;
    }
};

}  // namespace

TFrmDetailJustificatif::TFrmDetailJustificatif(
    TModeleJustificatifs* modeles, TJustificatifAbsence* justificatif, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FModeles(modeles)
    , FJustificatif(justificatif)
{
    setObjectName(QStringLiteral("FrmDetailJustificatif"));
    setWindowTitle(QStringLiteral("Détail du Justificatif"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Détail du justificatif"), this);
    heading->setObjectName(QStringLiteral("lblTitre"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    cmbJustificatif = new TKindCombo(this);
    cmbJustificatif->setObjectName(QStringLiteral("cmbJustificatif"));
    // The delegate is parented to the combo and goes away with it.
    cmbJustificatif->setItemDelegate(new TKindDelegate(cmbJustificatif));
    form->addRow(QStringLiteral("Justificatif:"), cmbJustificatif);
    edNumero = new QLineEdit(this);
    edNumero->setObjectName(QStringLiteral("edNumero"));
    form->addRow(QStringLiteral("Numéro:"), edNumero);
    memRemarques = new QPlainTextEdit(this);
    memRemarques->setObjectName(QStringLiteral("memRemarques"));
    memRemarques->setTabChangesFocus(true);
    // The filter keeps Return and Enter from inserting a line break.
    memRemarques->installEventFilter(this);
    connect(memRemarques, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = memRemarques->toPlainText();
        if (text.size() > MaxRemarques) {
            // setPlainText fires textChanged again, but the text now fits, so the handler stops
            // after one pass. The cursor is moved to the end because setPlainText resets it.
            memRemarques->setPlainText(text.left(MaxRemarques));
            memRemarques->moveCursor(QTextCursor::End);
        }
    });
    form->addRow(QStringLiteral("Remarques:"), memRemarques);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Modifier"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Fermer"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmDetailJustificatif::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Filled at once rather than when shown, so that a caller may read and
    // drive the dialog before it appears.
    if (FModeles) {
        for (int i = 0; i < FModeles->Total(); ++i) {
            TModeleJustificatif* kind = FModeles->GetItem(i);
            cmbJustificatif->addItem(kind->LIBELLE, QVariant::fromValue(static_cast<void*>(kind)));
        }
    }
    if (FJustificatif) {
        // findData returns -1 when the justification's Modele is not among the items or is null.
        // The box then shows no kind and has no tooltip.
        cmbJustificatif->setCurrentIndex(
            cmbJustificatif->findData(QVariant::fromValue(static_cast<void*>(FJustificatif->Modele))));
        edNumero->setText(QString::number(FJustificatif->JUSTIF_NUM));
        memRemarques->setPlainText(FJustificatif->REMARQUES);
    }
}

void TFrmDetailJustificatif::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The translation is applied again on every show.
    if (GlobalParams.Traductions)
        TranslateForm(this, *GlobalParams.Traductions);
}

// Return and Enter are swallowed here and, unlike in the absence dialog, do not press the default
// button.
bool TFrmDetailJustificatif::eventFilter(QObject* watched, QEvent* event)
{
    // The remarks take no new line.
    if (watched == memRemarques && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDetailJustificatif::BitBtn1Click()
{
    // The number is checked before anything changes, so that a refused
    // number never leaves a justification half changed.
    bool ok = false;
    // The text is trimmed before it is parsed, so " 12 " gives 12. Empty text or "12a" fails and
    // leaves everything untouched.
    const int numero = edNumero->text().trimmed().toInt(&ok);
    if (!ok) {
        Dialogs().messageBox(QStringLiteral("Le numéro du justificatif doit être un nombre entier."));
        return;
    }
    // Any answer other than mrCustom1 closes the whole dialog with reject, so the edits are
    // dropped.
    if (ShowConfirmation(QStringLiteral("Confirmez-vous la modification de ce justificatif ?"))
        != mrCustom1) {
        reject();
        return;
    }
    if (FJustificatif) {
        // When no kind is selected, the justification keeps its kind, but its number and remarks
        // are still replaced.
        if (auto* kind = static_cast<TModeleJustificatif*>(cmbJustificatif->currentData().value<void*>()))
            FJustificatif->Modele = kind;
        FJustificatif->JUSTIF_NUM = numero;
        FJustificatif->REMARQUES = memRemarques->toPlainText();
    }
    // The dialog accepts even when FJustificatif is null, in which case nothing has been written.
    accept();
}
