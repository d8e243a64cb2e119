#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataModule1;
class TEcole;
class TFrmChoixClasse;

// The class passage page of the enrolment wizard: the classes and pupils of
// one school year on the left, those of the other on the right. Checked
// pupils are sent to a class on the right (">") or taken back ("<"), and new
// classes are made on the right; every transfer is written at once.
class TPassageClasse : public QWidget {
    Q_OBJECT
public:
    explicit TPassageClasse(QWidget* parent = nullptr);
    ~TPassageClasse() override;

    // Chooses the two schools: with the current school year displayed, it
    // on the left and a school of the next year on the right; otherwise a
    // school of the current year on the left and the displayed one on the
    // right. The school made here is this page's. Fills both grids; the
    // left one leaves out whoever is already on the right.
    void Prepare(TEcole* displayed, TDataModule1& dataModule);
    // The displayed school the grids were prepared with.
    TEcole* PreparedFor() const { return FPreparedFor; }
    TEcole* LeftSchool() const { return FLeft; }
    TEcole* RightSchool() const { return FRight; }

    void Button1Click();  // "Créer une nouvelle classe"
    void Button2Click();  // ">"
    void Button3Click();  // "<"

    // Runs the class dialog; by default modally. Answers whether it closed
    // with OK.
    std::function<bool(TFrmChoixClasse&)> ExecChoixClasse;
    // The beep of a class creation cancelled.
    std::function<void()> Beep;

    QLabel* lblAnneeScolaire1 = nullptr;
    QLabel* lblAnneeScolaire2 = nullptr;
    QTreeWidget* DCTreeGrid1 = nullptr;
    QTreeWidget* DCTreeGrid2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void clear();
    // The checked pupil nodes of a grid, from the last to the first.
    static QList<QTreeWidgetItem*> checkedPupils(QTreeWidget* grid);
    bool runDialog(TFrmChoixClasse& dialog);

    std::unique_ptr<TEcole> FOwnSchool;
    TEcole* FPreparedFor = nullptr;
    TEcole* FLeft = nullptr;
    TEcole* FRight = nullptr;
};
