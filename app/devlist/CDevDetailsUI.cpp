/*
 * Fills and shows a read-only dialog of twelve caption and value rows about one searched device.
 * InitUI builds a grid with one label and one read-only line edit per DETAILS_ROW entry, and every
 * edit starts at "-". SetDeviceInfo writes the search record, version text, build date and channel
 * count into those edits, and Clear resets them. ShowModal runs the dialog for a person. When the
 * dialog seam answers instead, ShowModal gives the seam the rows as text and closes the dialog as
 * soon as exec() starts.
 */
#include "CDevDetailsUI.h"

#include "SearchRecordText.h"

#include "foundation/DialogSeam.h"
#include "foundation/TextChecks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Indexed by DETAILS_ROW, so the order must follow the enum. QT_TRANSLATE_NOOP only marks the
// texts, and InitUI translates them with tr() in the CDevDetailsUI context.
const char* const CAPTIONS[CDevDetailsUI::ROW_COUNT] = {
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Type"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Model"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Port"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "MAC"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Subnet Mask"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Gateway"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Serial No."),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Version"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Build Date"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "Channel Num"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "SSL State"),
    QT_TRANSLATE_NOOP("CDevDetailsUI", "SSL Port"),
};

const char* const VALUE_STYLE = "QLineEdit {border: none; font: bold 14px;color:#F98E0B}";
// Placeholder that every value edit starts with and goes back to on Clear(). SetDeviceInfo also
// shows it for an unreported SSL state or a zero TLS port.
const char* const EMPTY_VALUE = "-";
// Login method value that means "not reported".
constexpr int LOGIN_METHOD_UNKNOWN = 255;
// What the dialog seam answers to close the dialog (it has no buttons of its own).
const char* const CLOSE_NAME = "Close";

// Pads to at least two decimal digits with leading zeros: 7 becomes "07" and 12 stays "12".
QString TwoDigits(int nValue)
{
    return QString("%1").arg(nValue, 2, 10, QChar('0'));
}

} // namespace

CDevDetailsUI::CDevDetailsUI(QWidget* parent)
    : CBaseDlg(parent)
{
    // InitUI adds to m_pMainLayout, so it can run only here, once the CBaseDlg part has been
    // built.
    CDevDetailsUI::InitUI();
    setFocus();
}

void CDevDetailsUI::InitUI()
{
    SetTitle(tr("Details"));
    setWindowFlags(windowFlags() | Qt::Tool);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(500, 350);

    auto* pGrid = new QGridLayout;
    pGrid->setSpacing(10);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setColumnMinimumWidth(0, 100);
    // Each row gets one caption label in grid column 0 and one read-only value edit in column 1,
    // at its DETAILS_ROW index. Caption() and Value() hand out these same widgets.
    for (int i = 0; i < ROW_COUNT; ++i)
    {
        m_pLabCaption[i] = new QLabel(tr(CAPTIONS[i]), this);
        m_pEditValue[i] = new QLineEdit(EMPTY_VALUE, this);
        m_pEditValue[i]->setReadOnly(true);
        m_pEditValue[i]->setMinimumSize(90, 30);
        m_pEditValue[i]->setStyleSheet(VALUE_STYLE);
        pGrid->addWidget(m_pLabCaption[i], i, 0);
        pGrid->addWidget(m_pEditValue[i], i, 1);
    }
    m_pMainLayout->setContentsMargins(80, 70, 80, 20);
    m_pMainLayout->addLayout(pGrid);
}

int CDevDetailsUI::Clear()
{
    for (QLineEdit* pEdit : m_pEditValue)
        pEdit->setText(EMPTY_VALUE);
    return 0;
}

