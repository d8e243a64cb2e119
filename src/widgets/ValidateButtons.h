#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// The "Valider" / "Annuler" pair closing a small dialog, right-aligned in a
// row added to the layout: "Valider" is the default button and "Annuler"
// rejects the dialog. The caller connects "Valider" to what it checks.
struct TValidateButtons {
    QPushButton* Valider;
    QPushButton* Annuler;
};
TValidateButtons AddValidateButtons(
    QDialog* dialog, QBoxLayout* layout, const char* validerName, const char* annulerName);
