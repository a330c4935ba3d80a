#pragma once

#include "SdCardRecords.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class QLibrary;

// Watches one volume: checks that it is the supported reader, binds cardsense, and polls the card every
// 100 ms. Built and bound on the GUI thread; run() polls on its own thread and reports by queued signal.
class CDriveMonitorThread : public QThread
{
    Q_OBJECT

public:
    CDriveMonitorThread(const QString& rootPath, QObject* parent);
    ~CDriveMonitorThread() override;

    // Clears `running` and wakes the poll pause; the poll in progress finishes first.
    void Stop();
    bool IsRunningFlag() const { return m_bRunning.load(); }
    QString RootPath() const { return m_strRootPath; }
    bool HasLibrary() const;

    // The thread's work, callable directly by tests.
    void Monitor();
    bool IsCardReaderDrive(char cLetter);
    bool PollCard(char cLetter);
    bool ReadCardOnce(char cLetter, uint8_t* pOut16);
    // Closes a held cardsense handle.
    void CloseHeld();
    SD_CARD_INFO Info() const { return m_info; }

    // Version text of a SMART page (four bytes at 4-7), empty for an all-zero page. Nothing calls the
    // reading routine; kept beside the poll.
    static QString SmartVersionText(const uint8_t* pPage512);
    QString ReadSmartVersion();

    // Test seam: the library path; empty restores the program folder's cardsense/libcardsense.so.
    static void SetLibraryPath(const QString& strPath);
    static QString LibraryPath();

signals:
    void statusChanged(int type, char driveLetter, SD_CARD_INFO cardinfo);

protected:
    void run() override;

private:
    void LoadCardReaderLibrary();
    void UnloadLibrary();

    using PFN_OPEN = void* (*)(char);
    using PFN_HANDLE = int32_t (*)(void*);
    using PFN_CID = int32_t (*)(void*, uint8_t*);
    using PFN_SMART = int32_t (*)(void*, uint32_t, uint8_t*);
    using PFN_READ = int32_t (*)(void*, uint32_t, uint8_t*, uint32_t);

    mutable QMutex m_mtxLibrary;
    std::unique_ptr<QLibrary> m_pLibrary;
    PFN_OPEN m_pfnOpenDevice = nullptr;
    PFN_HANDLE m_pfnInitDevice = nullptr;
    PFN_HANDLE m_pfnCloseDevice = nullptr;
    PFN_CID m_pfnReadCIDRegister = nullptr;
    PFN_HANDLE m_pfnCheckDeviceStatus = nullptr;
    PFN_READ m_pfnLogicalRead = nullptr;
    PFN_SMART m_pfnReadSmartInfo = nullptr;
    QString m_strRootPath;
    SD_CARD_INFO m_info;
    std::atomic<bool> m_bRunning{true};
    std::mutex m_mtxWake;
    std::condition_variable m_cvWake;
    // The sector read needs room of its own: the CID buffer holds 16 bytes.
    uint8_t m_arrSector[512] = {};
};
