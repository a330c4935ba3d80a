/*
 * Declares the add/edit dialog for one remote channel and the contract between it and its caller.
 * The caller sets the device, calls LoadChannelInfo with null for add or a record for edit, fills
 * free channels when adding, runs the dialog, and reads WorkingRecord after an accept. The slots
 * react to the protocol, encryption, RTSP mode and OK controls. The Update methods recompute which
 * rows show and which defaults apply. The dialog owns the working record, keeps a copy of the
 * loaded record to recognise its own camera, and only borrows the device.
 */
#pragma once

#include "device/RemoteCameraRecords.h"

#include "widgets/CBaseDlg.h"

#include <memory>
#include <vector>

class CDevice;
class QCheckBox;
class QComboBox;
class QIPLineEdit;
class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPushButton;

// The add/edit dialog of one remote channel; the page reads its working record after an accepted exec.
class CRemoteChnlCfgDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CRemoteChnlCfgDlg(QWidget* parent);
    ~CRemoteChnlCfgDlg() override;

    void SetDevice(CDevice* pDevice);
    // Null: add mode; else edit mode on a copy of the record.
    void LoadChannelInfo(const REMOTE_CAMERA_INFO* pRecord);
    void SetFreeChannels(std::vector<int> vecChannels);
    // Holds the loaded values until an OK passes every check, and the accepted values after that.
    const REMOTE_CAMERA_INFO& WorkingRecord() const { return *m_pRecord; }

    // True writes the HTTP or HTTPS default port as well as the label; it has no effect for
    // Private.
    void UpdatePortLabel(bool bSetDefault);
    void UpdateChannelNumberRow();
    void UpdateRtspRows();
    bool CheckAddress(const QString& strIP);
    // False without a device. In edit mode, records matching the loaded address and port are not
    // counted.
    bool IsAddressUsed(const std::string& strAddress, int nPort);

    // For the tests: the dialog's controls.
    QComboBox* LocalChannelCombo() const { return m_pCmbLocalChannel; }
    QComboBox* ProtocolCombo() const { return m_pCmbProtocol; }
    QIPLineEdit* AddressEdit() const { return m_pEditIP; }
    QLabel* PortLabel() const { return m_pLabPort; }
    QLineEdit* PortEdit() const { return m_pEditPort; }
    QComboBox* RtspModeCombo() const { return m_pCmbRtspMode; }
    QLineEdit* RtspPortEdit() const { return m_pEditRtspPort; }
    QLineEdit* UserEdit() const { return m_pEditUser; }
    QPasswordEdit* PasswordEdit() const { return m_pEditPassword; }
    QLineEdit* ChannelNumberEdit() const { return m_pEditChannelNumber; }
    QCheckBox* EncryptionBox() const { return m_pChkEncryption; }
    QPushButton* OKButton() const { return m_pBtnOK; }

public slots:
    void OnBtnClickOK();
    void OnProviderChanged(int index);
    void OnEncryptionChanged(int state);
    void OnRtspPortModeChanged(int index);

protected:
    void InitUI() override;

private:
    bool IsOnvif() const;
    void ShowMessage(const QString& strText);

    // Replaced as a whole only when OnBtnClickOK accepts.
    std::unique_ptr<REMOTE_CAMERA_INFO> m_pRecord;
    // The record as loaded in edit mode: its camera is the one being edited.
    REMOTE_CAMERA_INFO m_stLoaded;
    CDevice* m_pDevice = nullptr; // not owned
    // Starts true, so the constructor's first protocol update behaves as in add mode.
    bool m_bAddMode = true;
    QComboBox* m_pCmbLocalChannel = nullptr;
    QComboBox* m_pCmbProtocol = nullptr;
    QIPLineEdit* m_pEditIP = nullptr;
    QLabel* m_pLabPort = nullptr;
    QLineEdit* m_pEditPort = nullptr;
    QLabel* m_pLabRtsp = nullptr;
    QComboBox* m_pCmbRtspMode = nullptr;
    QLineEdit* m_pEditRtspPort = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QPasswordEdit* m_pEditPassword = nullptr;
    QLabel* m_pLabChannelNumber = nullptr;
    QLineEdit* m_pEditChannelNumber = nullptr;
    QLabel* m_pLabEncryption = nullptr;
    QCheckBox* m_pChkEncryption = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
};
