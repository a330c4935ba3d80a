<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CAboutUsDlg</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Tavrin Provix</source>
        <translation>Tavrin Provix</translation>
    </message>
    <message>
        <source>Copyright (C) %1 Tavrin. All rights reserved.</source>
        <translation>Copyright (C) %1 Tavrin。保留所有权利。</translation>
    </message>
    <message>
        <source>Open Source</source>
        <translation>开源声明</translation>
    </message>
    <message>
        <source>Soft Agreement</source>
        <translation>软件协议</translation>
    </message>
</context>
<context>
    <name>CDevManagerUI</name>
    <message>
        <source>Devices: %1</source>
        <translation>设备:%1</translation>
    </message>
</context>
<context>
    <name>CDevUpgradeUI</name>
    <message>
        <source>Devices: %1</source>
        <translation>设备:%1</translation>
    </message>
</context>
<context>
    <name>CDeviceConfigUI</name>
    <message>
        <source>Devices: %1</source>
        <translation>设备:%1</translation>
    </message>
</context>
<context>
    <name>CSDCardInfoUI</name>
    <message>
        <source>Card Reader Type</source>
        <translation>读卡器类型</translation>
    </message>
    <message>
        <source>Tavrin Card Reader</source>
        <translation>Tavrin 读卡器</translation>
    </message>
    <message>
        <source>Tavrin card reader is not inserted or abnormal.</source>
        <translation>Tavrin 读卡器未插入或异常。</translation>
    </message>
    <message>
        <source>General Card Reader</source>
        <translation>通用读卡器</translation>
    </message>
    <message>
        <source>Searching, please wait...</source>
        <translation>正在搜索，请稍候...</translation>
    </message>
    <message>
        <source>Identifying</source>
        <translation>识别中</translation>
    </message>
    <message>
        <source>No card inserted</source>
        <translation>未插入卡</translation>
    </message>
    <message>
        <source>SD card is abnormal, please send it back for after-sales identification</source>
        <translation>SD 卡异常，请寄回售后鉴定</translation>
    </message>
    <message>
        <source>SD Card is damaged and cannot be identified</source>
        <translation>SD 卡已损坏，无法识别</translation>
    </message>
    <message>
        <source>SD Card is damaged and cannot be identified, Please send back the after-sales appraisal.</source>
        <translation>SD 卡已损坏，无法识别，请寄回售后鉴定。</translation>
    </message>
    <message>
        <source>Not Tavrin SD Card</source>
        <translation>非 Tavrin SD 卡</translation>
    </message>
    <message>
        <source>Within the expiration date</source>
        <translation>在保修期内</translation>
    </message>
    <message>
        <source>About to pass the expiration date</source>
        <translation>即将过保</translation>
    </message>
    <message>
        <source>Not within expiration date</source>
        <translation>已过保修期</translation>
    </message>
</context>
<context>
    <name>CCIDDetailsUI</name>
    <message>
        <source>Details</source>
        <translation>详细信息</translation>
    </message>
    <message>
        <source>SMART Version</source>
        <translation>SMART 版本</translation>
    </message>
</context>
<context>
    <name>CSearchSetting</name>
    <message>
        <source>Search Setting</source>
        <translation>搜索设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Search within the current network segment</source>
        <translation>搜索当前网段</translation>
    </message>
    <message>
        <source>Search within other network segments</source>
        <translation>搜索其他网段</translation>
    </message>
    <message>
        <source>Start IP</source>
        <translation>起始 IP</translation>
    </message>
    <message>
        <source>End IP</source>
        <translation>结束 IP</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
</context>
<context>
    <name>CSystemConfigUI</name>
    <message>
        <source>IP/Model</source>
        <translation>IP/型号</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
