#pragma once

#include "device/GB28181Records.h"

#include <QWidget>

class CDevice;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The GB28181 section of the network tab (shown in Chinese only): the platform-access record of one device, one
// server at a time, read and written whole on the GUI thread. Both server blocks are checked before a save.
class GB28181Cfg : public QWidget
{
    Q_OBJECT

public:
    // The eighteen edits, in the order of the form's members.
    enum EDIT_FIELD
    {
        EDIT_SIP_SERVER_ID,
        EDIT_DOMAIN,
        EDIT_SIP_SERVER_IP,
        EDIT_SIP_SERVER_PORT,
        EDIT_DEVICE_ID,
        EDIT_PASSWORD,
        EDIT_LOCAL_SIP_PORT,
        EDIT_REG_EXPIRES,
        EDIT_REG_INTERVAL,
        EDIT_KEEP_ALIVE,
        EDIT_MAX_TIMEOUT,
        EDIT_CIVIL_CODE,
        EDIT_INTERVIDEO_ID,
        EDIT_CHANNEL_ID,
        EDIT_CHANNEL_ALARM_LEVEL,
        EDIT_ALARM_CHANNEL_ID,
        EDIT_ALARM_LEVEL,
        EDIT_AUDIO_OUT_ID,
        EDIT_COUNT
    };

    explicit GB28181Cfg(QWidget* parent = nullptr);

    void SetDevice(CDevice* pDevice);
    void Reset();

    QComboBox* ServerCombo() const { return m_pComboServer; }
    QCheckBox* EnableBox() const { return m_pCheckEnable; }
    QLineEdit* Edit(int nField) const { return m_pEdits[nField]; }
    QPushButton* GetButton() const { return m_pBtnGet; }
    QPushButton* SaveButton() const { return m_pBtnSave; }
    const GB28181_DEVICE_CONFIG& Record() const { return m_stConfig; }
    int ShownServer() const { return m_nServer; }

public slots:
    void OnComboServerChanged(int index);
    void OnBtnGetClicked();
    void OnBtnSaveClicked();

private:
    void InitUI();
    void SetFormEnabled(bool bEnabled);
    void ClearForm();
    void ShowServer(const GB28181_SERVER_CONFIG& stServer);
    void StoreForm(GB28181_SERVER_CONFIG& stServer) const;
    // The first failed check's message, or an empty text.
    QString CheckForm() const;
    QString CheckBlock(const GB28181_SERVER_CONFIG& stServer, int nServer) const;
    // Fields the one-server form of the device does not carry are hidden.
    void ApplyServerForm();

    QComboBox* m_pComboServer = nullptr;
    QCheckBox* m_pCheckEnable = nullptr;
    QLineEdit* m_pEdits[EDIT_COUNT] = {};
    QLabel* m_pLabels[EDIT_COUNT] = {};
    QPushButton* m_pBtnGet = nullptr;
    QPushButton* m_pBtnSave = nullptr;
    CDevice* m_pDevice = nullptr; // not owned
    GB28181_DEVICE_CONFIG m_stConfig = {};
    int m_nServer = 0;
    bool m_bOneServer = false;
};
