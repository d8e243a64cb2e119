#pragma once

#include <QStringList>
#include <QWidget>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// A checked drop-down list of a report field's values: the box shows the
// checked values (or a text set from a stored filter); its drop-down holds
// the values, sorted, each with a check box, and the two buttons
// "&Sélectionner tout" and "&Ne rien sélectionner". Every change of a check
// mark by the user is reported through ItemChecked with the item's index.
class TFilterCheckList : public QWidget {
    Q_OBJECT
public:
    explicit TFilterCheckList(QWidget* parent = nullptr);

    // The values offered, sorted in French order, none checked; the box's
    // text emptied.
    void SetValues(const QStringList& values);
    void Clear();
    QStringList Values() const;

    int Count() const;
    bool IsChecked(int index) const;
    // Sets a check mark without reporting it (the page's own corrections).
    void SetChecked(int index, bool checked);
    QStringList CheckedValues() const;
    int CheckedCount() const;

    // The box's text: the checked values after each check, or what the page
    // sets.
    QString Text() const;
    void SetText(const QString& text);

    // Opens the drop-down below the box.
    void ShowPopup();

    QLineEdit* edText = nullptr;
    QToolButton* btnDropDown = nullptr;
    QFrame* popup = nullptr;
    QListWidget* lstValues = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;

signals:
    // The user checked or unchecked the item (also once after each of the
    // two buttons, with the last item's index).
    void ItemChecked(int index);

private:
    void setAll(bool checked);

    bool FQuiet = false;
};
