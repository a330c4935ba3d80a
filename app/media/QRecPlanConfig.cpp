#include "QRecPlanConfig.h"

#include "device/CDevice.h"

#include <QVariant>

QRecPlanConfig::QRecPlanConfig(QWidget* parent)
    : CPlaceholderPage(tr("Rec Plan"), parent)
{
}

QRecPlanConfig::~QRecPlanConfig() = default;

void QRecPlanConfig::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

void QRecPlanConfig::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}

void QRecPlanConfig::LoadRecordPlan(const QVariant& /*param*/)
{
    ++m_nLoads;
}
