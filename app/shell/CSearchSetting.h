#pragma once

#include "widgets/CBaseDlg.h"

#include <QString>
#include <QVariant>

class QCheckBox;
class QIPLineEdit;
class QLineEdit;
class QPasswordEdit;
class QPushButton;

// "Search Setting": how the refresh searches (own segments by broadcast, other segments by an address sweep)
// and the credentials given to the devices it finds. Built once by the main window. GUI thread only.
class CSearchSetting : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CSearchSetting(QWidget* parent);

    // Fills the controls from the current settings; called before every showing.
    void LoadSettings(const QVariant& param);

    QCheckBox* BroadcastBox() const { return m_pChkBroadcast; }
    QCheckBox* ByIpBox() const { return m_pChkByIp; }
    QIPLineEdit* StartIPEdit() const { return m_pEditStartIP; }
    QIPLineEdit* EndIPEdit() const { return m_pEditEndIP; }
    QLineEdit* UserEdit() const { return m_pEditUser; }
    QPasswordEdit* PasswordEdit() const { return m_pEditPassword; }
    QPushButton* OKButton() const { return m_pBtnOK; }

signals:
    void SigSerachSettingOKClicked();

public slots:
    void SlotCheckStateChanged(int state);
    void SlotTextEdited(QString strText);
    void SlotIPEditChanged(QString strText);
    void SlotBtnOKClicked();

protected:
    void InitUI() override;

private:
    QCheckBox* m_pChkBroadcast = nullptr;
    QCheckBox* m_pChkByIp = nullptr;
    QIPLineEdit* m_pEditStartIP = nullptr;
    QIPLineEdit* m_pEditEndIP = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QPasswordEdit* m_pEditPassword = nullptr;
    QPushButton* m_pBtnOK = nullptr;
};
