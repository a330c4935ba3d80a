#pragma once

#include <QTableWidgetItem>

// The "NO." cell of the device table: it shows its row + 1 itself, so that inserting or sorting thousands of
// rows never has to rewrite every number. GUI thread only.
class CRowNumberItem : public QTableWidgetItem
{
public:
    CRowNumberItem();

    QVariant data(int role) const override;
};
