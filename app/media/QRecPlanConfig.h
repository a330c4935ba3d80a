#pragma once

#include "widgets/CPlaceholderPage.h"

class CDevice;
class IDevice;
class QVariant;

// The "Rec Plan" tab (a channel's recording schedule). Not built yet: a placeholder that starts no read.
class QRecPlanConfig : public CPlaceholderPage
{
    Q_OBJECT

public:
    explicit QRecPlanConfig(QWidget* parent = nullptr);
    ~QRecPlanConfig() override;

    void SetDevice(CDevice* pDevice);
    void ReleaseDevice(IDevice* pDevice);
    // Fills the tab from the device's cached "Record" document.
    void LoadRecordPlan(const QVariant& param);
    CDevice* GetDevice() const { return m_pDevice; }
    // How often the tab was asked to fill itself.
    int LoadCount() const { return m_nLoads; }

private:
    CDevice* m_pDevice = nullptr; // not owned
    int m_nLoads = 0;
};
