/*
 * Runs a device-list workbook import on its own worker thread. Start launches ImportThread, which
 * reads the sheet's used range and keeps the data rows that are not empty. For each kept row,
 * ImportRow logs into the device through the device manager and returns a result text, which is
 * written into a result column; the workbook is then saved in place. Every path, including
 * exceptions, ends in Finish, which clears the manual-adding and running flags and emits
 * SigImportFinished. When the save fails, the document is parked under m_mtxUnsaved so the GUI
 * thread can take it. The stop flag is read only between rows.
 */
#include "CDevListImportThread.h"

#include "DevListWorkbook.h"

#include "device/CDeviceManager.h"
#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ProtocolTexts.h"
#include "foundation/ResultTexts.h"
#include "foundation/SoftCheck.h"

#include "xlsx/Document.h"

#include <QCoreApplication>

#include <exception>
#include <vector>

namespace {

constexpr int MAX_PORT = 65535;

} // namespace

CDevListImportThread::CDevListImportThread(std::atomic<bool>* pManualAdding, QObject* parent)
    : QObject(parent)
    , m_pManualAdding(pManualAdding)
{
    // The result struct travels through a queued connection, so its type must be registered before
    // the first emit.
    qRegisterMetaType<DEVLIST_IMPORT_RESULT>("DEVLIST_IMPORT_RESULT");
    // The worker logs in through the device manager, which is released right after the event loop ends.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        connect(pApp, &QCoreApplication::aboutToQuit, this, &CDevListImportThread::Shutdown);
}

CDevListImportThread::~CDevListImportThread()
{
    Shutdown();
}

bool CDevListImportThread::Start(const QString& strPath)
{
    // exchange returns the previous value, so a second Start while a run is active fails without
    // touching the thread; only Finish clears the flag again.
    if (m_bRunning.exchange(true))
        return false;
    // A finished worker may still be returning from its last signal.
    if (m_thread.joinable())
        m_thread.join();
    // A stop left over from the previous run must not end this one before its first row.
    m_bStop = false;
    m_thread = std::thread([this, strPath]() {
        // Both catches end in Finish so the GUI always hears that the import ended; an exception
        // escaping a std::thread body would call std::terminate.
        try {
            QString strError;
            ImportThread(strPath, strError);
        } catch (const std::exception& e) {
            qWarning("Device list import ended by an exception: %s", e.what());
            DEVLIST_IMPORT_RESULT stResult;
            stResult.strPath = strPath;
            stResult.strError = QString::fromUtf8(e.what());
            Finish(stResult);
        } catch (...) {
            qWarning("Device list import ended by an exception");
            DEVLIST_IMPORT_RESULT stResult;
            stResult.strPath = strPath;
            Finish(stResult);
        }
    });
    return true;
}

void CDevListImportThread::RequestStop()
{
    m_bStop = true;
}

void CDevListImportThread::Shutdown()
{
    RequestStop();
    // The join waits for the login of the current row to return. The joinable check makes the
    // second call harmless, since both aboutToQuit and the destructor arrive here.
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<QXlsx::Document> CDevListImportThread::TakeUnsavedWorkbook()
{
    std::lock_guard<std::mutex> lock(m_mtxUnsaved);
    // The pointer is moved out, so a second call returns nullptr.
    return std::move(m_pUnsaved);
}

bool CDevListImportThread::ImportThread(const QString& strPath, QString& strError)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxUnsaved);
        // Drops a workbook kept from an earlier failed save, so TakeUnsavedWorkbook only ever
        // returns this run's.
        m_pUnsaved.reset();
    }
    DEVLIST_IMPORT_RESULT stResult;
    stResult.strPath = strPath;

    auto pDoc = std::make_unique<QXlsx::Document>(strPath);
    const QXlsx::CellRange range = pDoc->dimension();
    // nRows counts the rows after the first one. For a used range of rows 1..10 it is 9, and the
    // loop below runs through row nRows + 1 = 10.
    const int nColumns = range.isValid() ? range.lastColumn() - range.firstColumn() + 1 : 0;
    const int nRows = range.isValid() ? range.lastRow() - range.firstRow() : 0;
    // A sheet with at most one row (the header) or too few columns has no list; bRead stays false.
    if (nRows + 1 < 2 || nColumns < DEVLIST_MIN_COLUMNS) {
        strError = tr("Read file data failed.");
        stResult.strError = strError;
        qInfo("Device list import: no list to read (%d rows, %d columns)", nRows, nColumns);
        Finish(stResult);
        return false;
    }
    // Rows with nothing in any column of the list are no devices: a stray cell far below a list would
    // otherwise get a result written into every row up to it.
    std::vector<int> vecListed;
    for (int nRow = DEVLIST_FIRST_DATA_ROW; nRow <= nRows + 1; ++nRow) {
        if (!IsDevListRowEmpty(*pDoc, nRow, range.firstColumn(), range.lastColumn()))
            vecListed.push_back(nRow);
    }
    stResult.bRead = true;
    // nRows reports the non-empty rows, not the used range.
    stResult.nRows = static_cast<int>(vecListed.size());
    const int nResultColumn = DevListResultColumn(nColumns, range.lastColumn());

    qInfo("Device list import started: %d rows (%d in the used range), %d columns", stResult.nRows, nRows, nColumns);
    // The flag is set only once the list has been read, so a read failure never marks the page
    // busy.
    if (m_pManualAdding)
        m_pManualAdding->store(true);
    for (const int nRow : vecListed) {
        // The stop is checked before each row, so a login in progress finishes and its result is
        // written. Rows not reached get no text and are not counted in nDone.
        if (m_bStop) {
            stResult.bStopped = true;
            break;
        }
        QString strResult;
        if (ImportRow(nRow, nColumns, *pDoc, strResult))
            ++stResult.nSucceeded;
        // Every handled row gets a text, the reason included when it failed.
        pDoc->write(nRow, nResultColumn, strResult);
        ++stResult.nDone;
    }

    // The save also runs after a stop, so partial results reach the file.
    stResult.bSaved = pDoc->save();
    if (!stResult.bSaved) {
        stResult.strError = pDoc->errorString();
        strError = stResult.strError;
        // Kept for the GUI thread, which offers to save the results elsewhere.
        pDoc->moveToThread(thread());
        std::lock_guard<std::mutex> lock(m_mtxUnsaved);
        m_pUnsaved = std::move(pDoc);
    }
    qInfo("Device list import ended: %d of %d rows logged in, %d rows handled, stopped %d, saved %d",
          stResult.nSucceeded, stResult.nRows, stResult.nDone, stResult.bStopped ? 1 : 0, stResult.bSaved ? 1 : 0);
    if (m_pManualAdding)
        m_pManualAdding->store(false);
    Finish(stResult);
    return stResult.bSaved;
}

