#pragma once

#include "widgets/CBaseDlg.h"

#include "foundation/FirmwareCheck.h"

#include <QString>
#include <QVariant>

#include <string>

class CNotifyDlg;
class QLabel;
class QLineEdit;
class QPushButton;

// "Upgrade Files": the one firmware file for a batch of devices, chosen with Browse and checked before OK is
// offered. Built once by the upgrade page and reused for each batch. GUI thread only.
class CUpgradeFileUI : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CUpgradeFileUI(QWidget* parent);

    void SetDeviceCount(const QVariant& count);
    QString GetFilePath() const;

    // Runs the file dialog from strLastDir and checks the chosen file; true with strPath when it was accepted.
    // Messages go to pNotice (not modal, the upgrade page's texts) or, without it, to a modal box over pParent.
    static bool CheckFirmwareFile(QWidget* pParent, QString& strLastDir, QString& strPath,
                                  CNotifyDlg* pNotice = nullptr);
    // The message for a refused file, in the dialog's or the page's words.
    static QString CheckText(FIRMWARE_CHECK eCheck, bool bPage);

    QLabel* CountLabel() const { return m_pLabCount; }
    QLineEdit* PathEdit() const { return m_pEditPath; }
    QPushButton* OKButton() const { return m_pBtnOK; }
    QPushButton* BrowseButton() const { return m_pBtnBrowse; }

public slots:
    void SlotBtnBrowseClicked();
    void SlotBtnOKClicked();

protected:
    void InitUI() override;

private:
    std::string m_strName = "UpgradeFileUI";
    QLabel* m_pLabCount = nullptr;
    QLineEdit* m_pEditPath = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QPushButton* m_pBtnBrowse = nullptr;
    bool m_bAccepted = false;
    QString m_strLastDir;
};
