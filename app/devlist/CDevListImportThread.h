#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace QXlsx {
class Document;
}

// How a device-list import ended; travels by value to the GUI thread.
struct DEVLIST_IMPORT_RESULT
{
    QString strPath;
    // The list could be read and has at least one data row and 13 columns.
    bool bRead = false;
    // The results were saved into the list's own file.
    bool bSaved = false;
    // A stop ended the import before its last row.
    bool bStopped = false;
    int nSucceeded = 0;
    // Data rows of the list, and how many of them were handled before the end or the stop.
    int nRows = 0;
    int nDone = 0;
    // Why reading or saving failed; empty otherwise.
    QString strError;
};
Q_DECLARE_METATYPE(DEVLIST_IMPORT_RESULT)

// Imports a device list: logs into the device of every data row, writes each row's result into the row and
// saves the workbook in place. The object lives on the GUI thread and owns the one worker thread; the worker
// reports only through the queued SigImportFinished and the manual-adding flag. The import has a stop of its
// own, which only RequestStop sets, so no other message of the page can end it.
class CDevListImportThread final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CDevListImportThread)

public:
    // pManualAdding (not owned) is set while the rows are worked through; the page's busy checks read it.
    explicit CDevListImportThread(std::atomic<bool>* pManualAdding, QObject* parent = nullptr);
    // Stops a running import after its current row and waits for it.
    ~CDevListImportThread() override;

    // Starts the worker on strPath; false when an import runs already.
    bool Start(const QString& strPath);
    // The worker finishes the row in progress, saves what it has and reports the count so far.
    void RequestStop();
    bool IsRunning() const { return m_bRunning.load(); }
    // Waits for the worker (it has been asked to stop); used at exit, before the device manager goes.
    void Shutdown();

    // The worker's body; blocks until the list is done. Emits SigImportFinished once. Public so tests can run
    // it on a thread of their own.
    bool ImportThread(const QString& strPath, QString& strError);

    // The workbook of the last import whose save failed, results included, so that it can be saved elsewhere;
    // nullptr when there is none. GUI thread, after SigImportFinished.
    std::unique_ptr<QXlsx::Document> TakeUnsavedWorkbook();

signals:
    void SigImportFinished(DEVLIST_IMPORT_RESULT stResult);

private:
    // The result text of one row after its login (or the reason it was not tried); true when it logged in.
    bool ImportRow(int nRow, int nColumns, const QXlsx::Document& doc, QString& strResult);
    void Finish(const DEVLIST_IMPORT_RESULT& stResult);

    std::atomic<bool>* m_pManualAdding = nullptr; // not owned
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRunning{false};
    std::thread m_thread;
    std::mutex m_mtxUnsaved;
    std::unique_ptr<QXlsx::Document> m_pUnsaved;
};
