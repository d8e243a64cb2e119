/*
 * Builds the modal dialog that asks for a class and sub-class, or for the option (grid) of a given
 * class. Prepare fills both combo boxes and switches the mode, so it must run before the dialog is
 * shown. Closing with OK goes through done, which checks that the required choices were made. A
 * missing choice is flashed red for FlashMilliseconds through Pause before the box takes the
 * focus.
 */
#include "enrolment/FrmChoixClasse.h"

#include "core/ItemList.h"
#include "enrolment/InscriptionFields.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "widgets/ItemListWidgets.h"
#include "widgets/ValidateButtons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The sub-class text is limited to 5 characters.
constexpr int MaxSousClasse = 5;

QComboBox* MandatoryCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setAutoFillBackground(true);
    // Required boxes start in the mandatory color, which Flash restores afterwards.
    SetFieldColor(combo, MandatoryColor);
    return combo;
}

}  // namespace

TFrmChoixClasse::TFrmChoixClasse(const TMetaClasses& classes, const TGrilles& grilles, QWidget* parent)
    : QDialog(parent)
    , Pause([](int milliseconds) {
        // Pending paints are processed so the red shows before the thread sleeps; user input is
        // excluded, so clicks are not handled during the flash.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    })
    , FClasses(classes)
    , FGrilles(grilles)
{
    setObjectName(QStringLiteral("FrmChoixClasse"));
    setWindowTitle(QStringLiteral("Créer une nouvelle classe"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cmbClasse = MandatoryCombo(this, "cmbClasse");
    form->addRow(QStringLiteral("Classe:"), cmbClasse);
    edSousClasse = new QLineEdit(this);
    edSousClasse->setObjectName(QStringLiteral("edSousClasse"));
    edSousClasse->setMaxLength(MaxSousClasse);
    form->addRow(QStringLiteral("Sous Classe:"), edSousClasse);
    lblOption = new QLabel(QStringLiteral("Options:"), this);
    lblOption->setObjectName(QStringLiteral("lblOption"));
    cmbOption = MandatoryCombo(this, "cmbOption");
    form->addRow(lblOption, cmbOption);
    layout->addLayout(form);

    const TValidateButtons buttons = AddValidateButtons(this, layout, "AdvGlowButton1", "AdvGlowButton2");
    AdvGlowButton1 = buttons.Valider;
    AdvGlowButton2 = buttons.Annuler;
    // Valider goes through accept, and therefore through done and its check.
    connect(AdvGlowButton1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmChoixClasse::Prepare(bool showOption, const QString& classCode, const QString& subClass)
{
    TItemList list;
    FClasses.FillList(list);
    FillComboBox(cmbClasse, list);
    // The class must match exactly, case included; no match gives index -1 and no class chosen.
    cmbClasse->setCurrentIndex(cmbClasse->findText(classCode, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // The option list is filled from the chosen class's text, which is empty when no class
    // matched.
    FGrilles.FillGridsOfClass(list, cmbClasse->currentText());
    FillComboBox(cmbOption, list);
    edSousClasse->setText(subClass);
    lblOption->setVisible(showOption);
    cmbOption->setVisible(showOption);
    // In option mode the class and sub-class are shown but locked.
    cmbClasse->setEnabled(!showOption);
    edSousClasse->setEnabled(!showOption);
    setWindowTitle(
        showOption ? QStringLiteral("Choix de l'option") : QStringLiteral("Créer une nouvelle classe"));
}

QString TFrmChoixClasse::Classe() const
{
    // With no item chosen the answer is empty, whatever text the box shows.
    return cmbClasse->currentIndex() >= 0 ? cmbClasse->currentText() : QString();
}

QString TFrmChoixClasse::SousClasse() const
{
    return edSousClasse->text();
}

QString TFrmChoixClasse::Option() const
{
    return cmbOption->currentIndex() >= 0 ? cmbOption->currentText() : QString();
}

void TFrmChoixClasse::done(int result)
{
    // Only OK is checked; any other result closes at once.
    if (result == QDialog::Accepted && !CanCloseWithOk())
        return;
    QDialog::done(result);
}

bool TFrmChoixClasse::CanCloseWithOk()
{
    // A missing class blocks OK only when the class box is enabled, which it is not in option
    // mode.
    if (cmbClasse->currentIndex() < 0 && cmbClasse->isEnabled()) {
        Flash(cmbClasse);
        return false;
    }
    // The option box is hidden, not merely covered, in class mode.
    if (!cmbOption->isHidden() && cmbOption->currentIndex() < 0) {
        Flash(cmbOption);
        return false;
    }
    return true;
}

void TFrmChoixClasse::Flash(QComboBox* box)
{
    // The box is held red for FlashMilliseconds through Pause, returned to the mandatory color,
    // then given the focus.
    SetFieldColor(box, MissingColor);
    Pause(FlashMilliseconds);
    SetFieldColor(box, MandatoryColor);
    box->setFocus();
}
