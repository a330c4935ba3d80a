#pragma once

#include <QCollatorSortKey>
#include <QTableWidgetItem>

#include <cstdint>
#include <optional>

// How a column of the device table sorts.
enum DEVICE_SORT_KIND
{
    SORT_TEXT = 0,
    SORT_IP = 1,
    SORT_PORT = 2,
    SORT_MAC = 3,
    SORT_VERSION = 4,
};

// A device table cell that sorts by its column's kind instead of by plain text. A sort of thousands of rows
// compares each cell many times, so the cell keeps its number or collation key until its texts change. Its
// comparisons count in CLookupWork. GUI thread only.
class CDeviceTableSortItem : public QTableWidgetItem
{
public:
    CDeviceTableSortItem(const QString& strText, int nSortKind);

    bool operator<(const QTableWidgetItem& other) const override;
    void setData(int role, const QVariant& value) override;

    int SortKind() const { return m_nSortKind; }

private:
    // What a comparison needs of one cell: its number when its kind compares numbers and the text is one, and
    // the collation key of the text that collation falls back to.
    struct SORT_KEY
    {
        bool bNumeric = false;
        uint64_t nNumber = 0;
        int nGeneration = -1;
        std::optional<QCollatorSortKey> optCollation;
    };

    const SORT_KEY& Key(int nGeneration) const;
    // The text the kind collates: the shown text, or for versions the kept sort text when there is one.
    QString CollationText() const;

    int m_nSortKind = SORT_TEXT;
    mutable SORT_KEY m_stKey;
};
