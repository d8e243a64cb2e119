#pragma once

#include <QDateEdit>

// A date editor that shows the long date of the school's language ("mercredi
// 30 septembre 2026", "Mittwoch, 30. September 2026") and asks for room for
// the longest such date, so that no weekday, month or year is ever cut.
class TLongDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TLongDateEdit(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The width of the widest date of a year in the present font.
    int longestText() const;

    mutable QString FMeasuredFont;
    mutable int FLongestText = 0;
};
