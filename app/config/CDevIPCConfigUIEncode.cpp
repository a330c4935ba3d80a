/*
 * Builds and runs the encode tab: a channel box plus two identical control sets, one for the main
 * stream and one for the sub stream. LoadEncodeConfig parses the device's stored encode document
 * and capabilities as JSON and fills all of a stream's controls, or one named item, through
 * EncodeConfigModel. BuildEncodeConfig goes the other way and writes both streams' controls back
 * into the document text. When a setting that others depend on changes, its slot first stores the
 * edited document and rereads capabilities. It then refills only the dependent items. Save and
 * Default are refused while m_bSetting is true; a write message clears it.
 */
#include "CDevIPCConfigUI.h"

#include "EncodeConfigModel.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "foundation/ResultCodes.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCustomSlider.h"
#include "widgets/StyledWidgets.h"

#include "bknetsdk.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

// The "Encode" tab: a channel's main and sub stream, every choice from the device's capabilities.

namespace {

// These names are both the JSON keys of the streams and the stream argument of LoadEncodeConfig.
// Any string other than MAIN_STREAM is treated as the sub stream there.
const char MAIN_STREAM[] = "MainFormat";
const char SUB_STREAM[] = "ExtraFormat";
constexpr int BUTTON_SPACING = 10;

// The 30-pixel minimum height matches the 30-pixel minimum of the combo boxes, so label and
// control rows line up.
QLabel* FormLabel(const QString& strText, QWidget* parent)
{
    auto* pLabel = new QLabel(strText, parent);
    pLabel->setMinimumHeight(30);
    return pLabel;
}

} // namespace

// Lays the tab out on one grid. Row 0 holds the channel, rows 1–2 the main heading and line, and
// rows 3–6 the main controls. Rows 7–8 hold the sub heading and line, rows 9–12 the sub controls,
// row 13 the buttons and row 14 a stretch. Each stream takes four rows because BuildEncodeStream
// fills nRow through nRow+3; for example, 9 fills rows 9 to 12.
QWidget* CDevIPCConfigUI::BuildEncodeTab()
{
    auto* pTab = new QWidget();
    pTab->setObjectName("widget");
    pTab->setProperty("devmanger", true);
    auto* pGrid = new QGridLayout(pTab);
    pGrid->setContentsMargins(20, 10, 20, 10);
    pGrid->setHorizontalSpacing(20);
    pGrid->setVerticalSpacing(8);
    pGrid->addWidget(FormLabel(tr("Channel"), pTab), 0, 0);
    // Stays empty until SetDevice fills it with one item per channel.
    m_pEncodeChannel = CreateComboBox({}, pTab);
    m_pEncodeChannel->setMinimumSize(160, 30);
    connect(m_pEncodeChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDevIPCConfigUI::SlotCombEncodeChannelChanged);
    pGrid->addWidget(m_pEncodeChannel, 0, 1);

    // Headings and split lines span all four columns, labels and controls alike.
    pGrid->addWidget(CreateHeadLabel(tr("Main Stream"), pTab), 1, 0, 1, 4);
    pGrid->addWidget(CreateSplitLine(pTab), 2, 0, 1, 4);
    BuildEncodeStream(pGrid, 3, m_stEncodeMain, pTab);
    pGrid->addWidget(CreateHeadLabel(tr("Sub Stream"), pTab), 7, 0, 1, 4);
    pGrid->addWidget(CreateSplitLine(pTab), 8, 0, 1, 4);
    BuildEncodeStream(pGrid, 9, m_stEncodeSub, pTab);

    m_pBtnDefaultEncode = CreateTopButton(tr("Default"), pTab);
    m_pBtnSaveEncode = CreateTopButton(tr("OK"), pTab);
    connect(m_pBtnDefaultEncode, &QPushButton::clicked, this, &CDevIPCConfigUI::SlotBtnDefaultEncodeClicked);
    connect(m_pBtnSaveEncode, &QPushButton::clicked, this, &CDevIPCConfigUI::SlotBtnSaveEncodeClicked);
    auto* pButtons = new QHBoxLayout();
    // A nested layout in this grid inherits no spacing (the grid's two spacings differ): set its own.
    pButtons->setSpacing(BUTTON_SPACING);
    pButtons->addStretch();
    pButtons->addWidget(m_pBtnDefaultEncode);
    pButtons->addWidget(m_pBtnSaveEncode);
    pGrid->addLayout(pButtons, 13, 0, 1, 4);
    // The stretch row below the buttons keeps the form at the top when the page is taller than its
    // content.
    pGrid->setRowStretch(14, 1);
    // Only the control columns 1 and 3 take spare width; the label columns 0 and 2 keep their hint
    // width.
    pGrid->setColumnStretch(1, 1);
    pGrid->setColumnStretch(3, 1);
    return pTab;
}

