/*
 * Shows a device's storage. A recorder ("NVR") gets a table row per disk, each with its own Format
 * button; a camera ("IPC") gets a bar for the first disk with one Format button. SetDevice picks
 * which of the two is visible, and DoCommand refills the disk view. A Format click goes through
 * StartFormat, which asks the user, claims the device and queues the format on a device worker. A
 * CID/SMART panel of caption-named value labels is built by BuildSDCardPanel and filled by
 * FillSDCardInfo from the first disk's JSON.
 */
#include "CStorageInfo.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "widgets/CentredItem.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/ColumnWidthForHeader.h"
#include "widgets/StyledWidgets.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <json/json.h>

#include <iterator>

namespace {

// Byte divisors: the table shows gibibytes with two decimals, and the bar counts whole mebibytes.
const double GIB = 1024.0 * 1024.0 * 1024.0;
const double MIB = 1024.0 * 1024.0;
// Name of the dynamic property that carries a disk's row index on its Format button.
const char DISK_INDEX[] = "diskIndex";
// The disk table's columns before the stretched Operation column.
const int DISK_WIDTHS[] = {80, 100, 100, 200};

// CID and SMART captions, in the order of their value labels.
const char* const CID_CAPTIONS[] = {
    QT_TRANSLATE_NOOP("CStorageInfo", "Manufacturer ID"), QT_TRANSLATE_NOOP("CStorageInfo", "OEM ID"),
    QT_TRANSLATE_NOOP("CStorageInfo", "Product Date"),    QT_TRANSLATE_NOOP("CStorageInfo", "Product Name"),
    QT_TRANSLATE_NOOP("CStorageInfo", "Product Revision"),
    QT_TRANSLATE_NOOP("CStorageInfo", "Product Serial Number")};
// Each row holds the left and right captions of one panel line, which are laid out in two column
// pairs.
const char* const SMART_CAPTIONS[][2] = {
    {QT_TRANSLATE_NOOP("CStorageInfo", "Degree of Wear"), QT_TRANSLATE_NOOP("CStorageInfo", "Write All Sect Num")},
    {QT_TRANSLATE_NOOP("CStorageInfo", "Original Bad Block"), QT_TRANSLATE_NOOP("CStorageInfo", "Phy Wr GB Num")},
    {QT_TRANSLATE_NOOP("CStorageInfo", "New Bad Block"), QT_TRANSLATE_NOOP("CStorageInfo", "VDT Num")},
    {QT_TRANSLATE_NOOP("CStorageInfo", "Life Time Total"), QT_TRANSLATE_NOOP("CStorageInfo", "Power on Cnt")},
    {QT_TRANSLATE_NOOP("CStorageInfo", "Remaining Life Time"), QT_TRANSLATE_NOOP("CStorageInfo", "CRC Err")},
    {QT_TRANSLATE_NOOP("CStorageInfo", "blocks for replacing"),
     QT_TRANSLATE_NOOP("CStorageInfo", "Year Month of Use")}};

// Only group codes 0 to 4 have a caption; any other code shows "Unknown".
QString RightText(int nGroup)
{
    switch (nGroup) {
    case 0: return CStorageInfo::tr("Unknown");
    case 1: return CStorageInfo::tr("Read-Write");
    case 2: return CStorageInfo::tr("Read-Only");
    case 3: return CStorageInfo::tr("Redundant HDD");
    case 4: return CStorageInfo::tr("DrawFrame");
    default: return QStringLiteral("Unknown");
    }
}

// Only states 1 and 2 have a caption; every other value, 0 included, shows "Unknown".
QString StateText(int nState)
{
    switch (nState) {
    case 1: return CStorageInfo::tr("Disk Normal");
    case 2: return CStorageInfo::tr("Disk Error");
    default: return CStorageInfo::tr("Unknown");
    }
}

// A SMART counter as the panel shows it; bWide also takes unsigned (full 64-bit) and floating values.
bool SmartNumber(const Json::Value& js, bool bWide, QString& strOut)
{
    // Narrow counters accept only signed integers. Wide ones also take unsigned 64-bit values and
    // reals, which the cast truncates toward zero, so 12.9 shows as "12". Any other type returns
    // false and leaves strOut unchanged.
    switch (js.type()) {
    case Json::intValue: strOut = QString::number(js.asInt64()); return true;
    case Json::uintValue:
        if (!bWide)
            return false;
        strOut = QString::number(js.asUInt64());
        return true;
    case Json::realValue:
        if (!bWide)
            return false;
        strOut = QString::number(static_cast<qint64>(js.asDouble()));
        return true;
    default: return false;
    }
}

} // namespace

