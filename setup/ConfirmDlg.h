#pragma once

#include "widgets/CBaseDlg.h"

#include <QPointer>

class QHideEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QWidget;

// The installer's one prompt: a text with OK and Cancel. Callers run it with exec() and read IsAccepted.
// A dialog answerer, when installed, presses the button instead of a person. GUI thread.
class ConfirmDlg : public CBaseDlg
{
    Q_OBJECT

public:
    ConfirmDlg(QWidget* parent, bool bStayOnTop);
    ~ConfirmDlg() override;

    void SetTitle(const QString& strTitle) override;
    void SetText(const QString& strText);
    void SetOkText(const QString& strText);
    void SetCancelText(const QString& strText);
    void HideCancel(bool bHide);
    bool IsAccepted() const { return m_bAccepted; }
    // The veil over the parent's window while the prompt shows (null without a parent or before the first show).
    QWidget* Shade() const { return m_pShade; }

    int exec() override;

public slots:
    void OnOK();
    void OnCancel();

protected:
    void InitUI() override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    bool m_bStayOnTop = false;
    bool m_bAccepted = false;
    QWidget* m_pBG = nullptr;
    QLabel* m_pText = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    // A child of the parent's window, which may go first.
    QPointer<QWidget> m_pShade;
};
