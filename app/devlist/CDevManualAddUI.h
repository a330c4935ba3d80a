#pragma once

#include "widgets/CBaseDlg.h"

#include <QString>

class PortRangeValidator;
class QCheckBox;
class QComboBox;
class QIPLineEdit;
class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPushButton;

// "Manual Add": adds one device that the search did not find, by address, port and account. It checks the
// input, refuses a listed device, starts the manager's login on a worker and closes; the device table page
// reports a failed add. Built once by the page and reused. GUI thread only.
class CDevManualAddUI : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CDevManualAddUI(QWidget* parent);
    ~CDevManualAddUI() override;

    // The page calls this for every MSG_LOGIN message: the add that was under way has reported.
    int SetAddFinished();
    bool IsAddInProgress() const { return m_bAddInProgress; }

    QComboBox* TypeCombo() const { return m_pCombType; }
    QIPLineEdit* IPEdit() const { return m_pEditIP; }
    QLineEdit* PortEdit() const { return m_pEditPort; }
    QCheckBox* EncryptionBox() const { return m_pChkEncryption; }
    QLineEdit* UserEdit() const { return m_pEditUser; }
    QPasswordEdit* PasswordEdit() const { return m_pEditPassword; }
    QLineEdit* PIDEdit() const { return m_pEditPID; }
    QLineEdit* SNEdit() const { return m_pEditSN; }
    QPushButton* OKButton() const { return m_pBtnOK; }

public slots:
    void SlotBtnOKClicked();
    void SlotCombTypeTextChanged(QString text);

protected:
    void InitUI() override;

private:
    void AddByAddress();
    void AddBySerial();

    QLabel* m_pLabType = nullptr;
    QComboBox* m_pCombType = nullptr;
    QLabel* m_pLabPID = nullptr;
    QLineEdit* m_pEditPID = nullptr;
    QLabel* m_pLabSN = nullptr;
    QLineEdit* m_pEditSN = nullptr;
    QLabel* m_pLabIP = nullptr;
    QIPLineEdit* m_pEditIP = nullptr;
    QLabel* m_pLabPort = nullptr;
    QLineEdit* m_pEditPort = nullptr;
    QLabel* m_pLabEncryption = nullptr;
    QCheckBox* m_pChkEncryption = nullptr;
    QLabel* m_pLabUser = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QLabel* m_pLabPassword = nullptr;
    QPasswordEdit* m_pEditPassword = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QString m_strPassword;
    QString m_strUserName;
    bool m_bAddInProgress = false;
    // Kept for the dialog's lifetime; the port edit does not own it.
    PortRangeValidator* m_pPortValidator = nullptr;
};
