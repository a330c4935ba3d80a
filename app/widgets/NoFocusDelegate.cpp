/*
 * Paints each item through QStyledItemDelegate from a copy of the style option with State_HasFocus
 * cleared, so the style draws no focus frame.
 */
#include "NoFocusDelegate.h"

#include <QStyle>

NoFocusDelegate::NoFocusDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void NoFocusDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem stOption(option);
    stOption.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(pPainter, stOption, index);
}
