/*
 * Collects the length and character classes for batch password generation in a window-modal tool
 * dialog. The constructor builds the widgets through InitUI. The OK slot checks the input, copies
 * it into the public fields and sets m_nAccepted before closing, so a caller reads those fields
 * after checking m_nAccepted. Invalid input keeps the dialog open and shows a message through the
 * notify dialog it owns.
 */
#include "CCreatePwdDlg.h"

#include "widgets/CNotifyDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

CCreatePwdDlg::CCreatePwdDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    m_nAccepted = 0;
    m_nLength = 0;
    m_nUpper = m_nLower = m_nSymbols = m_nDigits = 0;
    CCreatePwdDlg::InitUI();
    setFocus();
}

void CCreatePwdDlg::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    setWindowModality(Qt::WindowModal);
    SetTitle(tr("Option"));
    setMinimumSize(400, 300);

    auto* pLengthRow = new QHBoxLayout();
    pLengthRow->setContentsMargins(0, 0, 0, 0);
    pLengthRow->setSpacing(0);
    m_pEditLength = new QLineEdit(this);
    m_pEditLength->setObjectName("editPwdLength");
    m_pEditLength->setFixedSize(90, 30);
    // The validator lets only digits be typed, but an empty text still passes it while editing, so
    // the OK slot checks for emptiness and for the 8 to 32 range.
    m_pEditLength->setValidator(new QRegExpValidator(QRegExp("[0-9]+$"), m_pEditLength));
    m_pEditLength->setText("8");
    pLengthRow->addWidget(new QLabel(tr("Password length: "), this));
    pLengthRow->addWidget(m_pEditLength);
    pLengthRow->addWidget(new QLabel(tr("(8~32)"), this));
    pLengthRow->addStretch();

    m_pChkUpper = new QCheckBox(tr("Capital Letter"), this);
    m_pChkLower = new QCheckBox(tr("Lower Letter"), this);
    m_pChkSymbols = new QCheckBox(tr("Common Symbol"), this);
    m_pChkDigits = new QCheckBox(tr("Number"), this);

    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->setContentsMargins(0, 0, 0, 0);
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setFixedSize(90, 35);
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pBtnOK);
    pButtonRow->addStretch();

    m_pMainLayout->setContentsMargins(60, 70, 60, 30);
    m_pMainLayout->setSpacing(20);
    m_pMainLayout->addLayout(pLengthRow);
    for (QCheckBox* pBox : {m_pChkUpper, m_pChkLower, m_pChkSymbols, m_pChkDigits})
        m_pMainLayout->addWidget(pBox);
    m_pMainLayout->addLayout(pButtonRow);

    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->setWindowFlags(m_pNotifyDlg->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);

    connect(m_pBtnOK, &QPushButton::clicked, this, &CCreatePwdDlg::SlotBtnOKClicked);
}

void CCreatePwdDlg::SlotBtnOKClicked()
{
    const QString strLength = m_pEditLength->text();
    if (strLength.isEmpty()) {
        m_pNotifyDlg->ShowMsg(tr("Please input password length."), NOTIFY_OK, false);
        return;
    }
    bool bOk = false;
    // A digit string too long for an int fails the conversion and is reported like an out-of-range
    // length such as "7" or "33".
    const int nLength = strLength.toInt(&bOk, 10);
    if (!bOk || nLength < 8 || nLength > 32) {
        m_pNotifyDlg->ShowMsg(tr("Invalid length."), NOTIFY_OK, false);
        return;
    }
    // The fields are written before the group check, so a refused click still leaves its length
    // and classes in them while m_nAccepted stays unchanged.
    m_nLength = nLength;
    m_nUpper = m_pChkUpper->isChecked() ? 1 : 0;
    m_nLower = m_pChkLower->isChecked() ? 1 : 0;
    m_nSymbols = m_pChkSymbols->isChecked() ? 1 : 0;
    m_nDigits = m_pChkDigits->isChecked() ? 1 : 0;
    // Upper and lower case together count as one group. Upper plus lower alone gives 1 and is
    // refused; upper plus digits gives 2 and is accepted.
    const bool bLetters = m_nUpper || m_nLower;
    const int nGroups = (bLetters ? 1 : 0) + m_nSymbols + m_nDigits;
    if (nGroups < 2) {
        m_pNotifyDlg->ShowMsg(tr("Please include at least two types of numbers, letters, and common symbols. No "
                                 "illegal characters are allowed."),
                              NOTIFY_OK, false);
        return;
    }
    m_nAccepted = 1;
    close();
}
