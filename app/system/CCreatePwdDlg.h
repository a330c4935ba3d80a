#pragma once

#include "widgets/CBaseDlg.h"

class CNotifyDlg;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Options of batch password generation: length and character classes. One object lives with the system
// page, so the last choice stays between runs. GUI thread only.
class CCreatePwdDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CCreatePwdDlg(QWidget* parent);

    int m_nAccepted = 0;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    QLineEdit* m_pEditLength = nullptr;
    QCheckBox* m_pChkUpper = nullptr;
    QCheckBox* m_pChkLower = nullptr;
    QCheckBox* m_pChkSymbols = nullptr;
    QCheckBox* m_pChkDigits = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    int m_nLength = 0;
    int m_nUpper = 0;
    int m_nLower = 0;
    int m_nSymbols = 0;
    int m_nDigits = 0;

public slots:
    void SlotBtnOKClicked();

protected:
    void InitUI() override;
};
