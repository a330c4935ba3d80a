/*
 * Builds the camera's Profile Management tab and moves the config profile mode between three radio
 * buttons and the device's function cache. Mode 4 is Normal, 0 is All Day with Day, 3 is All Day
 * with Night, and 2 is Scheduled with day start and end times. LoadConfigProfile copies the
 * profile under LockCameraCfg, checks a radio, then calls SlotFileCfgMgrClicked to show either the
 * Always Use combo or the time editors. Saving validates a scheduled period, writes the mode into
 * the cache under the lock, then sets m_bSetting and calls SetConfigProfile.
 */
#include "CDevIPCConfigUI.h"

#include "FunctionConfigModel.h"

#include "device/CDevice.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/StyledWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

// The "Profile Management" tab: which image profile a camera uses, always or by a daily schedule.

QWidget* CDevIPCConfigUI::BuildProfileTab()
{
    auto* pTab = new QWidget();
    auto* pGrid = new QGridLayout(pTab);
    pGrid->setContentsMargins(20, 10, 20, 10);
    pGrid->setVerticalSpacing(10);
    pGrid->addWidget(CreateHeadLabel(tr("Config Profile Type"), pTab), 0, 0, 1, 3);
    pGrid->addWidget(CreateSplitLine(pTab), 1, 0, 1, 3);
    m_pRadioNormal = new QRadioButton(tr("Normal"), pTab);
    m_pRadioAllDay = new QRadioButton(tr("All Day"), pTab);
    m_pRadioScheduled = new QRadioButton(tr("Scheduled"), pTab);
    // The group makes the three radios exclusive. Its buttonClicked fires only on user clicks, so
    // LoadConfigProfile calls the slot itself.
    m_pProfileGroup = new QButtonGroup(pTab);
    auto* pRadios = new QHBoxLayout();
    for (QRadioButton* pRadio : {m_pRadioNormal, m_pRadioAllDay, m_pRadioScheduled}) {
        pRadio->setMinimumHeight(35);
        m_pProfileGroup->addButton(pRadio);
        pRadios->addWidget(pRadio);
    }
    pRadios->addStretch();
    connect(m_pProfileGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CDevIPCConfigUI::SlotFileCfgMgrClicked);
    pGrid->addLayout(pRadios, 2, 0, 1, 3);

    m_pLabAlwaysUse = new QLabel(tr("Always Use"), pTab);
    // Index 0 (Day) is saved as mode 0 and index 1 (Night) as mode 3.
    m_pCombAlwaysUse = CreateComboBox({tr("Day"), tr("Night")}, pTab);
    m_pCombAlwaysUse->setMinimumSize(160, 30);
    pGrid->addWidget(m_pLabAlwaysUse, 3, 0);
    pGrid->addWidget(m_pCombAlwaysUse, 3, 1);
    m_pLabStart = new QLabel(tr("Day Start Time"), pTab);
    m_pTimeStart = new QTimeEdit(QTime(0, 0, 0), pTab);
    m_pLabEnd = new QLabel(tr("Day End Time"), pTab);
    // The editors start at a full day until a scheduled profile is loaded.
    m_pTimeEnd = new QTimeEdit(QTime(23, 59, 59), pTab);
    for (QTimeEdit* pTime : {m_pTimeStart, m_pTimeEnd}) {
        pTime->setDisplayFormat("hh:mm:ss");
        pTime->setMinimumSize(90, 30);
    }
    pGrid->addWidget(m_pLabStart, 4, 0);
    pGrid->addWidget(m_pTimeStart, 4, 1);
    pGrid->addWidget(m_pLabEnd, 5, 0);
    pGrid->addWidget(m_pTimeEnd, 5, 1);
    m_pBtnSaveProfile = CreateTopButton(tr("Save"), pTab);
    connect(m_pBtnSaveProfile, &QPushButton::clicked, this, &CDevIPCConfigUI::SlotBtnSaveFileConfigClicked);
    pGrid->addWidget(m_pBtnSaveProfile, 6, 2, Qt::AlignRight);
    pGrid->setRowStretch(7, 1);
    pGrid->setColumnStretch(2, 1);
    // Both option rows start hidden and appear only once a radio is checked.
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pLabAlwaysUse), static_cast<QWidget*>(m_pCombAlwaysUse),
                             static_cast<QWidget*>(m_pLabStart), static_cast<QWidget*>(m_pTimeStart),
                             static_cast<QWidget*>(m_pLabEnd), static_cast<QWidget*>(m_pTimeEnd)})
        pWidget->hide();
    return pTab;
}