</context>
<context>
    <name>CUserSetting</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Safe Mode</source>
        <translation>安全模式</translation>
    </message>
    <message>
        <source>Compatibility Mode</source>
        <translation>兼容模式</translation>
    </message>
    <message>
        <source>Compatibility Mode may have potential security risks. Safe Mode is recommended.</source>
        <translation>兼容模式可能存在安全风险,建议使用安全模式。</translation>
    </message>
    <message>
        <source>Login Mode</source>
        <translation>登录模式</translation>
    </message>
    <message>
        <source>Update Timeout (/Min)</source>
        <translation>升级超时(/分)</translation>
    </message>
    <message>
        <source>Network Timeout (/Sec)</source>
        <translation>网络超时(/秒)</translation>
    </message>
    <message>
        <source>For 100MB-2GB upgrade files</source>
        <translation>适用于 100MB-2GB 的升级文件</translation>
    </message>
    <message>
        <source>Upgrade Speed (/Time)</source>
        <translation>升级速度(/次)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Output Log</source>
        <translation>输出日志</translation>
    </message>
    <message>
        <source>Device List Default Display</source>
        <translation>设备列表默认显示</translation>
    </message>
    <message>
        <source>Compatibility Mode has potential security risks. Are you sure you want to continue?</source>
        <translation>兼容模式存在安全风险,确定要继续吗?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Parameter can&apos;t be empty.</source>
        <translation>参数不能为空。</translation>
    </message>
    <message>
        <source>Parameter is out of range.</source>
        <translation>参数超出范围。</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Q&amp;A</source>
        <translation>问答</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Username shall only contain numbers, letters, and symbols including &apos;@&apos;, &apos;.&apos; and &apos;_&apos;.</source>
        <translation>用户名只能包含数字、字母以及符号“@”、“.”和“_”。</translation>
    </message>
    <message>
        <source>Password shall only contain letters, numbers or symbols (except for single quote(&apos;), double quote(&quot;), colon(:), semicolon(;), connection symbol(&amp;)).</source>
        <translation>密码只能包含字母、数字或符号(单引号(')、双引号(")、冒号(:)、分号(;)、连接符(&amp;)除外)。</translation>
    </message>
    <message>
        <source>The Start IP address is not valid.</source>
        <translation>起始 IP 地址无效。</translation>
    </message>
    <message>
        <source>The End IP address is not valid.</source>
        <translation>结束 IP 地址无效。</translation>
    </message>
    <message>
        <source>IP Range is not valid.</source>
        <translation>IP 范围无效。</translation>
    </message>
    <message>
        <source>IP Range is too large.</source>
        <translation>IP 范围过大。</translation>
    </message>
</context>
<context>
    <name>VdProvix</name>
    <message>
        <source>Program is sending file, Are you sure to close software ?</source>
        <translation>程序正在发送文件，确定要关闭软件吗？</translation>
    </message>
    <message>
        <source>Closing. Waiting for:</source>
        <translation>正在关闭，等待以下工作结束：</translation>
    </message>
    <message>
        <source>the device search</source>
        <translation>设备搜索</translation>
    </message>
    <message>
        <source>the IP change, which stops before its next device</source>
        <translation>IP修改（将在下一台设备前停止）</translation>
    </message>
    <message>
        <source>the manual add</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>the upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>the batch operation</source>
        <translation>批量操作</translation>
    </message>
    <message>
        <source>logging out %1 device(s)</source>
        <translation>注销 %1 台设备</translation>
    </message>
    <message>
        <source>running device work</source>
        <translation>正在进行的设备操作</translation>
    </message>
    <message>
        <source>Tavrin Provix</source>
        <translation>Tavrin Provix</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Search Setting</source>
        <translation>搜索设置</translation>
    </message>
    <message>
        <source>Refresh to restart searching devices.</source>
        <translation>刷新以重新搜索设备。</translation>
    </message>
    <message>
        <source>devices are found</source>
        <translation>台设备已发现</translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation>设备升级</translation>
    </message>
    <message>
        <source>Device Config</source>
        <translation>设备配置</translation>
    </message>
    <message>
        <source>System Config</source>
        <translation>系统配置</translation>
    </message>
    <message>
        <source>SD Card Info</source>
        <translation>SD 卡信息</translation>
    </message>
    <message>
        <source>Click Refresh to read the SD card again</source>
        <translation>点击刷新重新读取 SD 卡</translation>
    </message>
    <message>
        <source>Searching, please wait...</source>
        <translation>正在搜索,请稍候...</translation>
    </message>
    <message>
        <source>Manual add is processing. Please wait...</source>
        <translation>正在手动添加,请稍候...</translation>
    </message>
    <message>
        <source>Setting up. Please wait...</source>
        <translation>正在设置,请稍候...</translation>
    </message>
    <message>
        <source>Upgrading. Please wait...</source>
        <translation>正在升级,请稍候...</translation>
    </message>
    <message>
        <source>Logging in, please wait...</source>
        <translation>正在登录,请稍候...</translation>
    </message>
    <message>
        <source>Device is getting config, please wait...</source>
        <translation>正在获取设备配置,请稍候...</translation>
    </message>
    <message>
        <source>Device is setting config, please wait...</source>
        <translation>正在设置设备配置,请稍候...</translation>
    </message>
    <message>
        <source>Setting up, please wait...</source>
        <translation>正在设置,请稍候...</translation>
    </message>
    <message>
        <source>Batch operation is processing. Please wait...</source>
        <translation>正在进行批量操作,请稍候...</translation>
    </message>
    <message>
        <source>Please go to the &quot;Search Setting&quot; to change your username or password.</source>
        <translation>请前往“搜索设置”修改用户名或密码。</translation>
    </message>
    <message>
        <source>Unknown device</source>
        <translation>未知设备</translation>
    </message>
    <message>
        <source>Device is offline.</source>
        <translation>设备已离线。</translation>
    </message>
</context>
</TS>
