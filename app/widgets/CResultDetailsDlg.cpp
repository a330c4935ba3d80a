/*
 * Builds and shows the modal result dialog. The constructor runs InitUI, which lays the key,
 * operation and result labels out in a grid. SetResult fills those labels and picks the key
 * caption from the key's form. ShowResult creates a parentless dialog and sizes it from the texts'
 * font metrics and the available desktop. It centres the dialog on the top-level widget named
 * MainWindow, or on the desktop, and shifts it by the number of dialogs already open. It then
 * offers the request to the dialog seam before running exec(). ShowResultText first splits a table
 * cell's text into the three parts.
 */
#include "CResultDetailsDlg.h"

#include "ResultCellText.h"

#include "foundation/DialogSeam.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRegExp>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr const char* KEY_IP_PORT_PATTERN =
    "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?):(\\d{1,5})\\b";
constexpr const char* KEY_MAC_PATTERN = "^([0-9A-Fa-f]{2}[\\.:-]){5}([0-9A-Fa-f]{2})$";
constexpr int CAPTION_WIDTH = 100;
constexpr int MIN_WIDTH = 300;
constexpr int MIN_HEIGHT = 250;
constexpr int MAX_WIDTH = 1960;
constexpr int MAX_FIT_WIDTH = 550;
constexpr int TEXT_EXTRA_WIDTH = 232;
constexpr int WRAP_INSET = 220;
constexpr int MIN_WRAP_WIDTH = 80;
constexpr int MIN_LINE_HEIGHT = 18;
constexpr int EXTRA_HEIGHT = 130;
constexpr int DESKTOP_MARGIN = 40;
constexpr int MIN_USABLE_DESKTOP = 80;
constexpr int CASCADE_STEP = 30;
constexpr int CASCADE_COUNT = 5;
// What the dialog seam answers to close the dialog (it has no buttons of its own).
constexpr const char* CLOSE_NAME = "Close";

} // namespace

int CResultDetailsDlg::s_nOpenCount = 0;

CResultDetailsDlg::CResultDetailsDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    CResultDetailsDlg::InitUI();
}

void CResultDetailsDlg::InitUI()
{
    // The Tool and WindowStaysOnTopHint flags are added to the existing ones, so the dialog stays
    // above other windows.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    SetTitle(tr("Result"));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    setMaximumWidth(MAX_WIDTH);

    m_pLabKey = new QLabel(tr("IP: PORT"), this);
    m_pLabKey->setFixedWidth(CAPTION_WIDTH);
    m_pLabKeyValue = new QLabel(this);
    m_pLabOperation = new QLabel(tr("Operation Type"), this);
    m_pLabOperation->setFixedWidth(CAPTION_WIDTH);
    m_pLabOperationValue = new QLabel(this);
    m_pLabResult = new QLabel(tr("Operation Result"), this);
    m_pLabResult->setFixedWidth(CAPTION_WIDTH);
    // A caption longer than its fixed width (a larger font, a longer translation) wraps instead of being cut.
    for (QLabel* pCaption : {m_pLabKey, m_pLabOperation, m_pLabResult})
        pCaption->setWordWrap(true);
    m_pLabResultValue = new QLabel(this);
    m_pLabResultValue->setWordWrap(true);
    m_pLabResultValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* pGrid = new QGridLayout;
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(20);
    pGrid->addWidget(m_pLabKey, 0, 0);
    pGrid->addWidget(m_pLabKeyValue, 0, 1);
    pGrid->addWidget(m_pLabOperation, 1, 0);
    pGrid->addWidget(m_pLabOperationValue, 1, 1);
    pGrid->addWidget(m_pLabResult, 2, 0);
    // The result value spans rows 2 to 4 of column 1, so a long wrapped result can grow taller
    // than its caption.
    pGrid->addWidget(m_pLabResultValue, 2, 1, 3, 1);

    m_pMainLayout->setContentsMargins(50, 90, 50, 0);
    m_pMainLayout->addLayout(pGrid);

    connect(this, &CBaseDlg::SgFadeOutFinished, this, &QWidget::close);
}

void CResultDetailsDlg::SetResult(const QString& key, const QString& operationType, const QString& result)
{
    const QRegExp rxIpPort(KEY_IP_PORT_PATTERN, Qt::CaseSensitive);
    const QRegExp rxMac(KEY_MAC_PATTERN, Qt::CaseSensitive);
    // exactMatch needs the whole key to fit a pattern; a key that fits neither is captioned as a
    // serial number.
    if (rxIpPort.exactMatch(key))
        m_pLabKey->setText(tr("IP: PORT"));
    else if (rxMac.exactMatch(key))
        m_pLabKey->setText(tr("MAC"));
    else
        m_pLabKey->setText(tr("Serial Number"));
    m_pLabKeyValue->setText(key);
    m_pLabOperationValue->setText(operationType);
    m_pLabResultValue->setText(result);
}

