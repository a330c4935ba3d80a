/*
 * Shows an SD card's decoded CID fields as seven read-only label and edit rows, in a grid added to
 * the base dialog's main layout. ResetFields puts "-" in every edit, and SetCardInfo fills them
 * from a field list plus a SMART version string.
 */
#include "CCIDDetailsUI.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CCIDDetailsUI::CCIDDetailsUI(QWidget* parent)
    : CBaseDlg(parent)
{
    CCIDDetailsUI::InitUI();
    setFocus();
}

void CCIDDetailsUI::InitUI()
{
    // The base built the frame in its constructor; this adds the content.
    setWindowFlags(windowFlags() | Qt::Tool);
    SetTitle(tr("Details"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(500, 350);
    const QString arrNames[7] = {tr("MID"), tr("OID"), tr("PNM"), tr("PRV"), tr("PSN"), tr("MDT"), tr("SMART Version")};
    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(10);
    pGrid->setColumnMinimumWidth(0, 100);
    for (int i = 0; i < 7; ++i) {
        m_arrLabels[i] = new QLabel(arrNames[i], this);
        m_arrEdits[i] = new QLineEdit(this);
        m_arrEdits[i]->setReadOnly(true);
        m_arrEdits[i]->setMinimumSize(90, 30);
        m_arrEdits[i]->setStyleSheet("QLineEdit {border: none; font: bold 14px;color:#F98E0B}");
        pGrid->addWidget(m_arrLabels[i], i, 0);
        pGrid->addWidget(m_arrEdits[i], i, 1);
    }
    // The SMART Version row starts hidden; SetCardInfo fills its text but does not show it.
    m_arrLabels[6]->setVisible(false);
    m_arrEdits[6]->setVisible(false);
    if (m_pMainLayout) {
        m_pMainLayout->addLayout(pGrid);
        m_pMainLayout->setContentsMargins(80, 70, 80, 20);
    }
}

void CCIDDetailsUI::ResetFields()
{
    for (QLineEdit* pEdit : m_arrEdits)
        pEdit->setText("-");
}

void CCIDDetailsUI::SetCardInfo(const QStringList& fields, const QString& smartVersion)
{
    for (int i = 0; i < 5; ++i)
        m_arrEdits[i]->setText(fields.value(i));
    // Field 5 of the list is skipped; the MDT edit takes field 6.
    m_arrEdits[5]->setText(fields.value(6));
    // An empty SMART version shows "-", as ResetFields does.
    m_arrEdits[6]->setText(smartVersion.isEmpty() ? QStringLiteral("-") : smartVersion);
}

void CCIDDetailsUI::SlotBtnOKClicked()
{
    close();
}
