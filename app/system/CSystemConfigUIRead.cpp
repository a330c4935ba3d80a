/*
 * Fills and drives the time controls of the system settings page and reads one device's system
 * settings. The time controls get their items from the tables here and reshape each other through
 * slots: the format combos set display formats, the DST type and month combos refill the day
 * combos, and the zone type switches between an offset list and a named-zone list. A double-click
 * starts a read through the device manager's worker into a shared copy of the page's settings.
 * ShowReadResult copies chosen fields back and refills the name, sync and language controls, or
 * opens the login dialog on certain errors. SlotLoginClicked stores the entered account on the
 * device and starts the read again.
 */
#include "CSystemConfigUI.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "foundation/TextChecks.h"
#include "widgets/CDeviceLoginDlg.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"
#include "widgets/WaitingWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// Reading one device's system settings, the results of the page's reads and operations, offline devices, and
// the time controls that need no device.

const QStringList DeviceLanguageNames = {
    "English",   "SimpChinese", "TradChinese", "Italian",   "Spanish",  "Japanese",   "Russian",
    "French",    "German",      "Portugal",    "Turkey",    "Poland",   "Romanian",   "Hungarian",
    "Finnish",   "Estonian",    "Korean",      "Farsi",     "Dansk",    "Czechish",   "Bulgaria",
    "Slovakian", "Slovenia",    "Croatian",    "Dutch",     "Greek",    "Ukrainian",  "Swedish",
    "Serbian",   "Vietnamese",  "Lithuanian",  "Filipino",  "Arabic",   "Catalan",    "Latvian",
    "Thai",      "Hebrew",      "Norwegian",   "SpanishEU", "PortugueseBraz", "Bengali", "Indonesia",
    "Hindi"};

// Parallel to DeviceLanguageNames: entry i is the label shown for device name i, so both lists
// must keep the same order and length (43 each). ShowReadResult finds a name's index in the first
// list and reads the label at that index in the second.
const QStringList DeviceLanguageDisplayNames = {
    QString::fromUtf8("ENGLISH"),
    QString::fromUtf8("简体中文"),
    QString::fromUtf8("繁體中文"),
    QString::fromUtf8("ITALIANO"),
    QString::fromUtf8("ESPAÑOL(LATINOAMÉRICA)"),
    QString::fromUtf8("日本語"),
    QString::fromUtf8("РУССКИЙ"),
    QString::fromUtf8("FRANCAIS"),
    QString::fromUtf8("DEUTSCHER"),
    QString::fromUtf8("PORTUGUêS"),
    QString::fromUtf8("TURKEY"),
    QString::fromUtf8("POLAND"),
    QString::fromUtf8("ROMANIAN"),
    QString::fromUtf8("HUNGARIAN"),
    QString::fromUtf8("FINNISH"),
    QString::fromUtf8("ESTONIAN"),
    QString::fromUtf8("KOREAN"),
    QString::fromUtf8("FARSI"),
    QString::fromUtf8("DANSK"),
    QString::fromUtf8("CZECHISH"),
    QString::fromUtf8("BULGARIA"),
    QString::fromUtf8("SLOVEKIAN"),
    QString::fromUtf8("SLOVENIAN"),
    QString::fromUtf8("Croatian"),
    QString::fromUtf8("Dutch"),
    QString::fromUtf8("Greek"),
    QString::fromUtf8("Ukrainian"),
    QString::fromUtf8("Swedish"),
    QString::fromUtf8("Serbian"),
    QString::fromUtf8("Vietnamese"),
    QString::fromUtf8("Lithuanian"),
    QString::fromUtf8("Filipino"),
    QString::fromUtf8("Arabic"),
    QString::fromUtf8("Catalan"),
    QString::fromUtf8("Latvian"),
    QString::fromUtf8("Thai"),
    QString::fromUtf8("עברית"),
    QString::fromUtf8("Norwegian"),
    QString::fromUtf8("ESPAÑOL(EUROPA)"),
    QString::fromUtf8("Português(Brazilian)"),
    QString::fromUtf8("বাংলা ভাষা"),
    QString::fromUtf8("Indonesia"),
    QString::fromUtf8("हिन्दी")};

