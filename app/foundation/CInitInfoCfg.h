#pragma once

#include <QList>
#include <QString>

// Values of the settings store; the rest of the program reads g_InitInfoCfg.values directly.
struct UIConfigValues
{
    QString Language;
    bool UserNameEdited = false;
    bool PasswordEdited = false;
    bool SearchTipOff = false;
    bool NoticePassword = true;
    bool ShowUserExperience = true;
    bool P2PEnabled = false;
    bool SearchBoadcast = false;
    bool SearchByIp = false;
    QString SearchIpS = "192.168.1.1";
    QString SearchIpE = "192.168.1.255";
    QString User;
    QString Password;
    bool SecurityLogin = true;
    int nUpdateTimeout_Minute = 20;
    int nUpdateWaittime_Sec = 30;
    int nUpdateOnlineTime_Miniute = 2;
    int nUpdateParallel = 5;
    bool UpgradeSpeedLow = true;
    bool PrintLogEnable = false;
    bool ShowSerialNo = true;
};

// One registered setting: where its current and default values live and how they are written.
struct CfgItem
{
    QString group;
    QString key;
    void* pValue = nullptr;
    void* pDefault = nullptr;
    QString type;
};

// The program's one settings store: Config/InitInfoCfg.xml plus the registry language. GUI thread only
// writes; workers read bool and int fields once per use.
class CInitInfoCfg
{
public:
    explicit CInitInfoCfg(const QString& strPath);
    ~CInitInfoCfg() = default;
    CInitInfoCfg(const CInitInfoCfg&) = delete;
    CInitInfoCfg& operator=(const CInitInfoCfg&) = delete;

    bool Load(const QString& strPath);
    void Save();

    // The installation's default search password (Config/Install.ini); the program never writes it.
    static QString DefaultSearchPassword();
    // The NTP host the system page offers (Config/Install.ini).
    static QString DefaultNtpServer();

    QString Path() const { return m_strPath; }

    UIConfigValues defaults;
    UIConfigValues values;

private:
    void InitItems();
    void AddIntItem(const QString& strGroup, const QString& strKey, int* pValue, int* pDefault, int nInit);
    void AddStringItem(const QString& strGroup, const QString& strKey, QString* pValue, QString* pDefault,
                       const QString& strInit);
    void AddBoolItem(const QString& strGroup, const QString& strKey, bool* pValue, bool* pDefault, bool bInit);
    bool WriteFile();

    QString m_strPath;
    QList<CfgItem> m_lstItems;
};

extern CInitInfoCfg g_InitInfoCfg;
