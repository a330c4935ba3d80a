#pragma once

#include <QStyledItemDelegate>

// Item delegate of the night-vision box: an item's description (role Qt::UserRole + 1) as its tool tip.
class CNightVisionComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CNightVisionComboDelegate(QObject* parent = nullptr);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
