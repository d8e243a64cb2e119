/*
 * Holds a toggle button over a detail label that the toggle shows or hides. Links clicked in the
 * detail are passed on through the widget's own linkActivated signal.
 */
#include "widgets/ExpandableDetail.h"

#include "widgets/DialogMessage.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

ExpandableDetail::ExpandableDetail(const QString& detail, QWidget* parent)
    : QWidget(parent)
    , m_toggle(new QToolButton(this))
    , m_detail(NewLinkLabel(detail, QStringLiteral("detailText"), this))
{
    setObjectName(QStringLiteral("detail"));
    m_toggle->setObjectName(QStringLiteral("detailToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each click flips the current state, so the arrow, the text and the visibility all follow
    // m_expanded.
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(m_detail, &QLabel::linkActivated, this, &ExpandableDetail::linkActivated);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_detail);
    // Starts collapsed, and the call also gives the toggle its first arrow and text.
    setExpanded(false);
}

void ExpandableDetail::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_toggle->setText(expanded ? QStringLiteral("Afficher moins d'informations")
                               : QStringLiteral("Afficher plus d'informations"));
    m_detail->setVisible(expanded);
}