// Builds one stream's controls into c and places them on four rows from nRow. Labels go in columns
// 0 and 2, controls in columns 1 and 3. Both streams connect to the same slots, so each slot uses
// IsMainStreamSender to find its stream.
void CDevIPCConfigUI::BuildEncodeStream(QGridLayout* pGrid, int nRow, ENCODE_CONTROLS& c, QWidget* pTab)
{
    c.pCbr = new QRadioButton(tr("CBR"), pTab);
    c.pVbr = new QRadioButton(tr("VBR"), pTab);
    c.pCbr->setMinimumHeight(35);
    c.pVbr->setMinimumHeight(35);
    // The group makes CBR and VBR exclusive; parenting it to the tab ties its lifetime to the tab.
    c.pRateType = new QButtonGroup(pTab);
    c.pRateType->addButton(c.pCbr);
    c.pRateType->addButton(c.pVbr);
    auto* pRates = new QHBoxLayout();
    pRates->setSpacing(BUTTON_SPACING);
    pRates->addWidget(c.pCbr);
    pRates->addWidget(c.pVbr);
    pRates->addStretch();
    c.pMode = CreateComboBox({}, pTab);
    connect(c.pMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDevIPCConfigUI::SlotCombEncodeModeChanged);
    c.pFrame = new QCustomSlider(Qt::Horizontal, pTab);
    connect(c.pFrame, &QCustomSlider::SigValueChanged, this, &CDevIPCConfigUI::SlotFrameValueChanged);
    c.pResolution = CreateComboBox({}, pTab);
    connect(c.pResolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDevIPCConfigUI::SlotCombResolutionChanged);
    c.pBitRate = CreateComboBox({}, pTab);
    connect(c.pBitRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDevIPCConfigUI::SlotCombBitRateChanged);
    c.pCustomBitRate = new QLineEdit(pTab);
    c.pCustomBitRate->setMaxLength(8);
    c.pCustomBitRate->setMinimumSize(90, 30);
    c.pCustomBitRate->setFixedWidth(60);
    c.pCustomBitRate->hide();
    // The edit's place stays reserved, so showing it for "Customized" does not move the right column.
    QSizePolicy stPolicy = c.pCustomBitRate->sizePolicy();
    stPolicy.setRetainSizeWhenHidden(true);
    c.pCustomBitRate->setSizePolicy(stPolicy);
    connect(c.pCustomBitRate, &QLineEdit::editingFinished, this, &CDevIPCConfigUI::SlotCustomBitRateEditingFinished);
    auto* pBitRates = new QHBoxLayout();
    pBitRates->setSpacing(BUTTON_SPACING);
    pBitRates->addWidget(c.pBitRate, 1);
    pBitRates->addWidget(c.pCustomBitRate);
    // LoadEncodeConfig and BuildEncodeConfig both rely on this order: index 0 means on and index 1
    // means off.
    c.pAudioEnable = CreateComboBox({tr("ON"), tr("OFF")}, pTab);
    c.pAudioEncode = CreateComboBox({}, pTab);
    connect(c.pAudioEncode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDevIPCConfigUI::SlotCombAudioEncodeChanged);
    c.pSampling = CreateComboBox({}, pTab);
    // Gives every combo of the stream the same 160×30 minimum, so both columns of controls line
    // up.
    for (QComboBox* pBox : {c.pMode, c.pResolution, c.pBitRate, c.pAudioEnable, c.pAudioEncode, c.pSampling})
        pBox->setMinimumSize(160, 30);

    pGrid->addWidget(FormLabel(tr("Bitrate Type"), pTab), nRow, 0);
    pGrid->addLayout(pRates, nRow, 1);
    pGrid->addWidget(FormLabel(tr("Compression"), pTab), nRow, 2);
    pGrid->addWidget(c.pMode, nRow, 3);
    pGrid->addWidget(FormLabel(tr("Frame Rate (FPS)"), pTab), nRow + 1, 0);
    pGrid->addWidget(c.pFrame, nRow + 1, 1);
    pGrid->addWidget(FormLabel(tr("Audio Enable"), pTab), nRow + 1, 2);
    pGrid->addWidget(c.pAudioEnable, nRow + 1, 3);
    pGrid->addWidget(FormLabel(tr("Resolution"), pTab), nRow + 2, 0);
    pGrid->addWidget(c.pResolution, nRow + 2, 1);
    pGrid->addWidget(FormLabel(tr("Audio Encode"), pTab), nRow + 2, 2);
    pGrid->addWidget(c.pAudioEncode, nRow + 2, 3);
    pGrid->addWidget(FormLabel(tr("Bitrate (Kb/S)"), pTab), nRow + 3, 0);
    pGrid->addLayout(pBitRates, nRow + 3, 1);
    pGrid->addWidget(FormLabel(tr("Sampling Frequency"), pTab), nRow + 3, 2);
    pGrid->addWidget(c.pSampling, nRow + 3, 3);
}

