/*
 * Builds the About dialog once, in its constructor: a name-and-version label, a rights line
 * carrying the build year, and two buttons that each open a shipped document through the
 * document-path helpers. The open-source statement has one path for every language, while the
 * licence follows the UI language in g_strLanguage.
 */
#include "CAboutUsDlg.h"

#include "DocumentPaths.h"
#include "StartUp.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>

namespace {

const char* const PROGRAM_VERSION = "V2.000.0000001.6";

} // namespace

CAboutUsDlg::CAboutUsDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    // The qualified call makes plain that this class's InitUI runs; virtual dispatch would not
    // reach a derived class during construction anyway.
    CAboutUsDlg::InitUI();
}

QString CAboutUsDlg::BuildYear()
{
    // __DATE__ holds the month, the day and the year separated by spaces, with one more space
    // before a one-digit day; skipping empty parts drops that gap, and the last word is the year.
    return QString::fromLatin1(__DATE__).split(' ', Qt::SkipEmptyParts).last();
}

void CAboutUsDlg::InitUI()
{
    setMinimumSize(358, 250);
    SetTitle(tr("About"));

    m_pLabName = new QLabel(QString("%1 %2").arg(tr("Tavrin Provix"), PROGRAM_VERSION), this);
    QFont fontName("Microsoft YaHei", 22);
    fontName.setBold(true);
    m_pLabName->setFont(fontName);
    // The application style sheet sets every widget's font size; the name keeps its own.
    m_pLabName->setStyleSheet("QLabel{font-size: 22pt; font-weight: bold;}");
    m_pLabName->setAlignment(Qt::AlignCenter);

    m_pLabRights = new QLabel(tr("Copyright (C) %1 Tavrin. All rights reserved.").arg(BuildYear()), this);
    m_pLabRights->setStyleSheet("color:gray;");
    m_pLabRights->setAlignment(Qt::AlignCenter);

    m_pBtnOpenSource = new QPushButton(tr("Open Source"), this);
    m_pBtnOpenSource->setProperty("devmanger", "operate");
    m_pBtnSoftAgreement = new QPushButton(tr("Soft Agreement"), this);
    m_pBtnSoftAgreement->setProperty("devmanger", "operate");
    connect(m_pBtnOpenSource, &QPushButton::clicked, this, &CAboutUsDlg::SlotBtnOpenSourceClicked);
    connect(m_pBtnSoftAgreement, &QPushButton::clicked, this, &CAboutUsDlg::SlotBtnSoftAgreementClicked);
    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->addWidget(m_pBtnOpenSource);
    pButtonRow->addWidget(m_pBtnSoftAgreement);

    auto* pLayout = new QVBoxLayout();
    pLayout->setSpacing(20);
    pLayout->setContentsMargins(40, 50, 40, 50);
    pLayout->addWidget(m_pLabName);
    pLayout->addWidget(m_pLabRights);
    pLayout->addLayout(pButtonRow);
    m_pMainLayout->addLayout(pLayout);
}

void CAboutUsDlg::SlotBtnOpenSourceClicked()
{
    OpenDocument(GetOpenSourcePath());
}

void CAboutUsDlg::SlotBtnSoftAgreementClicked()
{
    // The language is read at click time, so a language change made since the dialog was built is
    // followed.
    OpenDocument(GetLicensePath(g_strLanguage));
}
