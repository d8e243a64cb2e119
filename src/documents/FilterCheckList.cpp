/*
 * A read-only line edit with an arrow button that opens a pop-up frame holding the checkable list
 * and the two buttons. FQuiet is raised around every change the code makes itself, so itemChanged
 * reaches ItemChecked only for the user's own clicks; setAll sends its single report itself.
 * Indices in the signal and in IsChecked and SetChecked count in sorted order, not in the order
 * the values were given.
 */
#include "documents/FilterCheckList.h"

#include "core/FrenchCollation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFilterCheckList::TFilterCheckList(QWidget* parent)
    : QWidget(parent)
{
    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setReadOnly(true);
    btnDropDown = new QToolButton(this);
    btnDropDown->setObjectName(QStringLiteral("btnDropDown"));
    btnDropDown->setArrowType(Qt::DownArrow);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edText, 1);
    layout->addWidget(btnDropDown);

    // Qt::Popup makes the frame a top-level pop-up window, shown apart from the box's own layout.
    popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("popup"));
    popup->setFrameShape(QFrame::Box);
    lstValues = new QListWidget(popup);
    lstValues->setObjectName(QStringLiteral("lstValues"));
    btnSelectAll = new QPushButton(QStringLiteral("&Sélectionner tout"), popup);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectNone = new QPushButton(QStringLiteral("&Ne rien sélectionner"), popup);
    btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnSelectNone);
    auto* popupLayout = new QVBoxLayout(popup);
    popupLayout->setContentsMargins(2, 2, 2, 2);
    popupLayout->addWidget(lstValues);
    popupLayout->addLayout(buttons);

    connect(btnDropDown, &QToolButton::clicked, this, &TFilterCheckList::ShowPopup);
    connect(lstValues, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!FQuiet)
            emit ItemChecked(lstValues->row(item));
    });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { setAll(false); });
}

void TFilterCheckList::SetValues(const QStringList& values)
{
    QStringList sorted = values;
    // Stable, so equal values keep their given order; duplicates stay as separate items.
    std::stable_sort(sorted.begin(), sorted.end(), FrenchLess);
    // Quiet while the items are added and unchecked, so filling the list reports nothing.
    FQuiet = true;
    lstValues->clear();
    for (const QString& value : sorted) {
        auto* item = new QListWidgetItem(value, lstValues);
        // No ItemIsSelectable flag: items show only their check mark, never a selection.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    FQuiet = false;
    edText->clear();
}

void TFilterCheckList::Clear()
{
    SetValues({});
}

QStringList TFilterCheckList::Values() const
{
    QStringList values;
    for (int i = 0; i < lstValues->count(); ++i)
        values.append(lstValues->item(i)->text());
    return values;
}

int TFilterCheckList::Count() const
{
    return lstValues->count();
}

bool TFilterCheckList::IsChecked(int index) const
{
    // An out-of-range index makes item() give null, which is answered as unchecked; SetChecked
    // ignores such an index the same way.
    const QListWidgetItem* item = lstValues->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TFilterCheckList::SetChecked(int index, bool checked)
{
    QListWidgetItem* item = lstValues->item(index);
    if (!item)
        return;
    FQuiet = true;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    FQuiet = false;
}

QStringList TFilterCheckList::CheckedValues() const
{
    QStringList checked;
    for (int i = 0; i < lstValues->count(); ++i) {
        if (lstValues->item(i)->checkState() == Qt::Checked)
            checked.append(lstValues->item(i)->text());
    }
    return checked;
}

int TFilterCheckList::CheckedCount() const
{
    return int(CheckedValues().size());
}

QString TFilterCheckList::Text() const
{
    return edText->text();
}

void TFilterCheckList::SetText(const QString& text)
{
    edText->setText(text);
    edText->setCursorPosition(0);
}

void TFilterCheckList::ShowPopup()
{
    // At least 220 pixels wide (the box's width when that is wider) and 240 high, placed just
    // below the box in screen coordinates.
    popup->resize(std::max(width(), 220), 240);
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

void TFilterCheckList::setAll(bool checked)
{
    // An empty list changes nothing and reports nothing.
    if (lstValues->count() == 0)
        return;
    FQuiet = true;
    for (int i = 0; i < lstValues->count(); ++i)
        lstValues->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    FQuiet = false;
    // One report for the whole change, carrying the last index: a list of five values sends
    // ItemChecked(4).
    emit ItemChecked(lstValues->count() - 1);
}
