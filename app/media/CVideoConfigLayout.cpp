/*
 * Builds the whole video settings page in InitUI. A content widget is split 7 to 3 between a left
 * column, holding the live video, the focus and default buttons and a bottom box of the PTZ
 * control beside a small grid, and a right column holding the main grid of label and control rows.
 * The helpers create labels, sliders, combos and two-edit range boxes parented to the content
 * widget and set size policies so rows share height evenly. After all widgets exist InitUI names
 * them and connects each control to its CVideoConfig slot. It then disables the settings and runs
 * UpdateExposureRows so the exposure rows start in the state of the first exposure mode.
 */
#include "CVideoConfig.h"
#include "CVideoInFocusDlg.h"
#include "PTZOperateWidget.h"

#include "widgets/CLatestFrameSink.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCustomSlider.h"
#include "widgets/QVideoWidget.h"
#include "widgets/StyledWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// The page's layout: the live view, its buttons and the bottom box on the left, the settings grid on the right.

namespace {

// Horizontal gap between a row's label and its control in the main grid.
constexpr int LABEL_SPACING = 10;

// Shutter denominators, longest first after 1/100000: each becomes a "1/N" preset whose item data
// is N, and 1000 / N gives its length in ms, such as 1/4 giving 250 ms.
const int SHUTTER_PRESETS[] = {100000, 30000, 10000, 4000, 2000, 1000, 500, 250, 120, 100, 60,
                               50,     30,    25,    15,   12,   10,   8,   6,   5,   4,   3};

// A hidden widget keeps its space, so the grid does not shift when UpdateExposureRows hides or
// shows the exposure rows.
void KeepSizeWhenHidden(QWidget* pWidget)
{
    QSizePolicy stPolicy = pWidget->sizePolicy();
    stPolicy.setRetainSizeWhenHidden(true);
    pWidget->setSizePolicy(stPolicy);
}

// Lets the widget grow or shrink vertically from its size hint so the rows' equal stretch can
// share the height.
void PreferredHeight(QWidget* pWidget)
{
    QSizePolicy stPolicy = pWidget->sizePolicy();
    stPolicy.setVerticalPolicy(QSizePolicy::Preferred);
    pWidget->setSizePolicy(stPolicy);
}

// A plain combo box styled like the factory's ones, for the rows that need a smaller minimum.
QComboBox* PlainComboBox(QWidget* parent)
{
    auto* pCombo = new QComboBox(parent);
    pCombo->setMinimumSize(70, 30);
    // The styled delegate lets the style sheet reach the popup's item view.
    pCombo->setItemDelegate(new QStyledItemDelegate(pCombo));
    pCombo->setStyleSheet("QComboBox QAbstractItemView { background-color: #FFFFFF; }");
    return pCombo;
}

// Horizontal custom slider with the given range and preferred vertical size.
QCustomSlider* RowSlider(QWidget* parent, int nMin, int nMax)
{
    auto* pSlider = new QCustomSlider(Qt::Horizontal, parent);
    pSlider->setRange(nMin, nMax);
    PreferredHeight(pSlider);
    return pSlider;
}

} // namespace

QLabel* CVideoConfig::CreateRowLabel(const QString& strText)
{
    auto* pLabel = new QLabel(strText, m_pContent);
    pLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A wrapped label of several lines guesses a narrow width and cuts its longest line: ask for that line.
    if (strText.contains('\n')) {
        // Polishing first makes the font metrics reflect the style sheet font before the lines are
        // measured.
        pLabel->ensurePolished();
        int nWidest = 0;
        for (const QString& strLine : strText.split('\n'))
            nWidest = qMax(nWidest, pLabel->fontMetrics().horizontalAdvance(strLine));
        // Width of the widest line plus the label's margin on both sides.
        pLabel->setMinimumWidth(nWidest + pLabel->margin() * 2);
    }
    return pLabel;
}