CStorageInfo::CStorageInfo(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CStorageInfo::~CStorageInfo() = default;

void CStorageInfo::showEvent(QShowEvent* pEvent)
{
    QWidget::showEvent(pEvent);
    if (m_bDiskColumnsSized)
        return;
    // Only once shown does the header have the style sheet's font its texts are measured in. Later shows keep
    // what the user dragged.
    m_bDiskColumnsSized = true;
    for (int i = 0; i < static_cast<int>(std::size(DISK_WIDTHS)); ++i)
        m_pTableDisks->setColumnWidth(i, ColumnWidthForHeader(m_pTableDisks, i, DISK_WIDTHS[i]));
}

void CStorageInfo::InitUI()
{
    // Five columns: the last, Operation, holds per-row Format widgets, and rows are added only by
    // FillDiskTable.
    m_pModelDisks = new QStandardItemModel(0, 5, this);
    m_pModelDisks->setHorizontalHeaderLabels(
        {tr("Device Name"), tr("Right"), tr("State"), tr("Remained Space/All Space"), tr("Operation")});

    m_pTableDisks = new QTableView();
    m_pTableDisks->setModel(m_pModelDisks);
    m_pTableDisks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableDisks->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableDisks->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableDisks->verticalHeader()->hide();
    m_pTableDisks->setAlternatingRowColors(true);
    m_pTableDisks->setWordWrap(false);
    m_pTableDisks->setFocusPolicy(Qt::NoFocus);
    // The last column takes the leftover width, which is why DISK_WIDTHS sizes only the first
    // four.
    m_pTableDisks->horizontalHeader()->setStretchLastSection(true);
    m_pTableDisks->setMinimumHeight(100);

    m_pWidgetDisks = new QWidget();
    auto* pGrid = new QGridLayout(m_pWidgetDisks);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(5);
    // The heading and split line span all four columns; the memory row below splits into label, a
    // two-column bar and the button.
    pGrid->addWidget(CreateHeadLabel(tr("Memory Info"), m_pWidgetDisks), 0, 0, 1, 4);
    pGrid->addWidget(CreateSplitLine(m_pWidgetDisks), 1, 0, 1, 4);
    pGrid->addWidget(m_pTableDisks, 2, 0, 1, 4);
    m_pLabMemory = new QLabel(tr("Memory Info"));
    m_pBarMemory = new QProgressBar();
    m_pBtnFormatSD = CreateTopButton(tr("Format"), m_pWidgetDisks);
    m_pBtnFormatSD->setObjectName("btnFormatSD");
    connect(m_pBtnFormatSD, &QPushButton::clicked, this, &CStorageInfo::SlotBtnFormatSDClicked);
    pGrid->addWidget(m_pLabMemory, 3, 0);
    pGrid->addWidget(m_pBarMemory, 3, 1, 1, 2);
    pGrid->addWidget(m_pBtnFormatSD, 3, 3);

    m_pWidgetSDCard = BuildSDCardPanel();
    m_pWidgetSDCard->hide();

    auto* pContent = new QWidget();
    pContent->setProperty("devmanger", "widget");
    auto* pBox = new QVBoxLayout(pContent);
    pBox->setContentsMargins(10, 10, 10, 24);
    pBox->addWidget(m_pWidgetDisks);
    pBox->addWidget(m_pWidgetSDCard);
    pBox->addStretch();
    m_pScrollArea = new QScrollArea();
    // Resizable so the content follows the viewport; DoCommand's adjustSize lets the scroll range
    // follow the rows.
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setContentsMargins(0, 0, 0, 30);
    m_pScrollArea->setWidget(pContent);
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->addWidget(m_pScrollArea);
}

// Lays out 22 grid rows. The CID heading sits at 0 with six pairs at 2 to 7, and the SMART heading
// at 8 with six rows of two pairs at 10 to 15. Details at 16 has File System at 18, and Smart
// Version at 19 has its value at 21. That makes twenty value labels, each starting as "-".
QWidget* CStorageInfo::BuildSDCardPanel()
{
    auto* pPanel = new QWidget();
    auto* pGrid = new QGridLayout(pPanel);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(5);
    // Caption columns 0 and 2 get a minimum width so the two halves of the SMART rows line up.
    pGrid->setColumnMinimumWidth(0, 120);
    pGrid->setColumnMinimumWidth(2, 120);
    // Every heading takes two rows, the label across four columns and a split line below it;
    // bFilled only switches on background fill.
    auto addHeading = [&](const QString& strText, int nRow, bool bFilled) {
        QLabel* pHead = CreateHeadLabel(strText, pPanel);
        if (bFilled)
            pHead->setAutoFillBackground(true);
        pGrid->addWidget(pHead, nRow, 0, 1, 4);
        pGrid->addWidget(CreateSplitLine(pPanel), nRow + 1, 0, 1, 4);
    };
    auto addPair = [&](const char* szCaption, int nRow, int nColumn) {
        pGrid->addWidget(new QLabel(tr(szCaption)), nRow, nColumn);
        auto* pValue = new QLabel("-");
        // The untranslated caption becomes the value label's object name. ValueLabel finds labels
        // by that name, so each key string in FillSDCardInfo must match a caption here exactly, or
        // the lookup returns nullptr.
        pValue->setObjectName(szCaption);
        pGrid->addWidget(pValue, nRow, nColumn + 1);
        // Collected so FillSDCardInfo can reset every value to "-" in one pass.
        m_lstValueLabels.append(pValue);
    };
    addHeading(tr("CID Info"), 0, true);
    for (int i = 0; i < 6; ++i)
        addPair(CID_CAPTIONS[i], 2 + i, 0);
    addHeading(tr("SMART Info"), 8, true);
    for (int i = 0; i < 6; ++i) {
        addPair(SMART_CAPTIONS[i][0], 10 + i, 0);
        addPair(SMART_CAPTIONS[i][1], 10 + i, 2);
    }
    addHeading(tr("Details"), 16, false);
    addPair(QT_TRANSLATE_NOOP("CStorageInfo", "File System"), 18, 0);
    addHeading(tr("Smart Version"), 19, false);
    addPair(QT_TRANSLATE_NOOP("CStorageInfo", "SMART Version"), 21, 0);
    return pPanel;
}

// Linear search over the value labels by object name; any caption not built in BuildSDCardPanel
// gives nullptr.
QLabel* CStorageInfo::ValueLabel(const QString& strCaption) const
{
    for (QLabel* pLabel : m_lstValueLabels) {
        if (pLabel->objectName() == strCaption)
            return pLabel;
    }
    return nullptr;
}

int CStorageInfo::Activate(const QVariant& /*param*/)
{
    // Activation only empties the disk rows; FillDiskTable rebuilds them.
    m_pModelDisks->removeRows(0, m_pModelDisks->rowCount());
    return 0;
}

int CStorageInfo::DoCommand(const std::string& /*command*/, const QVariant& /*param*/)
{
    m_pWidgetSDCard->hide();
    if (!m_pDevice)
        return 0;
    if (m_pWidgetSDCard->isVisible())
        FillSDCardInfo();
    // isVisible is false while any ancestor is hidden, so the disk view is refilled only while
    // this tab is on screen.
    if (m_pWidgetDisks->isVisible())
        FillDiskTable();
    if (QWidget* pContent = m_pScrollArea->widget()) {
        // adjustSize recomputes the content's size from its layout after rows changed, so the
        // scroll area's range matches.
        pContent->adjustSize();
        pContent->updateGeometry();
    }
    return 0;
}

void CStorageInfo::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
    if (!pDevice)
        return;
    // Only "NVR" and "IPC" change the layout; any other type is still stored but keeps the
    // previous visibility.
    const bool bRecorder = pDevice->m_strDevType == "NVR";
    if (!bRecorder && pDevice->m_strDevType != "IPC")
        return;
    // A recorder shows the table and hides the memory row; a camera gets the reverse.
    m_pTableDisks->setVisible(bRecorder);
    m_pLabMemory->setVisible(!bRecorder);
    m_pBarMemory->setVisible(!bRecorder);
    m_pBtnFormatSD->setVisible(!bRecorder);
    // Nothing to format until a read has found the card.
    m_pBtnFormatSD->setEnabled(false);
}

