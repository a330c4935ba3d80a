#pragma once

#include <QWidget>

#include <memory>

class CDevice;
class QRegularExpressionValidator;

namespace Ui {
class ConnectPortCfg;
}

// The "Connect Port" section of the network tab: connection limit and service ports of a recorder, read and
// written on the GUI thread. Its save checks ranges by device class, reserved ports of a camera, one change at
// a time outside a recorder and duplicate ports, and asks before a change that restarts the device.
class ConnectPortCfg : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectPortCfg(QWidget* parent = nullptr);
    ~ConnectPortCfg() override;

    void SetDevice(CDevice* pDevice);
    void Reset();
    // The save check of the form (shows its own messages); true when the save may go on.
    bool CheckSave();

    Ui::ConnectPortCfg* Form() const { return m_pUi.get(); }

public slots:
    void OnBtnGetClicked();
    void OnBtnSaveClicked();
    bool OnIPCHTTPValid(int iPort);
    bool OnIPCRTSPValid(int iPort);
    bool OnIPCHTTPSValid(int iPort);

private:
    bool IPCPortValid(int iPort, int nDefault, const QString& strTip);
    void SetEditsEnabled(bool bEnabled);
    // The loaded values into the device's port summary.
    void WriteSummary();

    std::unique_ptr<Ui::ConnectPortCfg> m_pUi;
    QRegularExpressionValidator* m_pTcpValidator = nullptr;
    QRegularExpressionValidator* m_pUdpValidator = nullptr;
    QRegularExpressionValidator* m_pMaxValidator = nullptr;
    CDevice* m_pDevice = nullptr; // not owned
    int m_nMaxConnectionsLimit = 20;
    int m_nMaxConnections = 0;
    int m_nTcpPort = 0;
    int m_nUdpPort = 0;
    int m_nHttpPort = 0;
    int m_nRtspPort = 0;
    bool m_bHttpsValid = false;
    int m_nHttpsPort = 0;
};