// Creates the two edits through the reference parameters, so the caller's members point at them;
// both are owned by the returned box.
QWidget* CVideoConfig::CreateRangeBox(QLineEdit*& pFirst, QLineEdit*& pSecond)
{
    auto* pBox = new QWidget(m_pContent);
    PreferredHeight(pBox);
    auto* pLayout = new QHBoxLayout(pBox);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(4);
    pFirst = new QLineEdit(pBox);
    pSecond = new QLineEdit(pBox);
    for (QLineEdit* pEdit : {pFirst, pSecond}) {
        pEdit->setMinimumSize(60, 30);
        pEdit->setMaximumWidth(56);
        PreferredHeight(pEdit);
    }
    pLayout->addWidget(pFirst);
    // The "~" label sits between the first and second edit, and the stretch keeps them packed to
    // the left.
    pLayout->addWidget(new QLabel("~", pBox));
    pLayout->addWidget(pSecond);
    pLayout->addStretch();
    return pBox;
}

void CVideoConfig::InitUI()
{
    // Every control is parented to this content widget, which the page layout at the end fills the
    // page with.
    m_pContent = new QWidget(this);
    m_pContent->setProperty("devmanger", "widget");
    m_pContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pFocusDlg = new CVideoInFocusDlg(this);

    m_pVideoWidget = new QVideoWidget(m_pContent);
    m_pVideoWidget->setObjectName("VideoWindow");
    m_pVideoWidget->setMinimumSize(220, 220);
    m_pVideoWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pVideoWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_pVideoWidget->setWindowFlags(m_pVideoWidget->windowFlags() | Qt::FramelessWindowHint);
    // The frame sink is tied to the video widget and owned by the page.
    m_pFrameSink = new CLatestFrameSink(m_pVideoWidget, this);

    // Main settings grid.
    m_pMainGrid = new QGridLayout();
    // Small bottom margin so the last row does not touch the widget below.
    m_pMainGrid->setContentsMargins(0, 0, 0, 6);
    // Room between a label and its control: the two-line labels otherwise touch their boxes.
    m_pMainGrid->setHorizontalSpacing(LABEL_SPACING);
    m_pMainGrid->setVerticalSpacing(2);
    m_pMainGrid->setColumnStretch(0, 0);
    // Column 0 takes its labels' width and column 1 takes any spare width.
    m_pMainGrid->setColumnStretch(1, 1);

    m_pLabProfile = CreateRowLabel(tr("Config Profile"));
    m_pComboProfile = CreateComboBox({tr("Day"), tr("Night"), tr("Normal")}, m_pContent);
    m_pLabChannel = CreateRowLabel(tr("Channel"));
    m_pComboChannel = CreateComboBox({"1"}, m_pContent);
    m_pLabColorMode = CreateRowLabel(tr("Color Mode"));
    m_pComboColorMode = CreateComboBox({tr("Soft"), tr("Standard"), tr("Bright")}, m_pContent);
    m_pLabBrightness = CreateRowLabel(tr("Brightness"));
    m_pSliderBrightness = RowSlider(m_pContent, 0, 100);
    m_pLabContrast = CreateRowLabel(tr("Contrast"));
    m_pSliderContrast = RowSlider(m_pContent, 0, 100);
    m_pLabGamma = CreateRowLabel(tr("Gamma"));
    m_pSliderGamma = RowSlider(m_pContent, 0, 100);
    m_pLabSaturation = CreateRowLabel(tr("Saturation"));
    m_pSliderSaturation = RowSlider(m_pContent, 0, 100);
    m_pLabSharpness = CreateRowLabel(tr("Sharpness"));
    m_pSliderSharpness = RowSlider(m_pContent, 0, 100);
    m_pLabAntiFlicker = CreateRowLabel(tr("Anti-flicker Mode"));
    m_pComboAntiFlicker = CreateComboBox({tr("Outdoor"), tr("50Hz"), tr("60Hz")}, m_pContent);

    m_pLabExposureMode = CreateRowLabel(tr("Exposure Mode"));
    m_pComboExposureMode = PlainComboBox(m_pContent);
    // The item data matches the mode values the exposure code checks: 7 gain, 8 shutter, 4 manual;
    // 0 shows neither row set.
    m_pComboExposureMode->addItem(tr("Auto"), 0);
    m_pComboExposureMode->addItem(tr("Gain Priority"), 7);
    m_pComboExposureMode->addItem(tr("Shutter Priority"), 8);
    m_pComboExposureMode->addItem(tr("Manual(Range)"), 4);

    m_pLabShutter = CreateRowLabel(tr("Shutter"));
    m_pComboShutter = PlainComboBox(m_pContent);
    // Presets keep their denominator as data; the final Custom Range item has -1, which
    // findData(-1) and the negative-data checks look for.
    for (int nDenominator : SHUTTER_PRESETS)
        m_pComboShutter->addItem(QString("1/%1").arg(nDenominator), nDenominator);
    m_pComboShutter->addItem(tr("Custom Range"), -1);

    // Starts with the text for the non-shutter-priority limit; UpdateExposureRows replaces it when
    // the mode changes.
    m_pLabShutterRange = CreateRowLabel(tr("Shutter Range") + "\n(0~333.33 ms)");
    m_pLabShutterRange->setWordWrap(true);
    m_pShutterRangeBox = CreateRangeBox(m_pEditShutterMin, m_pEditShutterMax);
    // Two decimals and a top of SHUTTER_LIMIT; UpdateExposureRows later lowers or raises the top
    // with the mode.
    m_pShutterValidatorMin = new QDoubleValidator(0.0, SHUTTER_LIMIT, 2, m_pEditShutterMin);
    m_pShutterValidatorMax = new QDoubleValidator(0.0, SHUTTER_LIMIT, 2, m_pEditShutterMax);
    for (QDoubleValidator* pValidator : {m_pShutterValidatorMin, m_pShutterValidatorMax}) {
        // Standard notation and the C locale match the QLocale::c() parsing in ApplyExposure, so
        // typed text and parsed value agree.
        pValidator->setNotation(QDoubleValidator::StandardNotation);
        pValidator->setLocale(QLocale::c());
    }
    m_pEditShutterMin->setValidator(m_pShutterValidatorMin);
    m_pEditShutterMax->setValidator(m_pShutterValidatorMax);

    m_pLabGainRange = CreateRowLabel(tr("Gain Range") + "\n(0~100)");
    m_pLabGainRange->setWordWrap(true);
    m_pGainRangeBox = CreateRangeBox(m_pEditGainMin, m_pEditGainMax);
    // The same 0 to 100 bounds that ApplyExposure checks again.
    m_pEditGainMin->setValidator(new QIntValidator(0, 100, m_pEditGainMin));
    m_pEditGainMax->setValidator(new QIntValidator(0, 100, m_pEditGainMax));

    m_pCheckChannelName = new QCheckBox(tr("Channel Name"), m_pContent);
    PreferredHeight(m_pCheckChannelName);
    m_pEditChannelName = new QLineEdit(m_pContent);
    m_pEditChannelName->setMinimumSize(70, 30);
    m_pEditChannelName->setMaxLength(128);
    // Up to 128 characters, and neither a double quote nor an ampersand can be typed.
    m_pEditChannelName->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[^\"&]*"), m_pEditChannelName));

    m_pLabNameRect = CreateRowLabel(tr("Channel Name Rect") + "\n" + tr("[left,up,right,down]"));
    m_pLabNameRect->setWordWrap(true);
    m_pEditNameRect = new QLineEdit(m_pContent);
    m_pEditNameRect->setMinimumSize(70, 30);
    m_pEditNameRect->setMaxLength(120);

    for (QWidget* pControl : std::initializer_list<QWidget*>{
             m_pComboProfile, m_pComboChannel, m_pComboColorMode, m_pComboAntiFlicker, m_pComboExposureMode,
             m_pComboShutter, m_pEditChannelName, m_pEditNameRect})
        PreferredHeight(pControl);

    // Row order of the main grid, each pair a label and its control.
    const QList<QPair<QWidget*, QWidget*>> lstRows = {
        {m_pLabProfile, m_pComboProfile},
        {m_pLabChannel, m_pComboChannel},
        {m_pLabColorMode, m_pComboColorMode},
        {m_pLabBrightness, m_pSliderBrightness},
        {m_pLabContrast, m_pSliderContrast},
        {m_pLabGamma, m_pSliderGamma},
        {m_pLabSaturation, m_pSliderSaturation},
        {m_pLabSharpness, m_pSliderSharpness},
        {m_pLabAntiFlicker, m_pComboAntiFlicker},
        {m_pLabExposureMode, m_pComboExposureMode},
        {m_pLabShutter, m_pComboShutter},
        {m_pLabShutterRange, m_pShutterRangeBox},
        {m_pLabGainRange, m_pGainRangeBox},
        {m_pCheckChannelName, m_pEditChannelName},
        {m_pLabNameRect, m_pEditNameRect},
    };
    // Labels go in column 0 centred vertically and controls in column 1; equal stretch on every
    // row spreads spare height evenly.
    for (int nRow = 0; nRow < lstRows.size(); ++nRow) {
        m_pMainGrid->addWidget(lstRows[nRow].first, nRow, 0, Qt::AlignVCenter);
        m_pMainGrid->addWidget(lstRows[nRow].second, nRow, 1);
        m_pMainGrid->setRowStretch(nRow, 1);
    }
    // Only the exposure rows keep their space when hidden, since they are the ones shown and
    // hidden by mode.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pLabShutter, m_pComboShutter, m_pLabShutterRange,
                                                            m_pShutterRangeBox, m_pLabGainRange, m_pGainRangeBox})
        KeepSizeWhenHidden(pWidget);

    // Bottom box: the PTZ control and the small grid.
    m_pPtzWidget = new PTZOperateWidget(m_pContent);
    // Fixed height and minimum width so the PTZ control does not grow with the page.
    m_pPtzWidget->setFixedHeight(155);
    m_pPtzWidget->setMinimumWidth(200);
    m_pPtzWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_pLabDayNight = CreateRowLabel(tr("Day/Night Mode"));
    m_pComboDayNight = CreateComboBox({tr("Color"), tr("Auto"), tr("Black and White")}, m_pContent);
    m_pLabBackLight = CreateRowLabel(tr("BLC Mode"));
    m_pComboBackLight = CreateComboBox({tr("OFF"), tr("BLC"), tr("WDR"), tr("HLC")}, m_pContent);
    // The back light slider runs 1 to 100, starts at 50 and spans both columns of row 2; it keeps
    // its space when hidden.
    m_pSliderBackLight = RowSlider(m_pContent, 1, 100);
    m_pSliderBackLight->setValue(50);
    KeepSizeWhenHidden(m_pSliderBackLight);
    m_pLabWatermark = CreateRowLabel(tr("Watermark"));
    m_pComboWatermark = CreateComboBox({tr("ON"), tr("OFF")}, m_pContent);
    m_pLabFlip = CreateRowLabel(tr("Flip Image"));
    m_pComboFlip = CreateComboBox({tr("ON"), tr("OFF")}, m_pContent);

    m_pSmallGrid = new QGridLayout();
    m_pSmallGrid->setContentsMargins(0, 0, 0, 4);
    m_pSmallGrid->setVerticalSpacing(2);
    m_pSmallGrid->addWidget(m_pLabDayNight, 0, 0);
    m_pSmallGrid->addWidget(m_pComboDayNight, 0, 1);
    m_pSmallGrid->addWidget(m_pLabBackLight, 1, 0);
    m_pSmallGrid->addWidget(m_pComboBackLight, 1, 1);
    m_pSmallGrid->addWidget(m_pSliderBackLight, 2, 0, 1, 2);
    m_pSmallGrid->addWidget(m_pLabWatermark, 3, 0);
    m_pSmallGrid->addWidget(m_pComboWatermark, 3, 1);
    m_pSmallGrid->addWidget(m_pLabFlip, 4, 0);
    m_pSmallGrid->addWidget(m_pComboFlip, 4, 1);

    m_pBottomBox = new QHBoxLayout();
    m_pBottomBox->setContentsMargins(0, 4, 0, 0);
    m_pBottomBox->setSpacing(5);
    // The PTZ control stays at the top of the bottom box, with the small grid beside it.
    m_pBottomBox->addWidget(m_pPtzWidget, 0, Qt::AlignTop);
    m_pBottomBox->addLayout(m_pSmallGrid);

    // Buttons under the video.
    m_pBtnFocus = CreateTopButton(tr("Easy Focus"), m_pContent);
    // The focus button starts hidden.
    m_pBtnFocus->hide();
    m_pBtnDefault = CreateTopButton(tr("Default"), m_pContent);
    auto* pButtons = new QHBoxLayout();
    // Stretches on both sides keep the two buttons centred under the video.
    pButtons->addStretch();
    pButtons->addWidget(m_pBtnFocus);
    pButtons->addWidget(m_pBtnDefault);
    pButtons->addStretch();

    auto* pLeft = new QWidget(m_pContent);
    pLeft->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* pLeftLayout = new QVBoxLayout(pLeft);
    pLeftLayout->setContentsMargins(0, 0, 4, 0);
    pLeftLayout->setSpacing(2);
    // The video takes all spare height in the left column; the buttons and bottom box keep their
    // sizes.
    pLeftLayout->addWidget(m_pVideoWidget, 1);
    pLeftLayout->addLayout(pButtons);
    pLeftLayout->addLayout(m_pBottomBox);

    auto* pRight = new QWidget(m_pContent);
    pRight->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The right column never narrows below 250 pixels.
    pRight->setMinimumWidth(250);
    auto* pRightLayout = new QVBoxLayout(pRight);
    pRightLayout->setContentsMargins(0, 0, 0, 0);
    pRightLayout->addLayout(m_pMainGrid, 1);

    auto* pColumns = new QHBoxLayout(m_pContent);
    pColumns->setContentsMargins(8, 6, 8, 0);
    pColumns->setSpacing(8);
    // Spare width is shared 7 to 3 between the video column and the settings column.
    pColumns->addWidget(pLeft, 7);
    pColumns->addWidget(pRight, 3);

    auto* pPage = new QVBoxLayout(this);
    pPage->setContentsMargins(0, 0, 0, 0);
    pPage->addWidget(m_pContent);

    m_pNotifyDlg = new CNotifyDlg(this);
    // The notify dialog's fade effect is configured once here.
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);

    // Object names for the style sheet and for finding the controls.
    m_pComboProfile->setObjectName("ComboProfile");
    m_pComboChannel->setObjectName("ComboChannel");
    m_pComboColorMode->setObjectName("ComboColorMode");
    m_pSliderBrightness->setObjectName("SliderBrightness");
    m_pSliderContrast->setObjectName("SliderContrast");
    m_pSliderGamma->setObjectName("SliderGamma");
    m_pSliderSaturation->setObjectName("SliderSaturation");
    m_pSliderSharpness->setObjectName("SliderSharpness");
    m_pComboAntiFlicker->setObjectName("ComboAntiFlicker");
    m_pComboExposureMode->setObjectName("ComboExposureMode");
    m_pComboShutter->setObjectName("ComboShutter");
    m_pEditShutterMin->setObjectName("EditShutterMin");
    m_pEditShutterMax->setObjectName("EditShutterMax");
    m_pEditGainMin->setObjectName("EditGainMin");
    m_pEditGainMax->setObjectName("EditGainMax");
    m_pCheckChannelName->setObjectName("CheckChannelName");
    m_pEditChannelName->setObjectName("EditChannelName");
    m_pEditNameRect->setObjectName("EditNameRect");
    m_pComboDayNight->setObjectName("ComboDayNight");
    m_pComboBackLight->setObjectName("ComboBackLight");
    m_pSliderBackLight->setObjectName("SliderBackLight");
    m_pComboWatermark->setObjectName("ComboWatermark");
    m_pComboFlip->setObjectName("ComboFlip");
    m_pBtnFocus->setObjectName("BtnFocus");
    m_pBtnDefault->setObjectName("BtnDefault");

    using C = CVideoConfig;
    // Connections come after every widget is set up, so initial values such as the back light
    // slider's 50 and each combo's first item run no slot; QOverload picks the int overload of
    // currentIndexChanged.
    connect(m_pComboProfile, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &C::SlotCombFileConfigChanged);
    connect(m_pComboChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &C::SlotComboVideoChannelChanged);
    connect(m_pComboColorMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &C::SlotComColorModeChanged);
    // The four color sliders share one slot; sharpness has its own.
    for (QCustomSlider* pSlider : {m_pSliderBrightness, m_pSliderContrast, m_pSliderGamma, m_pSliderSaturation})
        connect(pSlider, &QCustomSlider::SigValueChanged, this, &C::SlotEffcetValueChanged);
    connect(m_pSliderSharpness, &QCustomSlider::SigValueChanged, this, &C::SlotSharpnessValueChanged);
    connect(m_pComboAntiFlicker, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &C::SlotAntiFlickerChanged);
    connect(m_pComboExposureMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &C::SlotExposureModeChanged);
    connect(m_pComboShutter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &C::SlotShutterChanged);
    connect(m_pEditShutterMin, &QLineEdit::editingFinished, this, &C::SlotShutterRangeEditingFinished);
    connect(m_pEditShutterMax, &QLineEdit::editingFinished, this, &C::SlotShutterRangeEditingFinished);
    connect(m_pEditGainMin, &QLineEdit::editingFinished, this, &C::SlotGainRangeEditingFinished);
    connect(m_pEditGainMax, &QLineEdit::editingFinished, this, &C::SlotGainRangeEditingFinished);
    connect(m_pCheckChannelName, &QCheckBox::stateChanged, this, &C::SlotCheckChannelNameStateChanged);
    connect(m_pEditChannelName, &QLineEdit::editingFinished, this, &C::SlotChannelNameEditingFinished);
    connect(m_pEditNameRect, &QLineEdit::editingFinished, this, &C::SlotChannelNameRectEditingFinished);
    connect(m_pComboDayNight, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &C::SlotComDayNightModeChanged);
    connect(m_pComboBackLight, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &C::SlotCombBackLightModeChanged);
    connect(m_pSliderBackLight, &QCustomSlider::SigValueChanged, this, &C::SlotBackLightValueChanged);
    connect(m_pComboWatermark, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &C::SlotCombWatermarkChanged);
    connect(m_pComboFlip, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &C::SlotCombImageFlipChanged);
    connect(m_pBtnFocus, &QPushButton::clicked, this, &C::SlotBtnVideoFocusClicked);
    connect(m_pBtnDefault, &QPushButton::clicked, this, &C::SlotBtnVideoDefaultClicked);

    m_tmStreamWatch.setSingleShot(true);
    connect(&m_tmStreamWatch, &QTimer::timeout, this, &C::SlotStreamWatchTimeout);
    // Queued, so SlotGetVideoStream runs from the event loop after the emitting code returns
    // instead of inside it.
    connect(this, &C::SgGetVideoStream, this, &C::SlotGetVideoStream, Qt::QueuedConnection);
    connect(m_pVideoWidget, &QVideoWidget::SigSizeChanged, this, &C::SlotVideoWidgetSizeChanged);

    // Nothing has been read yet: the settings wait for the first load.
    SetSettingsEnabled(false);
    // The exposure mode combo sits on its first item, Auto, so this hides the shutter and gain
    // rows and sets the validators' top before any data arrives.
    UpdateExposureRows();
}