void CDevIPCConfigUI::LoadConfigProfile()
{
    if (!m_pDevice)
        return;
    ST_CONFIG_PROFILE stProfile;
    {
        auto lock = m_pDevice->LockCameraCfg();
        stProfile = m_pDevice->FunctionCache().m_stConfigProfile;
    }
    // An unknown mode changes nothing, so whichever radio was checked before stays checked.
    switch (stProfile.nMode) {
    case 0:
        m_pRadioAllDay->setChecked(true);
        m_pCombAlwaysUse->setCurrentIndex(0);
        break;
    case 2:
        m_pRadioScheduled->setChecked(true);
        m_pTimeStart->setTime(QTime(stProfile.nDayStartHour, stProfile.nDayStartMinute, stProfile.nDayStartSecond));
        m_pTimeEnd->setTime(QTime(stProfile.nDayEndHour, stProfile.nDayEndMinute, stProfile.nDayEndSecond));
        break;
    case 3:
        m_pRadioAllDay->setChecked(true);
        m_pCombAlwaysUse->setCurrentIndex(1);
        break;
    case 4: m_pRadioNormal->setChecked(true); break;
    default: break;
    }
    // The current checked button is passed in, though the slot reads the radios directly.
    SlotFileCfgMgrClicked(m_pProfileGroup->checkedButton());
}

void CDevIPCConfigUI::SlotFileCfgMgrClicked(QAbstractButton* /*button*/)
{
    const bool bAllDay = m_pRadioAllDay->isChecked();
    const bool bScheduled = m_pRadioScheduled->isChecked();
    // With no radio checked, for example on a first load of an unknown mode, the rows keep their
    // current visibility. Normal hides both rows.
    if (!bAllDay && !bScheduled && !m_pRadioNormal->isChecked())
        return;
    m_pLabAlwaysUse->setVisible(bAllDay);
    m_pCombAlwaysUse->setVisible(bAllDay);
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pLabStart), static_cast<QWidget*>(m_pTimeStart),
                             static_cast<QWidget*>(m_pLabEnd), static_cast<QWidget*>(m_pTimeEnd)})
        pWidget->setVisible(bScheduled);
}

bool CDevIPCConfigUI::BuildConfigProfile()
{
    if (!m_pDevice)
        return false;
    // The check applies only to Scheduled; the other modes save without looking at the times.
    if (m_pRadioScheduled->isChecked() &&
        !FunctionConfigModel::PeriodValid(m_pTimeStart->time(), m_pTimeEnd->time())) {
        m_pNotifyDlg->ShowMsg(tr("The period is invalid."), NOTIFY_OK, false);
        return false;
    }
    // The lock guard lives until the function returns, so every write below happens under it.
    auto lock = m_pDevice->LockCameraCfg();
    ST_CONFIG_PROFILE& stProfile = m_pDevice->FunctionCache().m_stConfigProfile;
    // Times are written only for Scheduled, so the other modes keep the last stored times. With no
    // radio checked, nMode is unchanged and the function still returns true.
    if (m_pRadioNormal->isChecked()) {
        stProfile.nMode = 4;
    } else if (m_pRadioAllDay->isChecked()) {
        stProfile.nMode = m_pCombAlwaysUse->currentIndex() == 1 ? 3 : 0;
    } else if (m_pRadioScheduled->isChecked()) {
        stProfile.nMode = 2;
        const QTime tmStart = m_pTimeStart->time();
        const QTime tmEnd = m_pTimeEnd->time();
        stProfile.nDayStartHour = tmStart.hour();
        stProfile.nDayStartMinute = tmStart.minute();
        stProfile.nDayStartSecond = tmStart.second();
        stProfile.nDayEndHour = tmEnd.hour();
        stProfile.nDayEndMinute = tmEnd.minute();
        stProfile.nDayEndSecond = tmEnd.second();
    }
    return true;
}

void CDevIPCConfigUI::SlotBtnSaveFileConfigClicked()
{
    // As on the Function tab, a pending save turns a second click into a wait message.
    if (m_bSetting) {
        m_pNotifyDlg->ShowMsg(tr("Setting up, please wait..."), NOTIFY_OK, false);
        return;
    }
    if (!m_pDevice || !BuildConfigProfile())
        return;
    m_bSetting = true;
    m_pDevice->SetConfigProfile(0);
}
