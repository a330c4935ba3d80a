/*
 * Runs one drive's card polling on its own thread over a dynamically loaded reader library. The
 * constructor loads the library and resolves its exports. Monitor then reports its start, checks
 * that the volume is an accepted USB reader, and loops. Each poll reuses the device handle kept in
 * m_info, reads the CID and one 512-byte block, decodes the CID and emits a copy of m_info, then
 * waits up to 100 ms or until Stop wakes it. On leaving the loop it closes the held handle and
 * reports the end.
 */
#include "CDriveMonitorThread.h"

#include "CCidDecoder.h"
#include "SdCardSettings.h"

#include "foundation/AppPaths.h"

#include "CVolumeCatalog.h"
#include "ReaderGuard.h"

#include <QDebug>
#include <QLibrary>

#include <chrono>
#include <cstring>

namespace {

// Shared by all monitors and read only when a monitor's constructor loads the library, so a new
// path affects only monitors built afterwards.
QString g_strLibraryPath;
QMutex g_mtxLibraryPath;

// A SMART page selector of the reader firmware; nothing in the program reads the version.
constexpr uint32_t SMART_VERSION_SELECTOR = 0x00000001;

}  // namespace

void CDriveMonitorThread::SetLibraryPath(const QString& strPath)
{
    QMutexLocker lock(&g_mtxLibraryPath);
    g_strLibraryPath = strPath;
}

QString CDriveMonitorThread::LibraryPath()
{
    QMutexLocker lock(&g_mtxLibraryPath);
    return g_strLibraryPath.isEmpty() ? GetAppDir() + "/cardsense/libcardsense.so" : g_strLibraryPath;
}

CDriveMonitorThread::CDriveMonitorThread(const QString& rootPath, QObject* parent)
    : QThread(parent)
    , m_strRootPath(rootPath)
{
    LoadCardReaderLibrary();
}

CDriveMonitorThread::~CDriveMonitorThread()
{
    UnloadLibrary();
}

void CDriveMonitorThread::LoadCardReaderLibrary()
{
    QMutexLocker lock(&m_mtxLibrary);
    const QString strPath = LibraryPath();
    // The library stays locally owned until every required export resolves, so m_pLibrary is set
    // only for a complete binding and HasLibrary reports false otherwise.
    auto pLibrary = std::make_unique<QLibrary>(strPath);
    if (!pLibrary->load()) {
        qDebug() << "Failed to load libcardsense.so:" << strPath << "error:" << pLibrary->errorString();
        return;
    }
    m_pfnOpenDevice = reinterpret_cast<PFN_OPEN>(pLibrary->resolve("OpenDevice"));
    m_pfnInitDevice = reinterpret_cast<PFN_HANDLE>(pLibrary->resolve("InitDevice"));
    m_pfnCloseDevice = reinterpret_cast<PFN_HANDLE>(pLibrary->resolve("CloseDevice"));
    m_pfnReadCIDRegister = reinterpret_cast<PFN_CID>(pLibrary->resolve("ReadCIDRegister"));
    m_pfnCheckDeviceStatus = reinterpret_cast<PFN_HANDLE>(pLibrary->resolve("CheckDeviceStatus"));
    m_pfnLogicalRead = reinterpret_cast<PFN_READ>(pLibrary->resolve("LogicalRead"));
    m_pfnReadSmartInfo = reinterpret_cast<PFN_SMART>(pLibrary->resolve("ReadSmartInfo"));
    // ReadSmartInfo is optional: without it the poll still works and ReadSmartVersion returns
    // empty text.
    if (!m_pfnOpenDevice || !m_pfnInitDevice || !m_pfnCloseDevice || !m_pfnReadCIDRegister ||
        !m_pfnCheckDeviceStatus || !m_pfnLogicalRead) {
        qDebug() << "libcardsense.so exports are incomplete:" << strPath;
        pLibrary->unload();
        m_pfnOpenDevice = nullptr;
        m_pfnInitDevice = nullptr;
        m_pfnCloseDevice = nullptr;
        m_pfnReadCIDRegister = nullptr;
        m_pfnCheckDeviceStatus = nullptr;
        m_pfnLogicalRead = nullptr;
        m_pfnReadSmartInfo = nullptr;
        return;
    }
    m_pLibrary = std::move(pLibrary);
}