void CStorageInfo::ReleaseDevice(IDevice* pDevice)
{
    // A null argument releases whatever device is held; a different device leaves it in place.
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}

void CStorageInfo::FillDiskTable()
{
    if (!m_pDevice)
        return;
    const int nCount = m_pDevice->m_nDiskCount;
    if (m_pDevice->m_strDevType == "NVR") {
        m_pTableDisks->show();
        m_pLabMemory->hide();
        m_pBarMemory->hide();
        m_pBtnFormatSD->hide();
        // Rows are rebuilt from scratch on every call.
        m_pModelDisks->removeRows(0, m_pModelDisks->rowCount());
        for (int i = 0; i < nCount; ++i) {
            const STORAGE_DISK_INFO* pDisk = m_pDevice->GetDisk(i);
            // The first disk the device cannot return ends the loop, so rows stop there even when
            // m_nDiskCount is larger.
            if (!pDisk)
                break;
            // Example: 0.5 GiB free of 2 GiB gives "0.50G/2.00G".
            const QString strSpace = QString("%1G/%2G")
                                         .arg(pDisk->dFreeSpace / GIB, 0, 'f', 2)
                                         .arg(pDisk->dTotalSpace / GIB, 0, 'f', 2);
            // Row i is named HDD plus i+1, so the first disk shows as HDD1; column 4 gets an empty
            // item so its index exists for setIndexWidget.
            m_pModelDisks->insertRow(i, {CreateCentredItem(tr("HDD") + QString::number(i + 1)),
                                         CreateCentredItem(RightText(pDisk->nGroup)),
                                         CreateCentredItem(StateText(pDisk->nState)), CreateCentredItem(strSpace),
                                         new QStandardItem()});
            auto* pCell = new QWidget();
            auto* pBox = new QHBoxLayout(pCell);
            pBox->setContentsMargins(5, 0, 5, 0);
            pBox->addStretch();
            auto* pButton = new QPushButton(tr("Format"));
            pButton->setMinimumSize(100, 25);
            // The button carries its row index, which SlotBtnFormatDiskClicked reads back from
            // sender() and checks against the current disk count.
            pButton->setProperty(DISK_INDEX, i);
            connect(pButton, &QPushButton::clicked, this, &CStorageInfo::SlotBtnFormatDiskClicked);
            pBox->addWidget(pButton);
            pBox->addStretch();
            // The view takes ownership of the cell; the stretches on both sides centre the button.
            m_pTableDisks->setIndexWidget(m_pModelDisks->index(i, 4), pCell);
        }
    } else if (m_pDevice->m_strDevType == "IPC") {
        m_pTableDisks->hide();
        m_pLabMemory->show();
        m_pBarMemory->show();
        m_pBtnFormatSD->show();
        // A camera's card is disk 0; a missing disk or a zero total counts as no card.
        const STORAGE_DISK_INFO* pCard = m_pDevice->GetDisk(0);
        const bool bCard = pCard && pCard->dTotalSpace > 0;
        if (bCard) {
            // resetFormat brings back the default percentage text after an earlier no-card message
            // replaced it.
            m_pBarMemory->resetFormat();
            // QProgressBar ranges are int, so sizes go in whole MiB: a 32 GiB card with 8 GiB free
            // gives range 0..32768 and value 8192, shown as 25%, the free share.
            m_pBarMemory->setRange(0, static_cast<int>(pCard->dTotalSpace / MIB));
            m_pBarMemory->setValue(static_cast<int>(pCard->dFreeSpace / MIB));
        } else {
            // A 0..1 range at 0 keeps the bar empty while the message replaces the percentage.
            m_pBarMemory->setRange(0, 1);
            m_pBarMemory->setValue(0);
            m_pBarMemory->setFormat(tr("Storage is abnormal or not installed"));
        }
        // Without a card there is nothing to format.
        m_pBtnFormatSD->setEnabled(bCard);
    }
}

