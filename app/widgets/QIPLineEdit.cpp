#include "QIPLineEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QStringList>

namespace {

constexpr const char* PART_STYLE = "QLineEdit{border: none;}";
constexpr const char* PART_PATTERN = "(2[0-5]{2}|2[0-4][0-9]|1?[0-9]{1,2})";
constexpr const char* IPV4_PATTERN = "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                     "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b";
constexpr int PART_MAX_LENGTH = 3;

bool IsDigitKey(int nKey)
{
    return nKey >= Qt::Key_0 && nKey <= Qt::Key_9;
}

} // namespace

QIPLineEdit::QIPLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(2, 2, 2, 2);
    const QRegExp rxPart(PART_PATTERN);
    for (QLineEdit*& pPart : m_pParts)
    {
        pPart = new QLineEdit(this);
        pPart->setFrame(false);
        pPart->setMaxLength(PART_MAX_LENGTH);
        pPart->setAlignment(Qt::AlignCenter);
        pPart->installEventFilter(this);
        pPart->setAttribute(Qt::WA_InputMethodEnabled, false);
        pPart->setValidator(new QRegExpValidator(rxPart, pPart));
        pPart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        pPart->setStyleSheet(PART_STYLE);
        connect(pPart, &QLineEdit::textChanged, this, &QIPLineEdit::SlotTextChanged);
        pLayout->addWidget(pPart);
    }
    setReadOnly(true);
}

QLineEdit* QIPLineEdit::Part(int nIndex) const
{
    return (nIndex >= 0 && nIndex < PART_COUNT) ? m_pParts[nIndex] : nullptr;
}

QString QIPLineEdit::text() const
{
    QStringList lstParts;
    for (const QLineEdit* pPart : m_pParts)
        lstParts << pPart->text();
    return lstParts.join('.');
}

void QIPLineEdit::SetPartText(int nIndex, const QString& strText)
{
    const QSignalBlocker blocker(m_pParts[nIndex]);
    m_pParts[nIndex]->setText(strText);
}

void QIPLineEdit::setText(const QString& ip)
{
    const QRegExp rxAddress(IPV4_PATTERN);
    if (rxAddress.exactMatch(ip))
    {
        const QStringList lstPieces = ip.split('.');
        for (int i = 0; i < PART_COUNT; ++i)
            SetPartText(i, lstPieces.at(i));
        return;
    }
    // An empty address clears the whole field, not just its first part.
    if (ip.isEmpty())
    {
        for (int i = 0; i < PART_COUNT; ++i)
            SetPartText(i, QString());
        return;
    }

    QString strOld[PART_COUNT];
    for (int i = 0; i < PART_COUNT; ++i)
        strOld[i] = m_pParts[i]->text();
    const QStringList lstPieces = ip.split('.');
    for (int i = 0; i < PART_COUNT && i < lstPieces.size(); ++i)
    {
        // The part keeps at most three characters; what it keeps must be a number the user could type there.
        QString strPiece = lstPieces.at(i).left(PART_MAX_LENGTH);
        int nPos = 0;
        bool bNumber = false;
        strPiece.toInt(&bNumber);
        if (!strPiece.isEmpty()
            && (!bNumber || m_pParts[i]->validator()->validate(strPiece, nPos) != QValidator::Acceptable))
        {
            // Malformed: undo the pieces already placed.
            for (int j = 0; j < PART_COUNT; ++j)
                SetPartText(j, strOld[j]);
            return;
        }
        SetPartText(i, strPiece);
    }
}

void QIPLineEdit::SlotTextChanged(QString strIP)
{
    auto* pPart = qobject_cast<QLineEdit*>(sender());
    // A leading zero is dropped as it is typed, so 007 ends as 7.
    if (pPart && strIP.size() >= 2 && strIP.startsWith('0'))
    {
        pPart->setText(strIP.mid(1));
        return;
    }
    emit textChanged(text());
}

int QIPLineEdit::PartIndex(const QObject* pObject) const
{
    for (int i = 0; i < PART_COUNT; ++i)
    {
        if (m_pParts[i] == pObject)
            return i;
    }
    return -1;
}

void QIPLineEdit::FocusPart(int nIndex, bool bSelectAll, bool bCursorAtEnd)
{
    if (nIndex < 0 || nIndex >= PART_COUNT)
        return;
    QLineEdit* pPart = m_pParts[nIndex];
    pPart->setFocus(Qt::OtherFocusReason);
    if (bSelectAll)
        pPart->selectAll();
    else if (bCursorAtEnd)
        pPart->setCursorPosition(pPart->text().size());
    else
        pPart->setCursorPosition(0);
}

bool QIPLineEdit::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const int nIndex = PartIndex(pWatched);
    if (nIndex >= 0 && pEvent->type() == QEvent::MouseButtonPress)
        m_pAutoEntered = nullptr;
    if (nIndex < 0 || pEvent->type() != QEvent::KeyPress)
        return QLineEdit::eventFilter(pWatched, pEvent);

    const auto* pKey = static_cast<QKeyEvent*>(pEvent);
    QLineEdit* pPart = m_pParts[nIndex];
    const QString strText = pPart->text();
    const int nCursor = pPart->cursorPosition();
    const bool bAtEnd = nCursor == strText.size();
    const int nKey = pKey->key();
    const bool bJustEntered = m_pAutoEntered == pPart
                              && (strText.isEmpty() || pPart->selectedText() == strText);
    m_pAutoEntered = nullptr;

    if (nKey == Qt::Key_Period)
    {
        // Right after the focus moved on by itself the user types the separator of the part just left:
        // it is consumed, or it would skip a part of an address typed over a filled field.
        if (bJustEntered)
            return true;
        if (bAtEnd)
            FocusPart(nIndex + 1, true, false);
    }
    else if (IsDigitKey(nKey))
    {
        // A digit typed over a selection replaces it and stays here. Otherwise the digit still lands in this
        // part, and the focus moves on when the part cannot take a further digit after it.
        const bool bOneDigitFull =
            strText.size() == 1 && (strText.at(0) > '2' || (strText.at(0) == '2' && nKey >= Qt::Key_6));
        const bool bTwoDigitsAtEnd = strText.size() == 2 && bAtEnd;
        if (!pPart->hasSelectedText() && (bOneDigitFull || bTwoDigitsAtEnd) && nIndex + 1 < PART_COUNT)
        {
            FocusPart(nIndex + 1, true, false);
            m_pAutoEntered = m_pParts[nIndex + 1];
        }
    }
    else if (nKey == Qt::Key_Backspace)
    {
        if (strText.isEmpty() || nCursor == 0)
            FocusPart(nIndex - 1, false, true);
    }
    else if (nKey == Qt::Key_Left)
    {
        if (nCursor == 0)
            FocusPart(nIndex - 1, false, true);
    }
    else if (nKey == Qt::Key_Right)
    {
        if (bAtEnd)
            FocusPart(nIndex + 1, false, false);
    }
    // The key always reaches the part it was typed in.
    return QLineEdit::eventFilter(pWatched, pEvent);
}

void QIPLineEdit::paintEvent(QPaintEvent* pEvent)
{
    QLineEdit::paintEvent(pEvent);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    const int nY = height() / 2 - 2;
    const int p1 = m_pParts[0]->width();
    const int p2 = m_pParts[1]->width();
    const int p3 = m_pParts[2]->width();
    for (const int nX : {p1 + 3, p1 + p2 + 13, p1 + p2 + p3 + 23})
        painter.drawRect(nX, nY, 2, 2);
}
