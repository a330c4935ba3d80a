#pragma once

#include "widgets/CBaseDlg.h"

#include <QString>

#include <string>

class CVideoInFocusWidget;
class QLabel;
class QPushButton;

// Focus assistant: samples the camera's focus figures while the user turns the focal length through its range,
// then shows the current figure against the best one. Figures arrive by a queued call of AddFocusValue; GUI
// thread only.
class CVideoInFocusDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CVideoInFocusDlg(QWidget* parent);

    // Most samples kept while sampling; later figures are dropped until Stop.
    static const int MAX_SAMPLES = 1001;

    // One focus figure from the camera.
    Q_INVOKABLE void AddFocusValue(int value);
    void SetStatusText(const QString& text, bool isError);

    int State() const { return m_nState; }
    CVideoInFocusWidget* FocusWidget() const { return m_pWidget; }
    QPushButton* SampleButton() const { return m_pBtnSampling; }
    QPushButton* AdjustButton() const { return m_pBtnFocus; }
    QPushButton* StopButton() const { return m_pBtnStop; }

public slots:
    void SlotBtnSamplingClicked();
    void SlotBtnFocusClicked();
    void SlotBtnStopClicked();

protected:
    void InitUI() override;

private:
    void SetState(int nState, bool bSample, bool bAdjust, bool bStop);

    std::string m_strName = "VideoInFocusDlg";
    QLabel* m_pLblStep1 = nullptr;
    QLabel* m_pLblStep1Tip = nullptr;
    QLabel* m_pLblStep2 = nullptr;
    QLabel* m_pLblStep2Tip = nullptr;
    QLabel* m_pLblStep3 = nullptr;
    QLabel* m_pLblStep3Tip = nullptr;
    QPushButton* m_pBtnSampling = nullptr;
    QPushButton* m_pBtnFocus = nullptr;
    QPushButton* m_pBtnStop = nullptr;
    CVideoInFocusWidget* m_pWidget = nullptr;
    // 0 stopped, 1 sampling, 2 adjusting; the widget's mode follows it.
    int m_nState = 0;
};
