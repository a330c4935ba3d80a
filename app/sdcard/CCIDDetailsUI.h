#pragma once

#include "widgets/CBaseDlg.h"

#include <QStringList>

class QLabel;
class QLineEdit;

// The decoded CID fields of one card. Built by the SD-card page; GUI thread.
class CCIDDetailsUI : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CCIDDetailsUI(QWidget* parent);

    void ResetFields();
    void SetCardInfo(const QStringList& fields, const QString& smartVersion);
    // "MID", "OID", "PNM", "PRV", "PSN", "MDT", "SMART Version" in that order.
    QLineEdit* Edit(int nIndex) const { return nIndex >= 0 && nIndex < 7 ? m_arrEdits[nIndex] : nullptr; }
    QLabel* Label(int nIndex) const { return nIndex >= 0 && nIndex < 7 ? m_arrLabels[nIndex] : nullptr; }

public slots:
    void SlotBtnOKClicked();

protected:
    void InitUI() override;

private:
    QLabel* m_arrLabels[7] = {};
    QLineEdit* m_arrEdits[7] = {};
};
