#pragma once

#include "CBaseDlg.h"

#include <QString>

class QLabel;

// Shows the whole outcome of one operation on one device (device key, operation, full result text), which
// the result columns of the tables cut short. Modal, sized to its texts. GUI thread only.
class CResultDetailsDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CResultDetailsDlg(QWidget* parent);

    // The key caption follows the form of the key: address and port, MAC address, or serial number.
    void SetResult(const QString& key, const QString& operationType, const QString& result);
    // Shows a modal dialog with the texts; returns exec()'s result (0: the dialog has no accepting button).
    static int ShowResult(const QString& key, const QString& operationType, const QString& result);
    // Shows the texts a table keeps as "key|operation|result" (ResultCellText.h); 0 when it holds none.
    static int ShowResultText(const QString& strCellText);

    QLabel* KeyCaption() const { return m_pLabKey; }
    QLabel* ResultValue() const { return m_pLabResultValue; }
    // Dialogs of this kind open right now; each new one is shifted by this count.
    static int OpenCount() { return s_nOpenCount; }

protected:
    void InitUI() override;

private:
    QLabel* m_pLabKey = nullptr;
    QLabel* m_pLabKeyValue = nullptr;
    QLabel* m_pLabOperation = nullptr;
    QLabel* m_pLabOperationValue = nullptr;
    QLabel* m_pLabResult = nullptr;
    QLabel* m_pLabResultValue = nullptr;

    static int s_nOpenCount;
};
