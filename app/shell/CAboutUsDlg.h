#pragma once

#include "widgets/CBaseDlg.h"

class QLabel;
class QPushButton;

// "About": program name and version, rights notice, and links to the open-source statement and the licence.
class CAboutUsDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CAboutUsDlg(QWidget* parent);

    QLabel* NameLabel() const { return m_pLabName; }
    QLabel* RightsLabel() const { return m_pLabRights; }
    QPushButton* OpenSourceButton() const { return m_pBtnOpenSource; }
    QPushButton* SoftAgreementButton() const { return m_pBtnSoftAgreement; }

    // The build year: the last word of the compile date.
    static QString BuildYear();

public slots:
    void SlotBtnOpenSourceClicked();
    void SlotBtnSoftAgreementClicked();

protected:
    void InitUI() override;

private:
    QLabel* m_pLabName = nullptr;
    QLabel* m_pLabRights = nullptr;
    QPushButton* m_pBtnOpenSource = nullptr;
    QPushButton* m_pBtnSoftAgreement = nullptr;
};