// "yyyy-M" yields the first of the month, so "2021-7" becomes 2021-07-01. The end date is
// 2024-10-01 for zh (three years and three months) and 2023-10-01 elsewhere; the end day itself
// still counts as valid. An unparsable string returns false and shows as expired.
bool CStorageInfo::IsWarrantyValid(const QString& strProductDate, const QDate& dtToday, bool bZh)
{
    const QDate dtMade = QDate::fromString(strProductDate, "yyyy-M");
    if (!dtMade.isValid())
        return false;
    const QDate dtEnd = dtMade.addYears(bZh ? 3 : 2).addMonths(3);
    return dtEnd >= dtToday;
}

void CStorageInfo::FillSDCardInfo()
{
    // Only disk 0 is read; without it the labels keep whatever they showed.
    const STORAGE_DISK_INFO* pCard = m_pDevice ? m_pDevice->GetDisk(0) : nullptr;
    if (!pCard)
        return;
    // Every value goes back to "-" first, so a field missing from this read shows no older value.
    for (QLabel* pLabel : m_lstValueLabels)
        pLabel->setText("-");
    const Json::Value& jsCID = pCard->jsCID;
    const char* const CID_KEYS[][2] = {{"ManufacID", "Manufacturer ID"},
                                       {"OEMID", "OEM ID"},
                                       {"ProductName", "Product Name"},
                                       {"ProductRevision", "Product Revision"},
                                       {"ProductSerialNum", "Product Serial Number"}};
    // A CID field is copied only when present as a string; any other type leaves "-".
    if (jsCID.isObject()) {
        for (const auto& keys : CID_KEYS) {
            if (jsCID.isMember(keys[0]) && jsCID[keys[0]].isString())
                ValueLabel(keys[1])->setText(QString::fromStdString(jsCID[keys[0]].asString()));
        }
        if (jsCID.isMember("ProductDate") && jsCID["ProductDate"].isString()) {
            const QString strDate = QString::fromStdString(jsCID["ProductDate"].asString());
            // Today comes from GetClock() rather than the system date, and only a language of
            // exactly "zh" selects the longer term.
            const bool bValid = IsWarrantyValid(strDate, GetClock().Now().date(),
                                                g_InitInfoCfg.values.Language == "zh");
            // Example: "2021-7" judged valid shows as "2021-7 (Not expired)".
            ValueLabel("Product Date")
                ->setText(strDate + " (" + (bValid ? tr("Not expired") : tr("Expired")) + ")");
        }
    }
    const Json::Value& jsSmart = pCard->jsSMART;
    if (jsSmart.isObject()) {
        const char* const NARROW[][2] = {{"dwDegreOfWear", "Degree of Wear"},
                                         {"dwOriginalBadBlock", "Original Bad Block"},
                                         {"dwIncreaseBadBlock", "New Bad Block"},
                                         {"dwLifeTimeTotal", "Life Time Total"},
                                         {"dwRemainLifeTime", "Remaining Life Time"},
                                         {"dwReplaceBlockLeft", "blocks for replacing"}};
        const char* const WIDE[][2] = {{"lwWriteAllSectNum", "Write All Sect Num"},
                                       {"dwPhyWrGBNum", "Phy Wr GB Num"},
                                       {"dwVdtNum", "VDT Num"},
                                       {"dwPoweronNum", "Power on Cnt"},
                                       {"dwCrcNum", "CRC Err"}};
        QString strValue;
        // SmartNumber writes strValue only when it returns true, and setText runs only then, so
        // the reused string never carries a stale number to a label.
        for (const auto& keys : NARROW) {
            if (jsSmart.isMember(keys[0]) && SmartNumber(jsSmart[keys[0]], false, strValue))
                ValueLabel(keys[1])->setText(strValue);
        }
        for (const auto& keys : WIDE) {
            if (jsSmart.isMember(keys[0]) && SmartNumber(jsSmart[keys[0]], true, strValue))
                ValueLabel(keys[1])->setText(strValue);
        }
        // The active time is shown only from 100001 upward, split by 100: 202307 shows as
        // "2023-7", without zero padding. A smaller or non-numeric value blanks the label rather
        // than leaving "-".
        if (jsSmart.isMember("dwActiveTime")) {
            QString strUse;
            if (SmartNumber(jsSmart["dwActiveTime"], true, strValue)) {
                const qint64 nValue = strValue.toLongLong();
                if (nValue >= 100001)
                    strUse = QString("%1-%2").arg(nValue / 100).arg(nValue % 100);
            }
            ValueLabel("Year Month of Use")->setText(strUse);
        }
        if (jsSmart.isMember("dwDevSMARTVersions") && jsSmart["dwDevSMARTVersions"].isString())
            ValueLabel("SMART Version")->setText(QString::fromStdString(jsSmart["dwDevSMARTVersions"].asString()));
    }
    // Set even without CID or SMART data; an empty or whitespace-only name shows "Unknown".
    const QString strFs = QString::fromStdString(pCard->strFileSystem).trimmed();
    ValueLabel("File System")->setText(strFs.isEmpty() ? tr("Unknown") : strFs);
}

