#pragma once

#include "widgets/CBaseDlg.h"

#include <QString>

#include <cstdint>

class CNotifyDlg;
class QCheckBox;
class QIPLineEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// "Modify IP Address": the new IP settings for one device or for the checked devices (start address counted
// up per device, or the same address, or DHCP). It only checks and emits SigModifyIPs; the device table page
// changes the devices. Built once by the page and reused. GUI thread only.
class CDevModifyIPUI : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CDevModifyIPUI(QWidget* parent);

    void SetSingleMode(bool bSingle);
    void SetDeviceCount(int nCount);
    void SetStaticOnly(bool bStaticOnly);

    QRadioButton* StaticButton() const { return m_pRadioStatic; }
    QRadioButton* DhcpButton() const { return m_pRadioDhcp; }
    QCheckBox* SameIPBox() const { return m_pChkSameIP; }
    QPushButton* OKButton() const { return m_pBtnOK; }
    QLabel* IPLabel() const { return m_pLabIP; }
    QIPLineEdit* IPEdit() const { return m_pEditIP; }
    QIPLineEdit* MaskEdit() const { return m_pEditMask; }
    QIPLineEdit* GatewayEdit() const { return m_pEditGateway; }
    QLabel* CountLabel() const { return m_pLabCount; }
    CNotifyDlg* MessageBox() const { return m_pNotifyDlg; }

signals:
    void SigModifyIPs(QString strIP, QString strSubnet, QString strGateway, bool bSameIP, bool bDhcp);

public slots:
    void SlotBtnOKClicked();
    void SlotRadioBtnClicked(bool bchecked);

protected:
    void InitUI() override;

private:
    // The text that refuses the static settings, or null when they fit every selected device.
    const char* CheckStaticInput(const QString& strIP, const QString& strMask, const QString& strGateway,
                                 int* pFitting) const;

    QRadioButton* m_pRadioStatic = nullptr;
    QRadioButton* m_pRadioDhcp = nullptr;
    QCheckBox* m_pChkSameIP = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QLabel* m_pLabIP = nullptr;
    QIPLineEdit* m_pEditIP = nullptr;
    QLabel* m_pLabMask = nullptr;
    QIPLineEdit* m_pEditMask = nullptr;
    QLabel* m_pLabGateway = nullptr;
    QIPLineEdit* m_pEditGateway = nullptr;
    QLabel* m_pLabCount = nullptr;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    bool m_bSameIP = false;
    int32_t m_nDeviceCount = 0;
};