namespace {

// One row of the zone table: the label shown in combTimeZone, the key returned by TimeZoneKey, and
// the code returned by TimeZoneIndexToCode.
struct TIME_ZONE_ROW
{
    // Marked with QT_TRANSLATE_NOOP in the CSystemConfigUI context, so InitTimeControls can pass
    // it to tr() at run time.
    const char* szText;
    const char* szKey;
    // Rows with the same offset share a code, e.g. all six UTC+08:00 rows carry 13, so the code
    // alone does not tell which row was picked; the key does.
    int nCode;
};

// Row order is the combo order: combTimeZone index i is row i, which is how TimeZoneIndexToCode
// and TimeZoneKey map a combo index back to a row.
const TIME_ZONE_ROW TIME_ZONES[] = {
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-12:00) International Date Line West"), "InternationalDateLineWest", 32},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-11:00) Coordinated Universal Time-11"), "UTC-11", 31},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-10:00) Aleutian Islands"), "AleutianIslands", 30},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-10:00) Hawaii"), "Hawaii", 30},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-09:30) Marquesas Islands"), "MarquesasIslands", 36},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-09:00) Alaska"), "Alaska", 29},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-09:00) Coordinated Universal Time-09"), "UTC-09", 29},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-08:00) Baja California"), "LowerCalifornia", 28},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-08:00) Coordinated Universal Time-08"), "UTC-08", 28},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-08:00) Pacific Time (US & Canada)"), "Pacifictime", 28},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-07:00) Arizona"), "Arizona", 27},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-07:00) Chihuahua, La Paz, Mazatlan"), "Chihuahua", 27},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-07:00) Mountain Time (US & Canada)"), "Mountaintime", 27},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-06:00) Central America"), "CentralAmerica", 26},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-06:00) Central Time (US & Canada)"), "Middletime", 26},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-06:00) Easter Island"), "EasterIsland", 26},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-06:00) Guadalajara, Mexico City, Monterrey"), "Guadalajara", 26},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-06:00) Saskatchewan"), "Saskatchewan", 26},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-05:00) Bogota, Lima, Quito, Rio Branco"), "Bogota", 25},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-05:00) Chetumal"), "Chetumal", 25},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-05:00) Eastern Time (US & Canada)"), "Easterntime", 25},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-05:00) Haiti"), "Haiti", 25},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-05:00) Havana"), "Havana", 25},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-05:00) Indiana (East)"), "Indiana", 25},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Asuncion"), "Asuncion", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Atlantic Time (Canada)"), "Atlantictime", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Caracas"), "Caracas", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Cuiaba"), "Cuiaba", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Georgetown, La Paz, Manaus, San Juan"), "Georgetown", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Santiago"), "Santiago", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-04:00) Turks and Caicos"), "Turks", 24},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:30) Newfoundland"), "Newfoundland", 23},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Araguaina"), "Araguaina", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Brasilia"), "Brasilia", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Cayenne, Fortaleza"), "Cayenne", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) City of Buenos Aires"), "BuenosAires", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Greenland"), "Greenland", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Montevideo"), "MondVeeDya", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Saint Pierre and Miquelon"), "SaintPierre", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-03:00) Salvador"), "Salvatore", 22},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-02:00) Coordinated Universal Time-02"), "UTC-02", 21},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-01:00) Azores"), "Azores", 20},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC-01:00) Cabo Verde Is."), "CaboVerdeIslands", 20},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC) Coordinated Universal Time"), "UTC-0", 0},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+00:00) Casablanca"), "Casablanca", 0},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+00:00) Dublin, Edinburgh, Lisbon, London"), "Dublin", 0},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+00:00) Monrovia, Reykjavik"), "Monrovia", 0},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"), "Amsterdam", 1},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+01:00) Belgrade, Bratislava, Budapest, Ljubljana, Prague"), "Belgrade", 1},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+01:00) Brussels, Copenhagen, Madrid, Paris"), "Brussels", 1},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+01:00) Sarajevo, Skopje, Warsaw, Zagreb"), "Sarajevo", 1},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+01:00) West Central Africa"), "CentralandwesternAfrica", 1},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+01:00) Windhoek"), "Windhoek", 1},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Amman"), "Amman", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Athens, Bucharest"), "Athens", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Beirut"), "Beirut", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Cairo"), "Cairo", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Chisinau"), "Chisinau", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Damascus"), "Damascus", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Gaza, Hebron"), "Gaza", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Harare, Pretoria"), "Harare", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Helsinki, Kyiv, Riga, Sofia, Tallinn, Vilnius"), "Helsinki", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Jerusalem"), "Jerusalem", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Kaliningrad"), "Kaliningrad", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) Tripoli"), "Tripoli", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+02:00) E. Europe"), "EasternEurope", 2},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:00) Baghdad"), "Baghdad", 3},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:00) Istanbul"), "Istanbul", 3},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:00) Kuwait, Riyadh"), "Kuwait", 3},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:00) Minsk"), "Minsk", 3},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:00) Moscow, St. Petersburg, Volgograd"), "Moscow", 3},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:00) Nairobi"), "Nairobi", 3},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+03:30) Tehran"), "Tehran", 4},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Abu Dhabi, Muscat"), "AbuDhabi", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Astrakhan, Ulyanovsk"), "Astrakhan", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Baku"), "Baku", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Izhevsk, Samara"), "Izhevsk", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Port Louis"), "PortLouis", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Saratov"), "Saratov", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Tbilisi"), "Tbilisi", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:00) Yerevan"), "Yerevan", 5},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+04:30) Kabul"), "Kabul", 6},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+05:00) Ashgabat, Tashkent"), "Ashkhabad", 7},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+05:00) Ekaterinburg"), "Ekaterinburg", 7},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+05:00) Islamabad, Karachi"), "Islamabad", 7},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi"), "Chennai", 8},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+05:30) Sri Jayawardenepura"), "SriJayawardenapura", 8},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+05:45) Kathmandu"), "Kathmandu", 9},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+06:00) Astana"), "Astana", 10},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+06:00) Dhaka"), "Dhaka", 10},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+06:00) Omsk"), "Omsk", 10},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+06:30) Yangon (Rangoon)"), "Yangon", 11},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+07:00) Bangkok, Hanoi, Jakarta"), "Bangkok", 12},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+07:00) Barnaul, Gorno-Altaysk"), "Barnaul", 12},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+07:00) Hovd"), "Hovd", 12},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+07:00) Krasnoyarsk"), "Krasnoyarsk", 12},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+07:00) Novosibirsk"), "Novosibirsk", 12},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+07:00) Tomsk"), "Tomsk", 12},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:00) Beijing, Chongqing, Hong Kong, Urumqi"), "Beijing", 13},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:00) Irkutsk"), "Irkutsk", 13},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:00) Kuala Lumpur, Singapore"), "KualaLumpur", 13},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:00) Perth"), "Perth", 13},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:00) Taipei"), "Taipei", 13},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:00) Ulaanbaatar"), "Ulaanbaatar", 13},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:30) Pyongyang"), "Pyongyang", 37},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+08:45) Eucla"), "Eucla", 38},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+09:00) Chita"), "Chita", 14},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+09:00) Osaka, Sapporo, Tokyo"), "Osaka", 14},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+09:00) Seoul"), "Seoul", 14},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+09:00) Yakutsk"), "Yakutsk", 14},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+09:30) Adelaide"), "Adelaide", 15},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+09:30) Darwin"), "Darwin", 15},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+10:00) Brisbane"), "Brisbane", 16},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+10:00) Canberra, Melbourne, Sydney"), "Canberra", 16},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+10:00) Guam, Port Moresby"), "Guam", 16},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+10:00) Hobart"), "Hobart", 16},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+10:00) Vladivostok"), "Vladivostok", 16},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+10:30) Lord Howe Island"), "LordHoweIsland", 34},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+11:00) Bougainville Island"), "BougainvilleIsland", 17},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+11:00) Chokurdakh"), "Chokurdakh", 17},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+11:00) Magadan"), "Magadan", 17},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+11:00) Norfolk Island"), "NorfolkIsland", 17},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+11:00) Sakhalin"), "Sakhalin", 17},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+11:00) Solomon Is., New Caledonia"), "SolomonIslands", 17},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+12:00) Anadyr, Petropavlovsk-Kamchatsky"), "Anadyr", 18},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+12:00) Auckland, Wellington"), "Auckland", 18},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+12:00) Coordinated Universal Time+12"), "UTC+12", 18},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+12:00) Fiji"), "Fiji", 18},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+12:45) Chatham Islands"), "ChathamIslands", 39},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+13:00) Coordinated Universal Time+13"), "UTC+13", 19},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+13:00) Nuku'alofa"), "Nukualofa", 19},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+13:00) Samoa"), "Samoa", 19},
    {QT_TRANSLATE_NOOP("CSystemConfigUI", "(UTC+14:00) Kiritimati Island"), "KiritimatiIsland", 35},
};
const int TIME_ZONE_COUNT = static_cast<int>(sizeof(TIME_ZONES) / sizeof(TIME_ZONES[0]));
// Adding or removing a row fails the build until this count is changed, which also moves what
// DEFAULT_ZONE_INDEX points at if rows are inserted before it.
static_assert(sizeof(TIME_ZONES) / sizeof(TIME_ZONES[0]) == 133, "time-zone table");

