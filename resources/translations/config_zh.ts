<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>The configuration has not been read from the device.</source>
        <translation>尚未从设备读取配置。</translation>
    </message>
</context>
<context>
    <name>CDeviceLoginDlg</name>
    <message>
        <source>Device Login</source>
        <translation>设备登录</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Please input default username.</source>
        <translation>请输入默认用户名。</translation>
    </message>
    <message>
        <source>Username shall only contain numbers, letters, and symbols including '@', '.' and '_'.</source>
        <translation>用户名只能包含数字、字母以及符号“@”、“.”和“_”。</translation>
    </message>
    <message>
        <source>Password shall only contain letters, numbers or symbols (except for single quote('), double quote(&quot;), colon(:), semicolon(;), connection symbol(&amp;)).</source>
        <translation>密码只能包含字母、数字或符号（单引号(')、双引号(&quot;)、冒号(:)、分号(;)、连接符(&amp;)除外）。</translation>
    </message>
    <message>
        <source>Password is too long.</source>
        <translation>密码过长。</translation>
    </message>
</context>
<context>
    <name>CPlaceholderPage</name>
    <message>
        <source>%1: this page is not built yet.</source>
        <translation>%1：此页面尚未完成。</translation>
    </message>
</context>
<context>
    <name>CVideoConfig</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
</context>
<context>
    <name>CStorageInfo</name>
    <message>
        <source>StorageInfo</source>
        <translation>存储信息</translation>
    </message>
</context>
<context>
    <name>QRecPlanConfig</name>
    <message>
        <source>Rec Plan</source>
        <translation>录像计划</translation>
    </message>
</context>
<context>
    <name>CRemoteSetDlg</name>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
</context>
<context>
    <name>CNetworkCfg</name>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
</context>
<context>
    <name>CDevIPCConfigUI</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>Profile Management</source>
        <translation>配置文件管理</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>StorageInfo</source>
        <translation>存储信息</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Rec Plan</source>
        <translation>录像计划</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
</context>
<context>
    <name>CDeviceConfigUI</name>
    <message>
        <source>* Alternatively double-click the device to get device information.</source>
        <translation>* 也可以双击设备获取设备信息。</translation>
    </message>
    <message>
        <source>You have selected %1 device(s).</source>
        <translation>您已选择 %1 台设备。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Apply to...</source>
        <translation>应用到...</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Get Device Information</source>
        <translation>获取设备信息</translation>
    </message>
    <message>
        <source>Setting up, please wait...</source>
        <translation>正在设置，请稍候...</translation>
    </message>
    <message>
        <source>Searching, please wait...</source>
        <translation>正在搜索，请稍候...</translation>
    </message>
    <message>
        <source>Please select at least one device.</source>
        <translation>请至少选择一台设备。</translation>
    </message>
    <message>
        <source>Please select one device.</source>
        <translation>请选择一台设备。</translation>
    </message>
    <message>
        <source>Another device is loading, please wait...</source>
        <translation>另一台设备正在加载，请稍候...</translation>
    </message>
    <message>
        <source>Another device is getting config, please wait...</source>
        <translation>另一台设备正在获取配置，请稍候...</translation>
    </message>
    <message>
        <source>Another device is setting config, please wait...</source>
        <translation>另一台设备正在设置配置，请稍候...</translation>
    </message>
    <message>
        <source>Not Support Yet.</source>
        <translation>暂不支持。</translation>
    </message>
    <message>
        <source>Account has been locked.</source>
        <translation>账户已被锁定。</translation>
    </message>
</context>
</TS>