void CDevDetailsUI::SetDeviceInfo(const DEVICE_SEARCH_RECORD& stRecord, int nBuildDate, const char* szVersionText,
                                  int nChannelCount)
{
    m_pEditValue[ROW_TYPE]->setText(RecordText(stRecord.szDevType));
    m_pEditValue[ROW_MODEL]->setText(RecordText(stRecord.szDetailTypeEx));
    m_pEditValue[ROW_PORT]->setText(QString::number(stRecord.nPort));
    m_pEditValue[ROW_MAC]->setText(RecordText(stRecord.szMac));
    m_pEditValue[ROW_MASK]->setText(RecordText(stRecord.szMask));
    m_pEditValue[ROW_GATEWAY]->setText(RecordText(stRecord.szGateway));
    m_pEditValue[ROW_SERIAL_NO]->setText(RecordText(stRecord.szSerialNo));
    // FormatVersionText also receives the build date, and szVersionText may be null here.
    m_pEditValue[ROW_VERSION]->setText(FormatVersionText(nBuildDate, szVersionText));
    // A zero build date leaves this row as it was; only Clear() puts "-" back. Otherwise the value
    // holds the year from bit 16 up and the month and day one byte each below it. These are padded
    // to four, two and two digits, so year 5, month 3, day 14 reads "0005-03-14".
    if (nBuildDate != 0)
    {
        const unsigned uDate = static_cast<unsigned>(nBuildDate);
        m_pEditValue[ROW_BUILD_DATE]->setText(QString("%1-%2-%3")
                                                  .arg(static_cast<int>(uDate >> 16), 4, 10, QChar('0'))
                                                  .arg(TwoDigits((uDate >> 8) & 0xFF))
                                                  .arg(TwoDigits(uDate & 0xFF)));
    }
    m_pEditValue[ROW_CHANNEL_NUM]->setText(QString::number(nChannelCount));
    // The value 255 in byLoginMethod shows "-". Any other value is shown as its plain number.
    m_pEditValue[ROW_SSL_STATE]->setText(stRecord.byLoginMethod == LOGIN_METHOD_UNKNOWN
                                             ? QString(EMPTY_VALUE)
                                             : QString::number(stRecord.byLoginMethod));
    // A TLS port of 0 counts as not reported.
    m_pEditValue[ROW_SSL_PORT]->setText(stRecord.wTlsPort == 0 ? QString(EMPTY_VALUE)
                                                               : QString::number(stRecord.wTlsPort));
}

int CDevDetailsUI::ShowModal()
{
    // Twelve rows of at least 30 pixels need more than the minimum height.
    resize(size().expandedTo(sizeHint()));
    // The request carries the title and every row as a "caption: value" line, so whatever answers
    // sees the same text a person would.
    DIALOG_REQUEST stRequest;
    stRequest.eKind = DIALOG_MESSAGE_BOX;
    stRequest.strTitle = m_pTitleLabel->text();
    QStringList lstLines;
    for (int i = 0; i < ROW_COUNT; ++i)
        lstLines << QString("%1: %2").arg(m_pLabCaption[i]->text(), m_pEditValue[i]->text());
    stRequest.strText = lstLines.join('\n');
    stRequest.lstButtons = QStringList{CLOSE_NAME};
    QString strAnswer;
    // When AnswerDialog returns true, exec() below still runs. The zero-delay timer fires only
    // once that event loop is going, and it closes the dialog through reject().
    if (AnswerDialog(stRequest, strAnswer))
    {
        // Any answer other than "Close" is only logged, and the dialog is closed all the same.
        if (strAnswer != CLOSE_NAME)
            qWarning("Dialog answer \"%s\" names no control of the details dialog", qUtf8Printable(strAnswer));
        // Closed once the dialog runs, as the title bar's close button would.
        QPointer<CDevDetailsUI> pThis(this);
        // The QPointer keeps the timer from touching a dialog that was deleted before the timer
        // fired.
        QTimer::singleShot(0, this, [pThis] {
            if (pThis)
                pThis->reject();
        });
    }
    return exec();
}

QLabel* CDevDetailsUI::Caption(int nRow) const
{
    // A row outside 0..ROW_COUNT-1 gives null instead of reading past the arrays.
    return nRow >= 0 && nRow < ROW_COUNT ? m_pLabCaption[nRow] : nullptr;
}

QLineEdit* CDevDetailsUI::Value(int nRow) const
{
    return nRow >= 0 && nRow < ROW_COUNT ? m_pEditValue[nRow] : nullptr;
}