// Returns the zero-based channel of the selected item. It returns 0 when the box is missing or
// empty (index -1). Example: items "1", "2", "3" with "2" chosen give index 1, so channel 1.
int CDevIPCConfigUI::EncodeChannel() const
{
    return m_pEncodeChannel && m_pEncodeChannel->currentIndex() > 0 ? m_pEncodeChannel->currentIndex() : 0;
}

// Only the sub stream's connected controls are checked. Any other sender counts as main, including
// main's own controls and the null sender of a direct call.
bool CDevIPCConfigUI::IsMainStreamSender() const
{
    const QObject* pSender = sender();
    const ENCODE_CONTROLS& c = m_stEncodeSub;
    return !(pSender == c.pMode || pSender == c.pFrame || pSender == c.pResolution || pSender == c.pBitRate ||
             pSender == c.pCustomBitRate || pSender == c.pAudioEncode);
}

// An empty item fills every part of the stream; a named item fills only that part. Nothing changes
// when there is no device or when either text is missing or fails to parse. When every part is
// filled, the compression box is refilled before the resolution list, because that list depends on
// the compression the box then shows.
void CDevIPCConfigUI::LoadEncodeConfig(const std::string& stream, const std::string& item, int channel)
{
    if (!m_pDevice)
        return;
    std::string strText;
    std::string strCaps;
    Json::Value E;
    Json::Value R;
    if (!m_pDevice->GetEncodeText(channel, strText) || !m_pDevice->GetEncodeCapsText(channel, strCaps) ||
        !ParseJson(strText.c_str(), E) || !ParseJson(strCaps.c_str(), R))
        return;
    const bool bMain = stream == MAIN_STREAM;
    const Json::Value& S = EncodeConfigModel::StreamOf(E, bMain ? MAIN_STREAM : SUB_STREAM);
    const Json::Value& K = EncodeConfigModel::CapsOf(R, bMain ? MAIN_STREAM : SUB_STREAM);
    // Any non-zero video standard is treated as NTSC; the resolution and frame choices depend on
    // it.
    const bool bNtsc = m_pDevice->GetVideoStandard(channel) != 0;
    ENCODE_CONTROLS& c = EncodeControls(bMain);
    auto wants = [&](const char* szItem) { return item.empty() || item == szItem; };

    // A control value that is neither "CBR" nor "VBR" leaves both radios as they were.
    if (wants("BitRateControl") && S.isObject() && S["Video"].isObject()) {
        const Json::Value& jsControl = S["Video"]["BitRateControl"];
        if (jsControl.isString() && jsControl.asString() == "CBR")
            c.pCbr->setChecked(true);
        else if (jsControl.isString() && jsControl.asString() == "VBR")
            c.pVbr->setChecked(true);
    }
    if (wants("EncodeMode")) {
        const EncodeConfigModel::LIST_CHOICE stChoice = EncodeConfigModel::Compressions(S, K);
        {
            // Blocking the box keeps the refill from firing SlotCombEncodeModeChanged, which would
            // rebuild the document and reread capabilities.
            const QSignalBlocker blocker(c.pMode);
            c.pMode->clear();
            c.pMode->addItems(stChoice.lstItems);
            c.pMode->setCurrentIndex(c.pMode->findText(stChoice.strCurrent));
            // A single choice locks the box; an empty list leaves it enabled, with findText having
            // given index -1.
            c.pMode->setEnabled(stChoice.lstItems.size() != 1);
        }
        // MJPG forces CBR and locks both radios; SlotCombEncodeModeChanged does the same when the
        // user picks MJPG.
        const bool bMjpg = stChoice.strCurrent == "MJPG";
        if (bMjpg) {
            c.pCbr->setChecked(true);
            c.pVbr->setChecked(false);
        }
        c.pCbr->setEnabled(!bMjpg);
        c.pVbr->setEnabled(!bMjpg);
    }
    if (wants("Resolution")) {
        const EncodeConfigModel::LIST_CHOICE stChoice =
            EncodeConfigModel::Resolutions(S, K, c.pMode->currentText(), bNtsc);
        const QSignalBlocker blocker(c.pResolution);
        c.pResolution->clear();
        c.pResolution->addItems(stChoice.lstItems);
        // Unlike the compression box, an empty resolution list also disables the box.
        c.pResolution->setEnabled(stChoice.lstItems.size() > 1);
        c.pResolution->setCurrentIndex(c.pResolution->findText(stChoice.strCurrent));
    }
    if (wants("Frame")) {
        const EncodeConfigModel::FRAME_CHOICE stChoice = EncodeConfigModel::Frames(S, K, bNtsc);
        const QSignalBlocker blocker(c.pFrame);
        c.pFrame->setEnabled(stChoice.bEnabled);
        c.pFrame->setRange(stChoice.nMin, stChoice.nMax);
        c.pFrame->setValue(stChoice.nValue);
    }
    // The list always ends with "Customized". A custom rate selects that item and shows the edit
    // with its value. Otherwise nSelected's place in the values is chosen, or -1 if it is absent.
    // Example: values 512, 1024, 2048 with 1024 selected give index 1; a custom rate gives index
    // 3.
    if (wants("BitRate")) {
        const EncodeConfigModel::BITRATE_CHOICE stChoice = EncodeConfigModel::BitRates(S, K);
        c.nMinBitRate = stChoice.nMin;
        c.nMaxBitRate = stChoice.nMax;
        c.bCustom = stChoice.bCustom;
        const QSignalBlocker blocker(c.pBitRate);
        c.pBitRate->clear();
        for (int nValue : stChoice.lstValues)
            c.pBitRate->addItem(QString::number(nValue));
        c.pBitRate->addItem(tr("Customized"));
        if (stChoice.bCustom) {
            c.pBitRate->setCurrentIndex(c.pBitRate->count() - 1);
            c.pCustomBitRate->setText(QString::number(stChoice.nCustomValue));
        } else {
            c.pBitRate->setCurrentIndex(stChoice.lstValues.indexOf(stChoice.nSelected));
        }
        c.pCustomBitRate->setVisible(stChoice.bCustom);
    }
    // Only a boolean AudioEnable changes the box; any other value leaves the previous choice.
    if (wants("AudioEnable") && S.isObject() && S["AudioEnable"].isBool()) {
        c.pAudioEnable->setCurrentIndex(S["AudioEnable"].asBool() ? 0 : 1);
    }
    if (wants("AudioEncode")) {
        const EncodeConfigModel::AUDIO_CHOICE stChoice = EncodeConfigModel::AudioEncodes(S, K);
        c.nFrequency = stChoice.nFrequency;
        const QSignalBlocker blocker(c.pAudioEncode);
        c.pAudioEncode->clear();
        for (const auto& stItem : stChoice.lstItems)
            c.pAudioEncode->addItem(stItem.first, stItem.second);
        c.pAudioEncode->setEnabled(stChoice.bEnabled);
        c.pAudioEncode->setCurrentIndex(stChoice.nSelected);
    }
    // Only the main stream refreshes the frequency table that both streams share; the sub stream
    // reuses whatever table is cached. The encode read's message therefore loads MainFormat before
    // ExtraFormat.
    if (wants("AudioSF")) {
        if (bMain)
            FillAudioCapabilities(channel);
        FillSamplingFrequencies(bMain);
    }
}

