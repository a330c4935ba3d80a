/*
 * Declares the Settings dialog: one accessor per control, the four slots wired in InitUI, and
 * private helpers for captions, time-out edits and loading. m_vecCaptions collects every label
 * that MakeCaption makes, so InitUI can widen them all together; the labels belong to the dialog
 * as Qt children, and the vector only points at them. Every accessor returns a control that InitUI
 * creates during construction, so none is null once the constructor returns.
 */
#pragma once

#include "widgets/CBaseDlg.h"

#include <vector>

class CNotifyDlg;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Settings" from the main menu: login mode, upgrade time-outs and packet size on OK; the debug log and the
// device tables' identity column at once. Built on the stack for each opening. GUI thread only.
class CUserSetting : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CUserSetting(QWidget* parent);
    ~CUserSetting() override;

    QRadioButton* SafeModeButton() const { return m_pRadioSafe; }
    QRadioButton* CompatibleModeButton() const { return m_pRadioCompatible; }
    QLabel* CompatibleWarning() const { return m_pLabWarning; }
    QLineEdit* UpdateTimeoutEdit() const { return m_pEditUpdateTimeout; }
    QLineEdit* NetworkTimeoutEdit() const { return m_pEditNetworkTimeout; }
    QRadioButton* LowSpeedButton() const { return m_pRadio1KB; }
    QRadioButton* HighSpeedButton() const { return m_pRadio16KB; }
    QCheckBox* LogBox() const { return m_pChkLog; }
    QComboBox* ShowColumnCombo() const { return m_pComboShowColumn; }
    QPushButton* OKButton() const { return m_pBtnOK; }
    CNotifyDlg* MessageBox() const { return m_pNotifyDlg; }

public slots:
    void SlotBtnOKClicked();
    void SlotRadioBtnClicked(bool checked);
    void SlotCheckStateChanged(int state);
    void SlotComboShowColumnChanged(int index);

protected:
    void InitUI() override;

private:
    QLabel* MakeCaption(const QString& strText);
    QLineEdit* MakeTimeoutEdit();
    // Called once from InitUI; because the dialog is rebuilt for each opening, each opening reads
    // the current values.
    void LoadValues();

    QRadioButton* m_pRadioSafe = nullptr;
    QRadioButton* m_pRadioCompatible = nullptr;
    QButtonGroup* m_pGroupLogin = nullptr;
    QLabel* m_pLabWarning = nullptr;
    QLineEdit* m_pEditUpdateTimeout = nullptr;
    QLineEdit* m_pEditNetworkTimeout = nullptr;
    QRadioButton* m_pRadio1KB = nullptr;
    QRadioButton* m_pRadio16KB = nullptr;
    QButtonGroup* m_pGroupSpeed = nullptr;
    QCheckBox* m_pChkLog = nullptr;
    QComboBox* m_pComboShowColumn = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    std::vector<QLabel*> m_vecCaptions; // not owned
};
