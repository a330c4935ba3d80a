#pragma once

#include "CBaseDlg.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QMovie;
class QPaintEvent;
class QPushButton;
class QTextEdit;

// The kind of a message box; it decides the buttons. Passed as a plain int.
enum ENUM_NOTIFY_TYPE
{
    NOTIFY_BUSY = 0,
    NOTIFY_OK = 1,
    NOTIFY_CANCEL = 2,
    NOTIFY_OK_CANCEL = 3,
    NOTIFY_STOP_IMPORT = 4,
    NOTIFY_OK_NO_PROMPT = 5,
};

// The program's one message box: a temporary modal box through ShowMsgBox, or a box a page keeps, retexts and
// ends as its work proceeds. A modal box asks the dialog seam first. GUI thread only.
class CNotifyDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CNotifyDlg(QWidget* parent);
    ~CNotifyDlg() override;

    // Modal: 1 when accepted, 0 when rejected. Not modal: shows the box window-modal and returns 1.
    int ShowMsg(const QString& strText, int nType, bool bModal);
    static int ShowMsgBox(const QString& strText, QWidget* pParent, int nType, bool bModal);
    void SetMsgText(const QString& strText);
    // Ends the box as if a button other than OK had been pressed.
    void Exit();

    QString Message() const { return m_strMessage; }
    // Names the dialog seam uses for the box's visible controls, e.g. "OK", "Stop Import", "Cancel".
    QStringList VisibleControlNames() const;

signals:
    void sigBtnOKClicked();

public slots:
    void OnExit();
    void OnAnimaFinished();

protected:
    void InitUI() override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void ArrangeButtons(int nType);
    void Decide();
    // Presses what the dialog seam answered: a control name, optionally "Don't prompt again+" before it.
    void ApplyAnswer(const QString& strAnswer);

    bool m_bOkClicked = false;
    QPushButton* m_pBtnOK = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QCheckBox* m_pCheckBox = nullptr;
    QTextEdit* m_pTextEdit = nullptr;
    QLabel* m_pWarnLabel = nullptr;
    QLabel* m_pBusyLabel = nullptr;
    QMovie* m_pBusyMovie = nullptr;
    QString m_strMessage;
    // Untranslated text of the OK button ("OK" or "Stop Import"), the name the dialog seam answers with.
    QString m_strOkName;
};