// Clears the table first, so a failed capability read leaves it empty. The sampling boxes then
// keep their previous enabled state.
void CDevIPCConfigUI::FillAudioCapabilities(int channel)
{
    m_stAudioFrequencies = EncodeConfigModel::AUDIO_FREQUENCIES();
    BK_OUT_ENCODE_CAPS stRecord;
    if (!m_pDevice || !m_pDevice->GetEncodeCapsRecord(channel, stRecord))
        return;
    m_stAudioFrequencies = EncodeConfigModel::Frequencies(stRecord);
    m_stEncodeMain.pSampling->setEnabled(!m_stAudioFrequencies.bDisabled);
    m_stEncodeSub.pSampling->setEnabled(!m_stAudioFrequencies.bDisabled);
}

// The list depends on the stream's current audio encoder and its loaded frequency. The model sets
// nSelected, and -1 leaves no item chosen.
void CDevIPCConfigUI::FillSamplingFrequencies(bool mainStream)
{
    ENCODE_CONTROLS& c = EncodeControls(mainStream);
    int nSelected = -1;
    const QList<int> lstFrequencies = EncodeConfigModel::FrequencyList(
        m_stAudioFrequencies, c.pAudioEncode->currentText(), c.nFrequency, nSelected);
    const QSignalBlocker blocker(c.pSampling);
    c.pSampling->clear();
    for (int nFrequency : lstFrequencies)
        c.pSampling->addItem(QString::number(nFrequency));
    c.pSampling->setCurrentIndex(nSelected);
}

