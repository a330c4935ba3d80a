#pragma once

#include "widgets/CBaseDlg.h"

#include "bknetsdk.h"

class QLabel;
class QLineEdit;

// Read-only dialog with a device's identity, firmware and login fields, opened by a row's "Details" button.
// GUI thread only.
class CDevDetailsUI : public CBaseDlg
{
    Q_OBJECT

public:
    enum DETAILS_ROW
    {
        ROW_TYPE = 0,
        ROW_MODEL,
        ROW_PORT,
        ROW_MAC,
        ROW_MASK,
        ROW_GATEWAY,
        ROW_SERIAL_NO,
        ROW_VERSION,
        ROW_BUILD_DATE,
        ROW_CHANNEL_NUM,
        ROW_SSL_STATE,
        ROW_SSL_PORT,
        ROW_COUNT
    };

    explicit CDevDetailsUI(QWidget* parent);

    // Every value shows "-" again, so nothing of the last device stays.
    int Clear();
    // szVersionText may be null (device never logged into); it must be zero-terminated.
    void SetDeviceInfo(const DEVICE_SEARCH_RECORD& stRecord, int nBuildDate, const char* szVersionText,
                       int nChannelCount);
    // Shows the dialog modally; the dialog seam may answer ("Close") instead of a person.
    int ShowModal();

    QLabel* Caption(int nRow) const;
    QLineEdit* Value(int nRow) const;

protected:
    void InitUI() override;

private:
    QLabel* m_pLabCaption[ROW_COUNT] = {};
    QLineEdit* m_pEditValue[ROW_COUNT] = {};
};
