#pragma once

#include "RecordPlanModel.h"

#include "widgets/CBaseDlg.h"

class QCheckBox;
class QTimeEdit;

// The modal dialog of one day's five time sections, opened from a day's setting button of the record-plan tab.
// Saves into its own copy of the whole plan, which the tab takes over on sgnOnOK. GUI thread.
class QTimeSectionConfig : public CBaseDlg
{
    Q_OBJECT

public:
    explicit QTimeSectionConfig(QWidget* parent = nullptr);
    ~QTimeSectionConfig() override;

    void SetCurrentDay(int nDay);
    void SetPlan(const RECORD_PLAN& plan);
    const RECORD_PLAN& Plan() const { return m_plan; }
    int CurrentDay() const { return m_nCurrentDay; }

    QTimeEdit* BeginEdit(int nSection) const { return m_pTmBegin[nSection]; }
    QTimeEdit* EndEdit(int nSection) const { return m_pTmEnd[nSection]; }
    QCheckBox* TypeBox(int nSection, int nType) const { return m_pChkType[nSection][nType]; }
    QCheckBox* DayBox(int nDay) const { return m_pChkDays[nDay]; }
    QCheckBox* AllBox() const { return m_pChkAll; }

signals:
    void sgnOnOK();

public slots:
    void OnCheckType(bool bCheck);
    void OnCheckWeek();
    void OnOK();
    void OnCancel();

protected:
    void InitUI() override;

private:
    int m_nCurrentDay = 0;
    RECORD_PLAN m_plan{};
    QTimeEdit* m_pTmBegin[RecPlan::SECTIONS] = {};
    QTimeEdit* m_pTmEnd[RecPlan::SECTIONS] = {};
    QCheckBox* m_pChkType[RecPlan::SECTIONS][RecPlan::TYPES] = {};
    QCheckBox* m_pChkDays[RecPlan::DAYS] = {};
    QCheckBox* m_pChkAll = nullptr;
};