// Writes both streams' controls into the device's current encode document, main first. The text is
// stored only when both streams are accepted. A missing or unparsable document posts a failed
// set-encode message, so whoever waits on the write gets an answer. A stream the model refuses
// shows the model's error and stores nothing.
bool CDevIPCConfigUI::BuildEncodeConfig(int channel)
{
    std::string strText;
    Json::Value E;
    if (!m_pDevice || !m_pDevice->GetEncodeText(channel, strText) || !ParseJson(strText.c_str(), E) ||
        !E.isObject()) {
        qDebug("reader.parse failed");
        if (m_pDevice)
            m_pDevice->PostConfigMessage(OPERATE_SET_ENCODE, false, BK_ERR_SEND_DATA);
        return false;
    }
    const bool bNtsc = m_pDevice->GetVideoStandard(channel) != 0;
    for (bool bMain : {true, false}) {
        const ENCODE_CONTROLS& c = EncodeControls(bMain);
        EncodeConfigModel::STREAM_VALUES v;
        // Compared with the same translated label that LoadEncodeConfig appends.
        v.bCustomBitRate = c.pBitRate->currentText() == tr("Customized");
        v.strCustomText = c.pCustomBitRate->text();
        bool bNumber = false;
        const int nBitRate = c.pBitRate->currentText().toInt(&bNumber);
        // -1 marks a bitrate item that is not a number, such as "Customized" or an empty box.
        v.nBitRate = bNumber ? nBitRate : -1;
        v.bCbr = c.pCbr->isChecked();
        v.strCompression = c.pMode->currentText();
        v.strResolution = c.pResolution->currentText();
        v.nFps = c.pFrame->value();
        v.bAudioOn = c.pAudioEnable->currentIndex() == 0;
        v.strAudio = c.pAudioEncode->currentText();
        // An empty sampling box gives 0.
        v.nFrequency = c.pSampling->currentText().toInt();
        QString strError;
        if (!EncodeConfigModel::ApplyStream(E, bMain ? MAIN_STREAM : SUB_STREAM, v, bNtsc, strError)) {
            m_pNotifyDlg->ShowMsg(strError, NOTIFY_OK, false);
            return false;
        }
    }
    // Only the record is updated here; the save, default and apply paths send it.
    m_pDevice->SetEncodeText(channel, WriteStyledJson(E));
    return true;
}

// SetDevice refills the box with its signals blocked, so only user picks reach this slot. Clicking
// the tab's button stores the new channel, locks the box and starts the tab's read.
void CDevIPCConfigUI::SlotCombEncodeChannelChanged(int /*index*/)
{
    // The navigation button reads the newly chosen channel.
    if (m_pNavButtons[TAB_ENCODE])
        m_pNavButtons[TAB_ENCODE]->click();
}

// The build's result is ignored, so the reread runs even when the controls were refused. No
// pending read is noted for this reread. The calling slot therefore refills the dependent items
// itself instead of relying on the read's message.
void CDevIPCConfigUI::ReloadEncodeCaps()
{
    const int nChannel = EncodeChannel();
    BuildEncodeConfig(nChannel);
    if (m_pDevice)
        m_pDevice->GetEncodeConfig(false, nChannel, false);
}

// The resolution and bitrate choices depend on the compression, so both are refilled after the
// reread.
void CDevIPCConfigUI::SlotCombEncodeModeChanged(int /*index*/)
{
    const bool bMain = IsMainStreamSender();
    const char* szStream = bMain ? MAIN_STREAM : SUB_STREAM;
    ReloadEncodeCaps();
    ENCODE_CONTROLS& c = EncodeControls(bMain);
    const bool bMjpg = c.pMode->currentText() == "MJPG";
    if (bMjpg) {
        c.pCbr->setChecked(true);
        c.pVbr->setChecked(false);
    }
    c.pCbr->setEnabled(!bMjpg);
    c.pVbr->setEnabled(!bMjpg);
    LoadEncodeConfig(szStream, "Resolution", EncodeChannel());
    LoadEncodeConfig(szStream, "BitRate", EncodeChannel());
}

