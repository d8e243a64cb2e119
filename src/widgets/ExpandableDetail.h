#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The expandable part of the program's dialogs: a toggle that shows or hides
// a detail text (rich text, links reported like those of the message).
class ExpandableDetail : public QWidget {
    Q_OBJECT
public:
    explicit ExpandableDetail(const QString& detail, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

signals:
    void linkActivated(const QString& link);

private:
    QToolButton* m_toggle;
    QLabel* m_detail;
    bool m_expanded = false;
};
