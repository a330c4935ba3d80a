#pragma once

#include "PageBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// First install page: language, install folder, service agreement and "install now". GUI thread.
class PageInstallStart : public PageBase
{
    Q_OBJECT

public:
    explicit PageInstallStart(QWidget* parent = nullptr);

    void RetranslatePage() override;
    QString InstallFolder() const;
    // The default folder: the mapped "C:/Program Files (x86)/" and the product title.
    static QString DefaultInstallFolder();

public slots:
    void OnBtnInstall();
    void OnBtnBrowse();
    void OnGetUrlResp(QString strUrl);
    void OnOpenUrl(QString strUrl);
    void OnCombIndexChanged(int index);
    void ApplyLanguageChange();
    void OnPageClose() override;

private:
    void ShowPrompt(const QString& strText);

    QLabel* m_pVersion = nullptr;
    QLabel* m_pLangLabel = nullptr;
    QComboBox* m_pCombLang = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QCheckBox* m_pProtocol = nullptr;
    QLabel* m_pProtocolText = nullptr;
    QPushButton* m_pInstall = nullptr;
};