void CDriveMonitorThread::UnloadLibrary()
{
    QMutexLocker lock(&m_mtxLibrary);
    if (m_pLibrary)
        m_pLibrary->unload();
    m_pLibrary.reset();
}

bool CDriveMonitorThread::HasLibrary() const
{
    QMutexLocker lock(&m_mtxLibrary);
    return m_pLibrary != nullptr;
}

void CDriveMonitorThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mtxWake);
        // Clearing the flag under the wait mutex means the poll loop either sees it before waiting
        // or is already waiting and receives the notify, so no wake-up is lost.
        m_bRunning.exchange(false);
    }
    m_cvWake.notify_all();
}

void CDriveMonitorThread::run()
{
    // Catching here keeps an exception from leaving run(); the monitor then ends without its
    // MONITOR_ENDED report.
    try {
        Monitor();
    } catch (const std::exception& e) {
        qWarning() << "drive monitor" << m_strRootPath << "ended by an exception:" << e.what();
    }
}

void CDriveMonitorThread::Monitor()
{
    // The first character of the root is the drive letter. An empty root gives 0, which the page
    // ignores as outside A-Z.
    const char cLetter = m_strRootPath.isEmpty() ? 0 : m_strRootPath.at(0).toLatin1();
    emit statusChanged(MONITOR_STARTED, cLetter, SD_CARD_INFO());
    if (!IsCardReaderDrive(cLetter) || !HasLibrary()) {
        emit statusChanged(MONITOR_NOT_READER, cLetter, SD_CARD_INFO());
        return;
    }
    emit statusChanged(MONITOR_READER_FOUND, cLetter, SD_CARD_INFO());
    while (m_bRunning.load()) {
        // The flag is read again so that a poll finishing after Stop emits no report.
        if (PollCard(cLetter) && m_bRunning.load())
            emit statusChanged(MONITOR_POLLED, cLetter, m_info);
        std::unique_lock<std::mutex> lock(m_mtxWake);
        m_cvWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return !m_bRunning.load(); });
    }
    CloseHeld();
    emit statusChanged(MONITOR_ENDED, cLetter, SD_CARD_INFO());
}

void CDriveMonitorThread::CloseHeld()
{
    // The handle stays open across polls, and this is where it is released at the end.
    if (m_info.handle && m_pfnCloseDevice)
        m_pfnCloseDevice(reinterpret_cast<void*>(m_info.handle));
    m_info.handle = 0;
}

bool CDriveMonitorThread::IsCardReaderDrive(char cLetter)
{
    // Vendor and product come from the catalogue, bounded to their INQUIRY fields.
    SIO_VOLUME vol;
    if (!CVolumeCatalog::Instance().Find(cLetter, &vol))
        return false;
    if (vol.disk.bRootFs || !vol.disk.bRemovable || !vol.disk.bUsb)
        return false;
    return SioIsAcceptedReaderIdentity(vol.disk.strVendor.substr(0, 8), vol.disk.strProduct.substr(0, 16));
}

bool CDriveMonitorThread::PollCard(char cLetter)
{
    uint8_t arrCid[16] = {};
    if (!ReadCardOnce(cLetter, arrCid))
        return false;
    CCidDecoder::Decode(arrCid, &m_info);
    return true;
}