bool CDevListImportThread::ImportRow(int nRow, int nColumns, const QXlsx::Document& doc, QString& strResult)
{
    const DEVLIST_IMPORT_ROW stRow = ReadDevListRow(doc, nRow, nColumns);
    // A row without an IP falls back to a login by serial number, which needs P2P enabled.
    if (stRow.strIP.isEmpty()) {
        if (stRow.strSerialNo.isEmpty()) {
            strResult = tr("IP and SN is null");
            return false;
        }
        if (!g_InitInfoCfg.values.P2PEnabled) {
            strResult = tr("Not Support Yet.");
            return false;
        }
        CDeviceManager* pManager = CDeviceManager::GetExisting();
        VD_CHECK(pManager, strResult = GetErrorText(ERR_FAILED); return false);
        int nErr = 0;
        // A port below 1, such as a blank or zero cell, uses DEVLIST_DEFAULT_P2P_PORT.
        const bool bOk = pManager->LoginDeviceBySN(stRow.strPID.toStdString(), stRow.strSerialNo.toStdString(),
                                                   stRow.strUser.toStdString(), stRow.strPassword.toStdString(),
                                                   stRow.nPort >= 1 ? stRow.nPort : DEVLIST_DEFAULT_P2P_PORT, &nErr);
        // This is the same rule as on the IP path below.
        if (!bOk && nErr == 0)
            nErr = static_cast<int>(ERR_FAILED);
        strResult = GetErrorText(static_cast<uint32_t>(nErr));
        return bOk;
    }

    const int nMethod = LoginMethodFromText(stRow.strLoginMethod);
    // A negative method means the text was not recognised. Only method 1 sets the last argument of
    // LoginDevice.
    if (nMethod < 0) {
        strResult = tr("Invalid login method.");
        return false;
    }
    // The list comes from outside: only a dotted IPv4 address and a real port go to the SDK, so a mistyped
    // cell can neither name a host nor wrap round to another port.
    const std::string strIP = stRow.strIP.toStdString();
    // The port range accepted is 0..65535.
    if (!IsValidIPv4(strIP.c_str()) || stRow.nPort < 0 || stRow.nPort > MAX_PORT) {
        strResult = GetErrorText(ERR_INVALID_IP_PORT);
        return false;
    }
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    VD_CHECK(pManager, strResult = GetErrorText(ERR_FAILED); return false);

    int nErr = 0;
    const bool bOk = pManager->LoginDevice(strIP, stRow.nPort, stRow.strUser.toStdString(),
                                           stRow.strPassword.toStdString(), &nErr, nMethod == 1);
    // A failure never reads "Succeed.".
    if (!bOk && nErr == 0)
        nErr = static_cast<int>(ERR_FAILED);
    strResult = GetErrorText(static_cast<uint32_t>(nErr));
    return bOk;
}

void CDevListImportThread::Finish(const DEVLIST_IMPORT_RESULT& stResult)
{
    if (m_pManualAdding)
        m_pManualAdding->store(false);
    // The running flag is cleared before the emit, so by the time the queued slot runs, IsRunning
    // is already false. A new Start then joins this thread.
    m_bRunning = false;
    emit SigImportFinished(stResult);
}