// Row index into TIME_ZONES, applied at start-up and each time the zone type switches to the
// named-zone list.
const int DEFAULT_ZONE_INDEX = 98;
// Index into combGmtOffset, applied at start-up and each time the zone type switches to the offset
// list.
const int DEFAULT_GMT_OFFSET_INDEX = 13;
// February has 29 days here, so day 29 can be chosen as a DST start or end whatever the year.
const int DAYS_IN_MONTH[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Per-item flags kept in column 1 of device items; a new read clears all three on every device
// item, then sets pending and started on the item being read.
const int RESULT_FLAG_ROLE = Qt::UserRole + 1;
const int PENDING_ROLE = Qt::UserRole + 2;
const int STARTED_ROLE = Qt::UserRole + 3;

// The device pointer is stored as void* under Qt::UserRole in column 0; an item with nothing
// stored yields a null pointer, which SlotItemDoubleClicked checks.
IDevice* ItemDevice(const QTreeWidgetItem* pItem)
{
    return static_cast<IDevice*>(pItem->data(0, Qt::UserRole).value<void*>());
}

// Every device item (items without children), in tree order.
std::vector<QTreeWidgetItem*> DeviceItems(QTreeWidget* pTree)
{
    // Only two levels are walked: children of a top-level item are taken as devices, and their own
    // children are not visited.
    std::vector<QTreeWidgetItem*> vecItems;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
        if (pGroup->childCount() == 0)
            vecItems.push_back(pGroup);
        for (int j = 0; j < pGroup->childCount(); ++j)
            vecItems.push_back(pGroup->child(j));
    }
    return vecItems;
}

} // namespace

