#pragma once

#include "CBaseDlg.h"

#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPushButton;

// Frameless dialog that asks for a device account after a login with the stored one failed. It only checks
// the two texts and hands them out through SigLoginClicked; it never talks to a device. GUI thread only.
class CDeviceLoginDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CDeviceLoginDlg(QWidget* parent);
    ~CDeviceLoginDlg() override;

    QLineEdit* UserNameEdit() const { return m_pLndtUserName; }
    QPasswordEdit* PasswordEdit() const { return m_pLndtPasswd; }
    QPushButton* LoginButton() const { return m_pBtnLogin; }

signals:
    void SigLoginClicked(QString strName, QString strPswd);

public slots:
    void SlotLoginDevice();
    void closeWindow() override;

protected:
    void InitUI() override;

private:
    std::string m_strName = "DeviceLoginDlg";
    QLineEdit* m_pLndtUserName = nullptr;
    QPasswordEdit* m_pLndtPasswd = nullptr;
    QLabel* m_pLabTip = nullptr;
    QPushButton* m_pBtnLogin = nullptr;
};
