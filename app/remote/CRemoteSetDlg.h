#pragma once

#include "RemoteTableRules.h"

#include "device/DeviceRecords.h"

#include "bknetsdk.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

class CDevice;
class CRemoteDevInitDlg;
class CRemoteIPModifyDlg;
class IDevice;
class QCheckBoxHeader;
class QHBoxLayout;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QVBoxLayout;

// The "Remote" tab of a recorder: the cameras its own search found (upper table) and its occupied local
// channels (lower table). The recorder's remote camera table is the model: the page edits a copy of it and
// commits the copy whole. GUI thread only.
class CRemoteSetDlg : public QWidget
{
    Q_OBJECT

public:
    explicit CRemoteSetDlg(QWidget* parent = nullptr);
    ~CRemoteSetDlg() override;

    void SetDevice(IDevice* pDevice);
    void ReleaseDevice(IDevice* pDevice);
    CDevice* GetDevice() const;
    void ClearTables();
    void HandleDeviceMessage(const STMESSAGE& stMsg);

    // Channel half (CRemoteSetDlg.cpp).
    bool IsChannelAdded(const std::string& strAddress, int nPort, int nProtocol, int nChannel);
    // Sends the table; on failure the recorder's table goes back to stBefore (when given).
    bool SaveRemoteChannels(const REMOTE_TABLE_COPY* pBefore = nullptr);
    void FillChannelList();
    void SetChannelCount(const std::string& strAddress, int nPort, int nCount);
    int RecordIndexOfRow(int nRow);
    void ResizeColumns();
    void SetControlsEnabled(bool bEnabled);
    void SortChannelTable();
    void EditChannel(int nRow);
    void DeleteChannel(int nRow);
    void UpdateChannelHeaderCheck();
    void UpdateSearchHeaderCheck();

    // Search half (CRemoteSetDlgSearch.cpp).
    void FillSearchResultList();
    void FilterSearchResults();
    void FillSearchResultRow(int nRow, const REMOTE_SEARCH_RESULT& stResult);
    bool IsStaleResult(const QString& strMac, const QString& strIP) const;
    static bool IsRecorderItself(CDevice* pRecorder, const REMOTE_SEARCH_RESULT& stResult);
    void SearchResultToChannelInfo(REMOTE_CAMERA_INFO& stOut, int nRow);
    bool AddSearchResult(int nRow, REMOTE_TABLE_COPY& stTable);
    void ApplyModifyIP(const std::vector<int>& vecRows, CRemoteIPModifyDlg& dlg);

    QTableView* SearchTable() const { return m_pLstSearchResult; }
    QTableView* ChannelTable() const { return m_pLstChannel; }
    QStandardItemModel* SearchModel() const { return m_pSearchModel; }
    QStandardItemModel* ChannelModel() const { return m_pChannelModel; }
    CRemoteDevInitDlg* InitDialog() const { return m_pDevInitDlg; }

    // The recorder's camera table, copied and committed under its remote-table lock.
    REMOTE_TABLE_COPY CopyTable() const;
    void CommitTable(const REMOTE_TABLE_COPY& stTable);

public slots:
    void OnBtnClickedRefresh();
    void OnBtnClickedSearch();
    void OnBtnClickedAdd();
    void OnBtnClickedDel();
    void OnBtnClickedAddManually();
    void OnBtnClickedModifyIP();
    void OnBtnClickedInitialize();
    void OnDbclickLstSearchResult(QModelIndex index);
    void OnDbclickLstChannel(QModelIndex index);
    void OnSearchResultSelectAllRows(int, bool bChecked);
    void OnChannelSelectAllRows(int, bool bChecked);
    void OnSearchResultItemChanged(QStandardItem* item);
    void OnChannelItemChanged(QStandardItem* item);
    void OnChannelHeaderClicked(int logicalIndex);
    void OnSearchEditButtonClicked();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void SetupTable(QTableView* pTable, QStandardItemModel* pModel, QCheckBoxHeader* pHeader);
    void PutRowButtons(int nRow);
    void ShowMessage(const QString& strText);
    bool IsRowInitialized(int nRow) const;

    QVBoxLayout* m_pVerticalLayout = nullptr;
    QTableView* m_pLstSearchResult = nullptr;
    QHBoxLayout* m_pHorizontalLayout = nullptr;
    QPushButton* m_pBtnSearch = nullptr;
    QPushButton* m_pBtnAdd = nullptr;
    QPushButton* m_pBtnAddManually = nullptr;
    QPushButton* m_pBtnModifyIP = nullptr;
    QPushButton* m_pBtnInitialize = nullptr;
    QTableView* m_pLstChannel = nullptr;
    QHBoxLayout* m_pHorizontalLayout2 = nullptr;
    QPushButton* m_pBtnDel = nullptr;
    QPushButton* m_pBtnRefresh = nullptr;
    QStandardItemModel* m_pSearchModel = nullptr;
    QStandardItemModel* m_pChannelModel = nullptr;
    QCheckBoxHeader* m_pSearchHeader = nullptr;
    QCheckBoxHeader* m_pChannelHeader = nullptr;
    IDevice* m_pDevice = nullptr; // not owned
    CRemoteDevInitDlg* m_pDevInitDlg = nullptr;
    // Rows are being built: their item changes are not the user's.
    bool m_bFilling = false;
    bool m_bSorted = false;
    bool m_bNextAscending = true;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    std::map<QString, QString> m_mapChangedAddress;
};