// An out-of-range index, such as -1 from an empty combo, gives 0, the same code the UTC rows
// carry. Example: index 0 gives 32, the first row's code.
int CSystemConfigUI::TimeZoneIndexToCode(int nIndex)
{
    return nIndex >= 0 && nIndex < TIME_ZONE_COUNT ? TIME_ZONES[nIndex].nCode : 0;
}

// An out-of-range index gives an empty QString.
QString CSystemConfigUI::TimeZoneKey(int nIndex)
{
    return nIndex >= 0 && nIndex < TIME_ZONE_COUNT ? QString(TIME_ZONES[nIndex].szKey) : QString();
}

// ---------------------------------------------------------------------------------------------------------------
// Time controls
// ---------------------------------------------------------------------------------------------------------------

void CSystemConfigUI::InitTimeControls()
{
    // Labels are translated at fill time, so the combo shows them in the language active when the
    // page was built.
    for (const TIME_ZONE_ROW& stRow : TIME_ZONES)
        combTimeZone->addItem(tr(stRow.szText));
    // Connections are made before the defaults below are set, so any setCurrentIndex that changes
    // a value already runs its slot.
    connect(combDateFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSystemConfigUI::SlotCombDateTimeFormatChanged);
    connect(combTimeFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSystemConfigUI::SlotCombDateTimeFormatChanged);
    connect(groupDstType, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CSystemConfigUI::SlotBtnDstTypeClicked);
    connect(combDstStartMonth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSystemConfigUI::SlotCombDstMonthChanged);
    connect(combDstEndMonth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSystemConfigUI::SlotCombDstMonthChanged);
    connect(combTimeZoneType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSystemConfigUI::SlotCombTimeZoneTypeChanged);

    combDateFormat->setCurrentIndex(0);
    combTimeFormat->setCurrentIndex(1);
    // Both boxes start at the index they already hold, so no change signal runs: apply the formats here, or the
    // date and time boxes keep the locale's own formats.
    SlotCombDateTimeFormatChanged(combDateFormat->currentIndex());
    // A month change here can reach SlotCombDstMonthChanged before radioDstDate is checked, and it
    // returns early there; the explicit refills after the check make the day lists match the
    // months.
    combDstStartMonth->setCurrentIndex(0);
    combDstEndMonth->setCurrentIndex(1);
    radioDstDate->setChecked(true);
    RefillDstDayCombo(false, false);
    RefillDstDayCombo(true, false);
    combDstStartDay->setCurrentIndex(0);
    combDstEndDay->setCurrentIndex(0);
    combTimeZoneType->setCurrentIndex(1);
    // Called directly because setCurrentIndex emits nothing when the index is already 1; if it did
    // emit, running the slot twice only repeats the same settings.
    SlotCombTimeZoneTypeChanged(1);
    // Set after the slot because type 1 only resets combTimeZone; the offset list keeps this
    // default for a later switch to type 0.
    combGmtOffset->setCurrentIndex(DEFAULT_GMT_OFFSET_INDEX);
    combTimeZone->setCurrentIndex(DEFAULT_ZONE_INDEX);
    // Emitting the group's signal runs SlotBtnDstTypeClicked, which hides the week combos for date
    // mode.
    emit groupDstType->buttonClicked(radioDstDate);
    // The type stays at 1 while hidden, so only the named-zone list is offered.
    combTimeZoneType->hide();
}