void CStorageInfo::SlotBtnFormatDiskClicked()
{
    // sender() is one of the per-row buttons from FillDiskTable; a call from anything else does
    // nothing.
    auto* pButton = qobject_cast<QPushButton*>(sender());
    if (!pButton || !m_pDevice)
        return;
    bool bOk = false;
    const int nIndex = pButton->property(DISK_INDEX).toInt(&bOk);
    // The disk count may have changed since the table was built, so the stored index is checked
    // again before use.
    if (!bOk || nIndex < 0 || nIndex >= m_pDevice->m_nDiskCount)
        return;
    StartFormat(nIndex);
}

void CStorageInfo::SlotBtnFormatSDClicked()
{
    // The card button formats disk 0, and only while the device still returns that disk.
    if (!m_pDevice || !m_pDevice->GetDisk(0))
        return;
    StartFormat(0);
}

void CStorageInfo::StartFormat(int nDiskIndex)
{
    const QString strBusy = tr("Device is setting config, please wait...");
    // Checked before the question, so no confirmation is asked for a format that cannot start; the
    // same busy text is reused if BeginFormat refuses.
    if (m_pDevice->IsFormatting()) {
        CNotifyDlg::ShowMsgBox(strBusy, this, NOTIFY_OK, true);
        return;
    }
    // Any answer other than 1, cancel included, ends here.
    if (CNotifyDlg::ShowMsgBox(tr("Are you sure you want to format?"), this, NOTIFY_OK_CANCEL, true) != 1)
        return;
    // The device may have gone while the question was open.
    CDevice* pDevice = m_pDevice;
    if (!pDevice)
        return;
    // BeginFormat can still refuse after the question, and then the busy message shows instead.
    if (!pDevice->BeginFormat()) {
        CNotifyDlg::ShowMsgBox(strBusy, this, NOTIFY_OK, true);
        return;
    }
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // The job holds the raw device pointer and the index by value. With no manager, or a refused
    // job, EndFormat drops the claim BeginFormat took, so the device is not left marked as
    // formatting.
    if (!pManager || !pManager->RunDeviceWorker(pDevice, [pDevice, nDiskIndex]() { pDevice->FormatStorage(nDiskIndex); }))
        pDevice->EndFormat();
}
