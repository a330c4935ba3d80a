#pragma once

#include <QTableWidget>

// The device table's view. A row inserted on its own moves the operation widgets of the rows below it; the
// view would place every widget again on each insertion, which turns filling thousands of rows quadratic, so
// it places them once the event loop lays the view out. GUI thread only.
class QDeviceTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit QDeviceTable(QWidget* parent = nullptr);

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
};