void CSystemConfigUI::SlotCombDateTimeFormatChanged(int /*index*/)
{
    static const char* const DATE_FORMATS[] = {"yyyy-MM-dd", "MM-dd-yyyy", "dd-MM-yyyy"};
    const int nDate = combDateFormat->currentIndex();
    // An index outside 0-2, such as -1, falls back to the first format.
    const QString strDate = DATE_FORMATS[nDate >= 0 && nDate < 3 ? nDate : 0];
    dateManual->setDisplayFormat(strDate);
    // Only index 0 means 12-hour; any other index, -1 included, gives 24-hour.
    const bool b12Hour = combTimeFormat->currentIndex() == 0;
    timeManual->setDisplayFormat(b12Hour ? "hh:mm:ss AP" : "hh:mm:ss");
    for (QTimeEdit* pTime : {timeDstStart, timeDstEnd, timeReboot})
        pTime->setDisplayFormat(b12Hour ? "hh:mm AP" : "hh:mm");
    // Example: date index 2 with 12-hour gives "dd-MM-yyyy hh:mm:ss AP". The label is set once
    // here with the current time in the new format.
    m_strClockFormat = strDate + " " + (b12Hour ? "hh:mm:ss AP" : "hh:mm:ss");
    labPcClock->setText(QDateTime::currentDateTime().toString(m_strClockFormat));
}

