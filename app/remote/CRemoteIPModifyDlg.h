/*
 * Declares the IP-modify dialog. Its public setters seed the form, and GetIPSettings and Step read
 * the result once the dialog has been accepted. The accessors hand out the form's child widgets so
 * that outside code can read or drive them directly.
 */
#pragma once

#include "device/RemoteCameraRecords.h"

#include "widgets/CBaseDlg.h"

class CNotifyDlg;
class QIPLineEdit;
class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPushButton;
class QRadioButton;

// Collects new IPv4 settings and the login for cameras behind a recorder; changes nothing itself.
class CRemoteIPModifyDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CRemoteIPModifyDlg(QWidget* parent);
    ~CRemoteIPModifyDlg() override;

    void SetSelectedCount(int nCount);
    void SetAddress(const QString& strIP, const QString& strMask, const QString& strGateway);
    void GetIPSettings(REMOTE_IP_MODIFY_INFO& stInfo) const;
    // Value taken at the last OK click; it stays 1 if OK was never pressed.
    int Step() const { return m_nStep; }

    // Each accessor returns a widget created in InitUI, which the dialog still owns.
    QLabel* CountLabel() const { return m_pLabCount; }
    QLineEdit* UserEdit() const { return m_pEditUser; }
    QPasswordEdit* PasswordEdit() const { return m_pEditPassword; }
    QRadioButton* StaticButton() const { return m_pRadStatic; }
    QRadioButton* DhcpButton() const { return m_pRadDhcp; }
    QIPLineEdit* IPEdit() const { return m_pEditIP; }
    QIPLineEdit* MaskEdit() const { return m_pEditMask; }
    QIPLineEdit* GatewayEdit() const { return m_pEditGateway; }
    QLineEdit* StepEdit() const { return m_pEditStep; }

public slots:
    void SlotBtnOKClicked();
    void SlotRadioBtnClicked(bool);

protected:
    void InitUI() override;

private:
    // Snapshots taken on each OK click and used only for validation there; GetIPSettings reads the
    // widgets themselves.
    QString m_strIP;
    QString m_strMask;
    QString m_strGateway;
    int m_nStep = 1;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    QLabel* m_pLabCount = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QPasswordEdit* m_pEditPassword = nullptr;
    QRadioButton* m_pRadStatic = nullptr;
    QRadioButton* m_pRadDhcp = nullptr;
    QLabel* m_pLabIP = nullptr;
    QLabel* m_pLabMask = nullptr;
    QLabel* m_pLabGateway = nullptr;
    QLabel* m_pLabStep = nullptr;
    QIPLineEdit* m_pEditIP = nullptr;
    QIPLineEdit* m_pEditMask = nullptr;
    QIPLineEdit* m_pEditGateway = nullptr;
    QLineEdit* m_pEditStep = nullptr;
    QPushButton* m_pBtnOK = nullptr;
};
