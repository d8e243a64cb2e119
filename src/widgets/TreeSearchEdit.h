#pragma once

#include <QLineEdit>

class QTreeWidget;

// The search box under the class and pupil tree. It refuses the characters
// * + - . / and the digits: their key presses are ignored, so they travel
// on to the window (which hands digits to the absence register), and
// pasted text holding one is refused. The Home key empties the box.
//
// With a tree set, each change of a non-blank text makes the first node
// whose text begins with it (FindNodeByPrefix) the tree's current, selected
// node, with the usual selection signals.
class TTreeSearchEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TTreeSearchEdit(QWidget* parent = nullptr);

    void SetTree(QTreeWidget* tree) { FTree = tree; }
    QTreeWidget* Tree() const { return FTree; }

    // Whether the box refuses the character.
    static bool IsRefused(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectTypedNode(const QString& text);

    QTreeWidget* FTree = nullptr;
};