void CSystemConfigUI::SlotBtnDstTypeClicked(QAbstractButton* /*btn*/)
{
    // If neither radio is checked nothing changes.
    if (radioDstDate->isChecked()) {
        combDstStartWeek->hide();
        combDstEndWeek->hide();
        RefillDstDayCombo(false, false);
        RefillDstDayCombo(true, false);
    } else if (radioDstWeek->isChecked()) {
        combDstStartWeek->show();
        combDstEndWeek->show();
        // In week mode the day combos list weekdays instead of dates, keeping the previous index
        // where it fits.
        RefillDstDayCombo(false, true);
        RefillDstDayCombo(true, true);
    }
}

void CSystemConfigUI::SlotCombDstMonthChanged(int /*index*/)
{
    // Weekday lists don't depend on the month, so only date mode refills.
    if (!radioDstDate->isChecked())
        return;
    // sender() picks the combo; a direct call without a signal refills nothing.
    if (sender() == combDstStartMonth)
        RefillDstDayCombo(false, false);
    else if (sender() == combDstEndMonth)
        RefillDstDayCombo(true, false);
}

void CSystemConfigUI::RefillDstDayCombo(bool bEnd, bool bWeekMode)
{
    QComboBox* pDay = bEnd ? combDstEndDay : combDstStartDay;
    const QComboBox* pMonth = bEnd ? combDstEndMonth : combDstStartMonth;
    const int nOld = pDay->currentIndex();
    // Signals are blocked while clearing and refilling, so listeners on the day combo see no
    // passing index changes; the earlier blocked state is restored rather than forced to false.
    const bool bBlocked = pDay->blockSignals(true);
    pDay->clear();
    if (bWeekMode) {
        pDay->addItems({tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"), tr("Friday"),
                        tr("Saturday")});
    } else {
        const int nMonth = pMonth->currentIndex();
        // An unselected month (-1) leaves the day list empty.
        if (nMonth >= 0 && nMonth < 12) {
            for (int nDay = 1; nDay <= DAYS_IN_MONTH[nMonth]; ++nDay)
                pDay->addItem(QString::number(nDay));
        }
    }
    // Keeps the old position when it still exists. Example: day 31 (index 30) and the month
    // changes to April with 30 items, so 30 is not below 30 and nothing is selected; day 5 (index
    // 4) switching to week mode becomes Thursday.
    pDay->setCurrentIndex(nOld < pDay->count() ? nOld : -1);
    pDay->blockSignals(bBlocked);
}

void CSystemConfigUI::SlotCombTimeZoneTypeChanged(int index)
{
    // Any nonzero type shows the named-zone list; each switch resets the shown list to its
    // default, discarding the earlier pick.
    if (index != 0) {
        combGmtOffset->hide();
        combTimeZone->show();
        combTimeZone->setCurrentIndex(DEFAULT_ZONE_INDEX);
    } else {
        combGmtOffset->show();
        combTimeZone->hide();
        combGmtOffset->setCurrentIndex(DEFAULT_GMT_OFFSET_INDEX);
    }
}

void CSystemConfigUI::SlotEditPsdNewTextChanged(QString strText)
{
    // Empty text gets level 0 without calling GetPasswordLevel.
    if (strText.isEmpty()) {
        psdLevel->SetLevel(0);
        return;
    }
    // The byte array is held in a local so its constData stays valid during the call.
    const QByteArray baText = strText.toUtf8();
    psdLevel->SetLevel(GetPasswordLevel(baText.constData(), strText.length()));
}

