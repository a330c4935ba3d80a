#pragma once

#include "RecordPlanModel.h"

#include <QCursor>
#include <QWidget>

#include <memory>

class CDevice;
class IDevice;
class QCheckBox;
class QLabel;
class QPixmapButton;
class QPushButton;
class QRecPlanControl;
class QScaleControl;
class QTimeSectionConfig;
class QVariant;

// The "Rec Plan" tab: a channel's weekly recording schedule as eight day bars, drawn and erased with the mouse
// in half hours, copied to locked days, edited per day in the time-section dialog and applied. GUI thread.
class QRecPlanConfig : public QWidget
{
    Q_OBJECT

public:
    explicit QRecPlanConfig(QWidget* parent = nullptr);
    ~QRecPlanConfig() override;

    void SetDevice(CDevice* pDevice);
    void ReleaseDevice(IDevice* pDevice);
    CDevice* GetDevice() const { return m_pDevice; }
    // Fills the tab from the device's cached "Record" document.
    void LoadRecordPlan(const QVariant& param);
    // Writes the plan into the cached document (the Event form first when "Event" is selected).
    void SaveRecordPlan();
    // How often the tab was asked to fill itself.
    int LoadCount() const { return m_nLoads; }

    // Edits of the mouse on the bars (type index, seconds of the day).
    void CommitDraw(int nDay, int nType, int nFromSecond, int nToSecond);
    void CommitErase(int nDay, int nType, int nFromSecond, int nToSecond);
    void RefreshBars();
    void UpdateEditMode(int nDay, int nType, int nSecond);

    const RECORD_PLAN& Plan() const { return m_plan; }
    int SelectedType() const { return m_nSelectedType; }
    bool IsDrawMode() const { return m_bDrawMode; }
    bool IsEventMode() const { return m_bEventMode; }
    bool IsHolidayVisible() const { return m_bHolidayVisible; }
    // 0 none, 1 draw, 2 erase, 3 arrow: the pointer the page shows.
    int CursorKind() const { return m_nCursorKind; }
    QRecPlanControl* Bar(int nDay) const { return m_pBars[nDay]; }
    QCheckBox* LockBox(int nIndex) const { return m_pChkLock[nIndex]; }
    QCheckBox* TypeBox(int nIndex) const { return m_pChkType[nIndex]; }
    QPixmapButton* ConfigButton(int nDay) const { return m_pBtnConfig[nDay]; }
    QTimeSectionConfig* SectionDialog() const { return m_pDialog.get(); }

public slots:
    void OnCheckType(bool bCheck);
    void OnCheckDay(bool bCheck);
    void OnConfig();
    void OnConfigOK();
    void OnLBtnDown(int nDay, int nType, int nSecond);
    void OnLBtnUp(int nDay, int nType, int nSecond);
    void OnMouseMove(int nDay, int nType, int nSecond, bool bLBtnDown);
    void OnMouseLeave(int nDay);
    void SlotBtnApplyClicked();

private:
    void InitUI();
    void CommitEdit(bool bDraw, int nDay, int nType, int nFrom, int nTo);
    // The range from the press to nSecond in whole half hours.
    void DragRange(int nSecond, int& nFrom, int& nTo) const;
    void ShowEditCursor();

    CDevice* m_pDevice = nullptr; // not owned
    RECORD_PLAN m_plan{};
    std::unique_ptr<QTimeSectionConfig> m_pDialog;
    int m_nSelectedType = 0;
    bool m_bDrawMode = true;
    int m_nPressSecond = 0;
    // A press on a bar started the current drag (a release without one commits nothing).
    bool m_bPressed = false;
    bool m_bHolidayVisible = true;
    bool m_bEventMode = true;
    QCursor m_curDraw;
    QCursor m_curErase;
    int m_nCursorKind = 0;
    QCheckBox* m_pChkLock[RecPlan::DAYS + 1] = {};
    QLabel* m_pLblDays[RecPlan::DAYS + 1] = {};
    QRecPlanControl* m_pBars[RecPlan::DAYS] = {};
    QPixmapButton* m_pBtnConfig[RecPlan::DAYS] = {};
    QCheckBox* m_pChkType[RecPlan::TYPES] = {};
    QScaleControl* m_pScale = nullptr;
    QWidget* m_pWidgetPlan = nullptr;
    QLabel* m_pLblEventHint = nullptr;
    QPushButton* m_pBtnApply = nullptr;
    int m_nLoads = 0;
};
