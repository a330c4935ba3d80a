#pragma once

#include "CDevListImportThread.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

class CNotifyDlg;
class IDevice;
class QWidget;

// The device table page's workbook buttons: the export of the checked devices and the import of a device list
// with its own stop box. Messages go to the page's kept box, except the import's progress, which has a box of
// its own so that no other message can end or hide its "Stop Import". GUI thread only.
class CDevListWorkbookUI final : public QObject
{
    Q_OBJECT

public:
    // pPage parents the boxes and dialogs; pPageBox (not owned) is the page's kept message box; pManualAdding
    // (not owned) is the page's manual-adding flag, set while an import works through its rows.
    CDevListWorkbookUI(QWidget* pPage, CNotifyDlg* pPageBox, std::atomic<bool>* pManualAdding);
    ~CDevListWorkbookUI() override;

    // vecChecked: the devices of the checked rows, top to bottom.
    void ExportDevices(const QVector<IDevice*>& vecChecked);
    void ImportDevices();

    // From the start of an import until its end has been shown, so that the device messages of its last rows,
    // which arrive before the end, still count as the import's.
    bool IsImportRunning() const { return m_bImportActive; }
    CDevListImportThread* Importer() const { return m_pImport; }
    CNotifyDlg* ImportBox() const { return m_pImportBox; }

signals:
    // One import has ended and its message was shown.
    void SigImportDone(DEVLIST_IMPORT_RESULT stResult);

private slots:
    void OnImportFinished(DEVLIST_IMPORT_RESULT stResult);
    void OnImportBoxEnded();

private:
    void ShowPageMsg(const QString& strText);
    // Offers to save the results of an import whose list could not be written, until saved or declined.
    void OfferSaveElsewhere(const DEVLIST_IMPORT_RESULT& stResult);

    QWidget* m_pPage = nullptr;        // not owned
    CNotifyDlg* m_pPageBox = nullptr;  // not owned
    std::atomic<bool>* m_pManualAdding = nullptr; // not owned
    CNotifyDlg* m_pImportBox = nullptr;
    CDevListImportThread* m_pImport = nullptr;
    bool m_bImportActive = false;
};