// ---------------------------------------------------------------------------------------------------------------
// Reading one device
// ---------------------------------------------------------------------------------------------------------------

void CSystemConfigUI::SlotItemDoubleClicked(QTreeWidgetItem* item, int /*column*/)
{
    // Group items (those with children) and items without a stored device are rejected.
    if (!item || item->childCount() > 0 || !ItemDevice(item)) {
        ShowNotice(tr("Please select one device."));
        return;
    }
    IDevice* pDevice = ItemDevice(item);
    // Only the IPC and NVR device types are read.
    if (pDevice->m_strDevType != "IPC" && pDevice->m_strDevType != "NVR") {
        ShowNotice(tr("Not Support Yet."));
        return;
    }
    // One read at a time: a second one would fill a record the first one's worker still holds.
    if (m_nRunningOps != 0) {
        ShowNotice(tr("Setting up. Please wait..."));
        return;
    }
    // Column 1's UserRole holds a '|'-separated result whose second field is the operation text;
    // only results of earlier reads are cleared, results of other operations stay shown.
    const QString strReadText = GetOperateTypeText(OPERATE_GET_SYSTEM_SETTINGS);
    for (QTreeWidgetItem* pItem : DeviceItems(treeDevice)) {
        pItem->setData(1, RESULT_FLAG_ROLE, false);
        pItem->setData(1, PENDING_ROLE, false);
        pItem->setData(1, STARTED_ROLE, false);
        const QStringList lstParts = pItem->data(1, Qt::UserRole).toString().split('|');
        if (lstParts.size() >= 2 && lstParts.at(1) == strReadText) {
            pItem->setIcon(1, QIcon());
            pItem->setData(1, Qt::UserRole, QString());
        }
    }
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // The worker fills its own copy, not m_stSettings; the shared pointer held by the lambda and
    // by m_pReadRecord keeps the record alive for whichever lasts longer.
    auto pRecord = std::make_shared<SystemSettings>(m_stSettings);
    pRecord->ResetDeviceInfo();
    // With no manager or a worker that can't start, nothing is counted or marked, so the page
    // stays free for another try.
    if (!pManager || !pManager->RunDeviceWorker(pDevice, [pDevice, pRecord] { pDevice->GetSystemSettings(*pRecord); })) {
        ShowNotice(GetErrorText(ERR_FAILED));
        return;
    }
    // Counted only after the worker has started.
    ++m_nRunningOps;
    ++m_nRunningThreads;
    item->setData(1, PENDING_ROLE, true);
    item->setData(1, STARTED_ROLE, true);
    m_pReadingDevice = pDevice;
    m_pReadRecord = pRecord;
    // The page's own copy loses its device info now, so a read that brings nothing back doesn't
    // leave the last device's values in place.
    m_stSettings.ResetDeviceInfo();
    // Application-modal waiting blocks other input until ShowReadResult stops it.
    m_pWaiting->setWindowModality(Qt::ApplicationModal);
    m_pWaiting->StartWaiting();
}

