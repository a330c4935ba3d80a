/*
 * Declares the last install page. It keeps the program path built from the install folder and acts
 * on its two options when Finished or close is pressed.
 */
#pragma once

#include "PageBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Last install page: desktop shortcut and starting the installed program. GUI thread.
class PageInstallEnd : public PageBase
{
    Q_OBJECT

public:
    explicit PageInstallEnd(QWidget* parent = nullptr);

    void SetPageParam(QString strParam) override;
    QString Executable() const { return m_strExe; }

public slots:
    void OnBtnFinished();
    void OnPageClose() override;

private:
    void CreateShortcutWhenTicked();

    QLabel* m_pFinished = nullptr;
    QCheckBox* m_pOpenApp = nullptr;
    QCheckBox* m_pDesktop = nullptr;
    QPushButton* m_pBtnFinished = nullptr;
    QString m_strExe;
};