// A resolution change refills that stream's frame range and bitrate list.
void CDevIPCConfigUI::SlotCombResolutionChanged(int /*index*/)
{
    const char* szStream = IsMainStreamSender() ? MAIN_STREAM : SUB_STREAM;
    ReloadEncodeCaps();
    LoadEncodeConfig(szStream, "Frame", EncodeChannel());
    LoadEncodeConfig(szStream, "BitRate", EncodeChannel());
}

// A main-stream frame change refills main's bitrate and the sub stream's frame range. A sub-stream
// change refills only the sub bitrate.
void CDevIPCConfigUI::SlotFrameValueChanged(int /*value*/)
{
    const bool bMain = IsMainStreamSender();
    ReloadEncodeCaps();
    if (bMain) {
        LoadEncodeConfig(MAIN_STREAM, "BitRate", EncodeChannel());
        LoadEncodeConfig(SUB_STREAM, "Frame", EncodeChannel());
    } else {
        LoadEncodeConfig(SUB_STREAM, "BitRate", EncodeChannel());
    }
}

// Only shows or hides the custom edit; nothing is reread.
void CDevIPCConfigUI::SlotCombBitRateChanged(int /*index*/)
{
    ENCODE_CONTROLS& c = EncodeControls(IsMainStreamSender());
    c.bCustom = c.pBitRate->currentText() == tr("Customized");
    c.pCustomBitRate->setVisible(c.bCustom);
}

// Non-numeric input warns and empties the edit. A number is clamped to the limits from the last
// bitrate load. Example: with 32 to 8192, 10000 becomes 8192 and 5 becomes 32. When min exceeds
// max, min wins.
void CDevIPCConfigUI::SlotCustomBitRateEditingFinished()
{
    ENCODE_CONTROLS& c = EncodeControls(IsMainStreamSender());
    bool bNumber = false;
    int nValue = c.pCustomBitRate->text().toInt(&bNumber);
    if (!bNumber) {
        m_pNotifyDlg->ShowMsg(tr("The input value must consist of numbers."), NOTIFY_OK, false);
        c.pCustomBitRate->clear();
        return;
    }
    if (nValue > c.nMaxBitRate)
        nValue = c.nMaxBitRate;
    if (nValue < c.nMinBitRate)
        nValue = c.nMinBitRate;
    c.pCustomBitRate->setText(QString::number(nValue));
}

// Refills the sampling list from the cached frequency table without rereading the device.
void CDevIPCConfigUI::SlotCombAudioEncodeChanged(int /*index*/)
{
    FillSamplingFrequencies(IsMainStreamSender());
}

// The flag is set only after the build succeeds, so a refused build never blocks later saves. A
// write message clears it again in HandleDeviceMessage.
void CDevIPCConfigUI::SlotBtnSaveEncodeClicked()
{
    if (m_bSetting) {
        m_pNotifyDlg->ShowMsg(tr("Setting up, please wait..."), NOTIFY_OK, false);
        return;
    }
    const int nChannel = EncodeChannel();
    if (!m_pDevice || !BuildEncodeConfig(nChannel))
        return;
    m_bSetting = true;
    m_pDevice->SetEncodeConfig(nChannel);
}

// Fetches the device's default config, makes it the stored document and writes it. It then rereads
// so the tab shows what the device holds. The pending read is noted before the read starts, so its
// message finds the entry and fills the tab.
void CDevIPCConfigUI::SlotBtnDefaultEncodeClicked()
{
    if (m_bSetting) {
        m_pNotifyDlg->ShowMsg(tr("Setting up, please wait..."), NOTIFY_OK, false);
        return;
    }
    const int nChannel = EncodeChannel();
    if (!m_pDevice || !m_pDevice->GetDefaultEncodeConfig(nChannel) || !m_pDevice->UseDefaultEncodeText(nChannel))
        return;
    m_bSetting = true;
    m_pDevice->SetEncodeConfig(nChannel);
    NotePendingRead(m_pDevice, OPERATE_GET_ENCODE);
    m_pDevice->GetEncodeConfig(false, nChannel, true);
}