void CSystemConfigUI::ShowReadResult(const STMESSAGE& stMsg)
{
    // Stopped before any branch, so the wait ends whatever the result.
    m_pWaiting->StopWaiting(true);
    if (stMsg.nStatus != 0) {
        const uint32_t nCode = static_cast<uint32_t>(stMsg.nErrCode);
        // Two error codes open the login dialog for a new account and a third shows a lock notice;
        // any other error returns with no message and the fields untouched.
        if (nCode == 0x70000001u || nCode == 0x70000002u) {
            m_pLoginDlg->setWindowModality(Qt::WindowModal);
            m_pLoginDlg->show();
        } else if (nCode == 0x70000005u) {
            ShowNotice(tr("Account has been locked."));
        }
        return;
    }
    // Only these five fields are taken, and only when the result belongs to the device being read;
    // otherwise the controls show m_stSettings as it stands, which the read start had reset.
    if (m_pReadRecord && stMsg.pDevice == m_pReadingDevice) {
        m_stSettings.strDeviceName = m_pReadRecord->strDeviceName;
        m_stSettings.vecLanguages = m_pReadRecord->vecLanguages;
        m_stSettings.strLanguage = m_pReadRecord->strLanguage;
        m_stSettings.bRemoteTimeSync = m_pReadRecord->bRemoteTimeSync;
        m_stSettings.nRemoteTimeSyncPeriod = m_pReadRecord->nRemoteTimeSyncPeriod;
    }
    editDevName->setText(QString::fromStdString(m_stSettings.strDeviceName));
    chkTimeSyncEnable->setChecked(m_stSettings.bRemoteTimeSync);
    // Minutes on the device, hours on the page. Below one hour (0 for a camera, or a negative value) there is
    // no hour the edit's range 1-168 could show, so it stays empty rather than showing its minimum.
    const int nPeriod = m_stSettings.nRemoteTimeSyncPeriod;
    // Example: 1440 minutes shows 24; 90 shows 1, since the division drops the remainder.
    editTimeSyncPeriod->setText(nPeriod >= 60 ? QString::number(nPeriod / 60) : QString());
    // Each read rebuilds the list; item data always holds the device's own name, while the text
    // may be a display label.
    combLanguage->clear();
    if (m_stSettings.vecLanguages.empty()) {
        // The device names themselves carry the data, so a choice here can still be sent.
        for (const QString& strName : DeviceLanguageNames)
            combLanguage->addItem(strName, strName);
        combLanguage->setCurrentIndex(-1);
    } else {
        for (const std::string& strOffered : m_stSettings.vecLanguages) {
            const QString strName = QString::fromStdString(strOffered);
            const int nIndex = DeviceLanguageNames.indexOf(strName);
            // Known names show their label from DeviceLanguageDisplayNames; unknown ones show as
            // sent.
            combLanguage->addItem(nIndex >= 0 ? DeviceLanguageDisplayNames.at(nIndex) : strName, strName);
        }
        // A current language missing from the offered list leaves nothing selected (-1).
        combLanguage->setCurrentIndex(combLanguage->findData(QString::fromStdString(m_stSettings.strLanguage)));
    }
}

void CSystemConfigUI::SlotLoginClicked(QString strName, QString strPswd)
{
    // With no item for the device being read, nothing is stored.
    QTreeWidgetItem* pItem = FindItem(m_pReadingDevice);
    if (!pItem)
        return;
    {
        // Workers read the saved account under this lock.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        const QByteArray baName = strName.toUtf8();
        const QByteArray baPassword = strPswd.toUtf8();
        // Buffers are zeroed before copying so leftovers of a longer earlier value don't survive,
        // and at most size-1 bytes are copied so the last byte stays a terminator; longer input is
        // cut.
        std::memset(m_pReadingDevice->m_szUserName, 0, sizeof(m_pReadingDevice->m_szUserName));
        std::memset(m_pReadingDevice->m_szPassword, 0, sizeof(m_pReadingDevice->m_szPassword));
        std::memcpy(m_pReadingDevice->m_szUserName, baName.constData(),
                    std::min<size_t>(static_cast<size_t>(baName.size()), sizeof(m_pReadingDevice->m_szUserName) - 1));
        std::memcpy(m_pReadingDevice->m_szPassword, baPassword.constData(),
                    std::min<size_t>(static_cast<size_t>(baPassword.size()), sizeof(m_pReadingDevice->m_szPassword) - 1));
    }
    // The retry goes through every check of a double-click, so it is refused while m_nRunningOps
    // is nonzero.
    SlotItemDoubleClicked(pItem, 0);
}