bool CDriveMonitorThread::ReadCardOnce(char cLetter, uint8_t* pOut16)
{
    if (!m_pfnOpenDevice || !m_pfnInitDevice || !m_pfnCloseDevice || !m_pfnReadCIDRegister ||
        !m_pfnCheckDeviceStatus || !m_pfnLogicalRead || !pOut16)
        return false;
    // A handle from an earlier poll is reused, and a device is opened only when none is held.
    void* hDevice = reinterpret_cast<void*>(m_info.handle);
    if (!hDevice)
        hDevice = m_pfnOpenDevice(cLetter);
    // Resetting m_info drops the last poll's fields, including the handle, which is stored back as
    // soon as a device is open. A failed open leaves no handle, while any later failure keeps the
    // handle for the next poll.
    m_info = SD_CARD_INFO();
    if (!hDevice)
        return false;
    m_info.handle = reinterpret_cast<qintptr>(hDevice);
    if (m_pfnInitDevice(hDevice) != 0)
        return false;
    const int32_t nStatus = m_pfnCheckDeviceStatus(hDevice);
    // Only 5 means no card; any other failure is a failed poll, and the cell keeps its verdict.
    if (nStatus == 5) {
        // Status 1 with an empty CID is what Evaluate reports as no card inserted; this still
        // counts as a successful poll.
        m_info.status = 1;
        return true;
    }
    if (nStatus != 0)
        return false;
    if (m_pfnReadCIDRegister(hDevice, pOut16) != 0)
        return false;
    if (m_pfnLogicalRead(hDevice, 0, m_arrSector, sizeof(m_arrSector)) != 0)
        return false;
    // The reader delivers four little-endian words; the register is big-endian.
    for (int i = 0; i < 16; i += 4) {
        // Each 4-byte word is reversed, so 44 33 22 11 becomes 11 22 33 44.
        std::swap(pOut16[i], pOut16[i + 3]);
        std::swap(pOut16[i + 1], pOut16[i + 2]);
    }
    // Only a fully successful read sets the tag, and Evaluate uses the tag to separate a real
    // reader result from a zero CID.
    m_info.tag = QLatin1String(SD_TAG_SUPPORTED_READER);
    return true;
}

QString CDriveMonitorThread::SmartVersionText(const uint8_t* pPage512)
{
    bool bEmpty = true;
    // Stops scanning at the first non-zero byte.
    for (int i = 0; i < 512 && bEmpty; ++i)
        bEmpty = pPage512[i] == 0;
    if (bEmpty)
        return QString();
    const uint8_t* p = pPage512 + 4;
    // A fixed four-byte signature at the start marks bytes 4-7 as most significant first; without
    // it the bytes are taken in reverse.
    const bool bBigEndian = pPage512[0] == 96 && pPage512[1] == 32 && pPage512[2] == 58 && pPage512[3] == 70;
    const uint8_t arrBytes[4] = {bBigEndian ? p[0] : p[3], bBigEndian ? p[1] : p[2], bBigEndian ? p[2] : p[1],
                                 bBigEndian ? p[3] : p[0]};
    bool bPrintable = true;
    for (uint8_t n : arrBytes)
        bPrintable = bPrintable && n >= 32 && n <= 126;
    if (bPrintable)
        return QString::fromLatin1(reinterpret_cast<const char*>(arrBytes), 4);
    // If the bytes are not printable, they are read as one big-endian number. For example, 00 00
    // 01 02 without the signature becomes 02 01 00 00, which is 33619968.
    const uint32_t nValue = (uint32_t(arrBytes[0]) << 24) | (uint32_t(arrBytes[1]) << 16) |
                            (uint32_t(arrBytes[2]) << 8) | arrBytes[3];
    return QString::number(nValue);
}

QString CDriveMonitorThread::ReadSmartVersion()
{
    // Needs the optional export and a handle kept from a poll; otherwise it returns empty text.
    if (!m_pfnReadSmartInfo || !m_info.handle)
        return QString();
    uint8_t arrPage[512] = {};
    const int32_t nRet = m_pfnReadSmartInfo(reinterpret_cast<void*>(m_info.handle), SMART_VERSION_SELECTOR, arrPage);
    if (nRet != 0) {
        qDebug() << "ReadSmartInfo failed, ret=" << nRet;
        return QString();
    }
    const QString strVersion = SmartVersionText(arrPage);
    if (strVersion.isEmpty())
        qDebug() << "ReadSmartInfo empty buffer";
    else
        qDebug() << "ReadSmartInfo ok, ver=" << strVersion;
    return strVersion;
}
