#pragma once

#include <QStyledItemDelegate>

// Item delegate that paints items without the focus frame (device trees).
class NoFocusDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NoFocusDelegate(QObject* parent = nullptr);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
