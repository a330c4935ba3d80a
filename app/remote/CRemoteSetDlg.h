#pragma once

#include "device/DeviceRecords.h"

#include "widgets/CPlaceholderPage.h"

class CDevice;
class IDevice;

// The "Remote" tab (a recorder's remote channels). Not built yet: a placeholder that starts no read.
class CRemoteSetDlg : public CPlaceholderPage
{
    Q_OBJECT

public:
    explicit CRemoteSetDlg(QWidget* parent = nullptr);
    ~CRemoteSetDlg() override;

    void SetDevice(CDevice* pDevice);
    void ReleaseDevice(IDevice* pDevice);
    void ClearTables();
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    CDevice* GetDevice() const { return m_pDevice; }

private:
    CDevice* m_pDevice = nullptr; // not owned
};
