#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGrilles;
class TMetaClasses;

// "Créer une nouvelle classe": asks a class code with its sub-class, or
// ("Choix de l'option") the grid of a class given beforehand. Nothing is
// written here: the caller reads the choice once the dialog closes with OK.
class TFrmChoixClasse : public QDialog {
    Q_OBJECT
public:
    TFrmChoixClasse(const TMetaClasses& classes, const TGrilles& grilles, QWidget* parent = nullptr);

    // Option mode asks only the grid of the class and sub-class given; class
    // mode asks a class and its sub-class. A class code not in the class
    // table leaves no class chosen.
    void Prepare(bool showOption, const QString& classCode, const QString& subClass);

    // The choice; empty texts for what was not chosen.
    QString Classe() const;
    QString SousClasse() const;
    QString Option() const;

    // Holds a flashed box in red for that many milliseconds; by default the
    // pending paints are processed and the thread waits. Tests look at the
    // box instead of waiting.
    std::function<void(int milliseconds)> Pause;

    QComboBox* cmbClasse = nullptr;
    QLabel* lblOption = nullptr;
    QComboBox* cmbOption = nullptr;
    QLineEdit* edSousClasse = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;  // "Valider"
    QPushButton* AdvGlowButton2 = nullptr;  // "Annuler"

    void done(int result) override;

private:
    // Whether the dialog may close with OK; a missing choice is flashed and
    // takes the focus.
    bool CanCloseWithOk();
    void Flash(QComboBox* box);

    const TMetaClasses& FClasses;
    const TGrilles& FGrilles;
};
