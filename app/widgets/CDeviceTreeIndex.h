#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Places and finds the items of a two-level device tree (one group per type text, a device item per device)
// the way the device pages order them: groups in numeric collation order; in a group, a device added by hand
// first, any other before the first child not added by hand whose sort text compares greater, else last.
// While a group is known to be in that order the place is found by halving instead of walking the group; the
// children compared count in CLookupWork. A child of the tree it serves; the tree's clear() empties it.
// GUI thread only.
class CDeviceTreeIndex final : public QObject
{
    Q_OBJECT

public:
    explicit CDeviceTreeIndex(QTreeWidget* pTree);

    // The group item with this text, made and placed when missing (with an unchecked box when asked).
    QTreeWidgetItem* Group(const QString& strType, bool bCheckBox);
    // Puts the new item of a device that has none yet into pGroup (made by Group) at its place.
    void InsertItem(const void* pDevice, QTreeWidgetItem* pGroup, QTreeWidgetItem* pItem, const QString& strSortText,
                    bool bManual);
    QTreeWidgetItem* FindItem(const void* pDevice) const { return m_hashItems.value(pDevice, nullptr); }
    // The device's text or manual flag changed: its item keeps its place, later inserts compare with the new text.
    void UpdateItem(const void* pDevice, const QString& strSortText, bool bManual);
    int Count() const { return m_hashItems.size(); }

    // The text a device is ordered by: the key up to its last ':' (when that is not the first character), the
    // whole key for a device reached by P2P.
    static QString SortText(const QString& strKey, bool bP2P);
    // Whether sort text a goes before b: two dotted quads numerically, anything else in numeric collation.
    static bool SortTextLess(const QString& strA, const QString& strB);

private:
    struct SORT_KEY
    {
        bool bManual = false;
        bool bIPv4 = false;
        qint64 nIP = 0;
        QString strText;
    };
    // Per group: adjacent children out of order (a manual one after another, or a greater text first), and how
    // many children not added by hand are dotted quads and how many are other texts.
    struct GROUP_STATE
    {
        int nDisorder = 0;
        int nIPv4 = 0;
        int nText = 0;
    };

    static SORT_KEY MakeKey(const QString& strSortText, bool bManual);
    static bool KeyLess(const SORT_KEY& stA, const SORT_KEY& stB);
    const SORT_KEY& ItemKey(const QTreeWidgetItem* pItem) const;
    // 1 when the pair of neighbours breaks the group's order, else 0.
    int PairDisorder(const QTreeWidgetItem* pFirst, const QTreeWidgetItem* pSecond) const;
    void CountKind(GROUP_STATE& stGroup, const SORT_KEY& stKey, int nDelta) const;
    int InsertPosition(const QTreeWidgetItem* pGroup, const GROUP_STATE& stGroup, const SORT_KEY& stKey) const;
    void Forget();

    QTreeWidget* m_pTree = nullptr; // not owned: the parent
    QHash<QString, QTreeWidgetItem*> m_hashGroups;
    QHash<const void*, QTreeWidgetItem*> m_hashItems;
    QHash<const QTreeWidgetItem*, SORT_KEY> m_hashKeys;
    QHash<const QTreeWidgetItem*, GROUP_STATE> m_hashGroupStates;
};
