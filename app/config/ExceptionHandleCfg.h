#pragma once

#include <QWidget>

class CDevice;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Exception Handle" section of the Function tab: the login-failure lock of every device and, for a
// recorder, its exception events and its cameras' event reactions per channel. GUI thread only.
class ExceptionHandleCfg : public QWidget
{
    Q_OBJECT

public:
    explicit ExceptionHandleCfg(QWidget* parent);

    void SetDevice(CDevice* device);
    void LoadExceptionHandle();

    // One event's boxes; the enable box is null for the three detections.
    struct EVENT_BOXES
    {
        QCheckBox* pEnable = nullptr;
        QCheckBox* pTip = nullptr;
        QCheckBox* pBeep = nullptr;
    };
    enum EVENT_INDEX
    {
        EVENT_NO_STORAGE,
        EVENT_STORAGE_ERROR,
        EVENT_IP_CONFLICT,
        EVENT_MAC_CONFLICT,
        EVENT_NET_DISCONNECT,
        EVENT_IPC_NET_ABORT,
        EVENT_MOTION,
        EVENT_HUMAN,
        EVENT_VEHICLE,
        EVENT_COUNT,
    };
    const EVENT_BOXES& Event(int nIndex) const { return m_stEvents[nIndex]; }
    QLineEdit* IllegalTimesEdit() const { return m_pLineEditIllegalTimes; }
    QLineEdit* LockTimeEdit() const { return m_pLineEditIllegalLockTime; }
    QComboBox* TryCountCombo() const { return m_pCombTryCount; }
    QComboBox* ChannelCombo() const { return m_pCombChannel; }
    QPushButton* SaveButton() const { return m_pBtnOK; }
    QPushButton* SaveIPCButton() const { return m_pBtnSaveIPC; }

public slots:
    void OnBtnSaveClicked();
    void OnBtnSaveIPCClicked();
    void SlotCombChannelChanged(int index);
    void OnChkEnableClicked(bool checked);

private:
    void SetRowsVisible(int nFirst, int nLast, bool bVisible);
    void FillEvent(int nIndex, const void* pTable);
    void FillChannelEvents();
    void ApplyChannelRule();
    int SelectedChannel() const;

    QGridLayout* m_pGrid = nullptr;
    QLineEdit* m_pLineEditIllegalTimes = nullptr;
    QLineEdit* m_pLineEditIllegalLockTime = nullptr;
    QLabel* m_pLabelLockTime = nullptr;
    QComboBox* m_pCombChannel = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QPushButton* m_pBtnSaveIPC = nullptr;
    EVENT_BOXES m_stEvents[EVENT_COUNT];
    QComboBox* m_pCombTryCount = nullptr;
    CDevice* m_pDevice = nullptr; // not owned
};