int CResultDetailsDlg::ShowResult(const QString& key, const QString& operationType, const QString& result)
{
    // The offset cycles through 0, 30, 60, 90 and 120, then starts again at 0 for the sixth open
    // dialog. For example, with two dialogs already open the new one is shifted 60 pixels right
    // and down.
    const int nOffset = (s_nOpenCount % CASCADE_COUNT) * CASCADE_STEP;
    ++s_nOpenCount;

    // On the heap: closing the program during exec() may delete it with the other top-level widgets.
    QPointer<CResultDetailsDlg> pDlg = new CResultDetailsDlg(nullptr);
    pDlg->SetResult(key, operationType, result);

    QLabel* pValue = pDlg->m_pLabResultValue;
    // Polishing first applies the style, so the metrics below use the label's final font.
    pValue->ensurePolished();
    const QFontMetrics fm(pValue->font());
    int nWidest = qMax(fm.horizontalAdvance(key), fm.horizontalAdvance(operationType));
    const QStringList lstLines = result.split('\n');
    for (const QString& strLine : lstLines)
        nWidest = qMax(nWidest, fm.horizontalAdvance(strLine));

    const int nDesktopWidth = DesktopAvailableWidth();
    const int nDesktopHeight = DesktopAvailableHeight();
    // The width is the widest text plus 232, held between 300 and 550: a 100-pixel text gives 332
    // and a 400-pixel one gives 550. It is also kept 40 below any desktop wider than 80.
    int nWidth = qBound(MIN_WIDTH, nWidest + TEXT_EXTRA_WIDTH, MAX_FIT_WIDTH);
    if (nDesktopWidth > MIN_USABLE_DESKTOP)
        nWidth = qMin(nWidth, nDesktopWidth - DESKTOP_MARGIN);
    // The wrap width is the width less 220, at least 80: 332 gives 112, and 300 gives 80.
    const int nWrapWidth = qMax(nWidth - WRAP_INSET, MIN_WRAP_WIDTH);
    const int nLineHeight = qMax(qMax(fm.lineSpacing(), fm.height()), MIN_LINE_HEIGHT);

    int nLines = 0;
    for (const QString& strLine : lstLines)
    {
        // An empty line, as from two newlines in a row, still takes one line.
        if (strLine.isEmpty())
        {
            ++nLines;
            continue;
        }
        // The text is wrapped at the wrap width in a rectangle 10000 tall, so the height never
        // limits it. Its height divided by the line height, rounded up, is the number of lines: 50
        // pixels over 18 gives 3.
        const QRect rcLine =
            fm.boundingRect(QRect(0, 0, nWrapWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, strLine);
        nLines += qMax(1, static_cast<int>(std::ceil(static_cast<double>(rcLine.height()) / nLineHeight)));
    }
    nLines = qMax(nLines, 1);
    // One spare line is added: 3 lines of 18 give a minimum height of 72.
    pValue->setMinimumHeight(nLineHeight * (nLines + 1));

    // The height adds four line heights and 130, at least 250: 3 lines of 18 give max(126 + 130,
    // 250) = 256.
    int nHeight = qMax(nLineHeight * (nLines + 4) + EXTRA_HEIGHT, MIN_HEIGHT);
    if (nDesktopHeight > MIN_USABLE_DESKTOP)
        nHeight = qMin(nHeight, nDesktopHeight - DESKTOP_MARGIN);

    // If no top-level widget is named MainWindow, the desktop centre is used; otherwise it is that
    // window's centre in global coordinates.
    QPoint ptCentre(nDesktopWidth / 2, nDesktopHeight / 2);
    for (QWidget* pTop : QApplication::topLevelWidgets())
    {
        if (pTop->objectName() == "MainWindow")
        {
            ptCentre = pTop->mapToGlobal(QPoint(0, 0)) + QPoint(pTop->width() / 2, pTop->height() / 2);
            break;
        }
    }
    pDlg->setGeometry(ptCentre.x() - nWidth / 2 + nOffset, ptCentre.y() - nHeight / 2 + nOffset, nWidth, nHeight);

    DIALOG_REQUEST stRequest;
    stRequest.eKind = DIALOG_MESSAGE_BOX;
    stRequest.strTitle = pDlg->m_pTitleLabel->text();
    stRequest.strText = MakeResultText(key, operationType, result);
    stRequest.lstButtons = QStringList{CLOSE_NAME};
    QString strAnswer;
    // True means the seam supplied the answer; any answer, expected or not, ends up closing the
    // dialog.
    if (AnswerDialog(stRequest, strAnswer))
    {
        if (strAnswer != CLOSE_NAME)
            qWarning("Dialog answer \"%s\" names no control of the result dialog", qUtf8Printable(strAnswer));
        // Closed once the dialog runs, the way the title bar's close button would.
        QTimer::singleShot(0, pDlg.data(), [pDlg] {
            // Checked again because the dialog may have been deleted before the zero-delay timer
            // fires.
            if (pDlg)
                pDlg->reject();
        });
    }
    const int nResult = pDlg ? pDlg->exec() : 0;
    // If the dialog was deleted while exec() ran, the QPointer is null and deleting nullptr does
    // nothing.
    delete pDlg.data();
    // The count drops only after exec() returns, so dialogs opened in the meantime keep cascading.
    --s_nOpenCount;
    return nResult;
}

int CResultDetailsDlg::ShowResultText(const QString& strCellText)
{
    QString strKey;
    QString strOperation;
    QString strResult;
    // A cell text that does not split shows no dialog and yields 0.
    if (!SplitResultText(strCellText, strKey, strOperation, strResult))
        return 0;
    return ShowResult(strKey, strOperation, strResult);
}
