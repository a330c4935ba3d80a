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
    <name>CVideoConfig</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>The Best Area</source>
        <translation>最佳区域</translation>
    </message>
    <message>
        <source>Failed to turn on the focus assistant.</source>
        <translation>开启聚焦助手失败。</translation>
    </message>
    <message>
        <source>Config Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>白天</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>夜晚</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>色彩模式</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>柔和</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Bright</source>
        <translation>艳丽</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>伽马</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>锐度</translation>
    </message>
    <message>
        <source>Anti-flicker Mode</source>
        <translation>防闪烁模式</translation>
    </message>
    <message>
        <source>Outdoor</source>
        <translation>室外</translation>
    </message>
    <message>
        <source>50Hz</source>
        <translation>50Hz</translation>
    </message>
    <message>
        <source>60Hz</source>
        <translation>60Hz</translation>
    </message>
    <message>
        <source>Exposure Mode</source>
        <translation>曝光模式</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Gain Priority</source>
        <translation>增益优先</translation>
    </message>
    <message>
        <source>Shutter Priority</source>
        <translation>快门优先</translation>
    </message>
    <message>
        <source>Manual(Range)</source>
        <translation>手动(范围)</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>快门</translation>
    </message>
    <message>
        <source>Custom Range</source>
        <translation>自定义范围</translation>
    </message>
    <message>
        <source>Shutter Range</source>
        <translation>快门范围</translation>
    </message>
    <message>
        <source>Gain Range</source>
        <translation>增益范围</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>Channel Name Rect</source>
        <translation>通道名称区域</translation>
    </message>
    <message>
        <source>[left,up,right,down]</source>
        <translation>[左,上,右,下]</translation>
    </message>
    <message>
        <source>Day/Night Mode</source>
        <translation>日夜模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Black and White</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>BLC Mode</source>
        <translation>背光模式</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>BLC</source>
        <translation>背光补偿</translation>
    </message>
    <message>
        <source>WDR</source>
        <translation>宽动态</translation>
    </message>
    <message>
        <source>HLC</source>
        <translation>强光抑制</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>水印</translation>
    </message>
    <message>
        <source>Flip Image</source>
        <translation>图像翻转</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Easy Focus</source>
        <translation>简易聚焦</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>The Channel Video effect setting is not supported.</source>
        <translation>该通道不支持视频效果设置。</translation>
    </message>
    <message>
        <source>Invalid gain range.</source>
        <translation>增益范围无效。</translation>
    </message>
    <message>
        <source>Invalid shutter range.</source>
        <translation>快门范围无效。</translation>
    </message>
    <message>
        <source>Channel name can&apos;t be empty.</source>
        <translation>通道名称不能为空。</translation>
    </message>
    <message>
        <source>The position value should be enclosed in [ ].</source>
        <translation>位置值应放在 [ ] 中。</translation>
    </message>
    <message>
        <source>The position value must consist of four numbers.</source>
        <translation>位置值必须由四个数字组成。</translation>
    </message>
    <message>
        <source>The position value must consist of numbers.</source>
        <translation>位置值必须由数字组成。</translation>
    </message>
    <message>
        <source>Each number of the position value should be smaller than or equal to 8192.</source>
        <translation>位置值的每个数字应小于或等于 8192。</translation>
    </message>
    <message>
        <source>Each number of the position value should be larger than or equal to 0.</source>
        <translation>位置值的每个数字应大于或等于 0。</translation>
    </message>
    <message>
        <source>No real-time stream data was obtained. Preview stopped.</source>
        <translation>未获取到实时码流数据，预览已停止。</translation>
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
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>辅码流</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>定码率</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>变码率</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Bitrate Type</source>
        <translation>码率类型</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>编码模式</translation>
    </message>
    <message>
        <source>Frame Rate (FPS)</source>
        <translation>帧率(FPS)</translation>
    </message>
    <message>
        <source>Audio Enable</source>
        <translation>音频使能</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation>音频编码</translation>
    </message>
    <message>
        <source>Bitrate (Kb/S)</source>
        <translation>码率(Kb/S)</translation>
    </message>
    <message>
        <source>Sampling Frequency</source>
        <translation>采样频率</translation>
    </message>
    <message>
        <source>Customized</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Customized value of main stream cannot be empty.</source>
        <translation>主码流自定义值不能为空。</translation>
    </message>
    <message>
        <source>Customized value of sub stream cannot be empty.</source>
        <translation>辅码流自定义值不能为空。</translation>
    </message>
    <message>
        <source>The input value must consist of numbers.</source>
        <translation>输入值必须由数字组成。</translation>
    </message>
    <message>
        <source>Setting up, please wait...</source>
        <translation>正在设置，请稍候...</translation>
    </message>
    <message>
        <source>Config Profile Type</source>
        <translation>配置文件类型</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>All Day</source>
        <translation>全天</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Always Use</source>
        <translation>始终使用</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>白天</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>夜晚</translation>
    </message>
    <message>
        <source>Day Start Time</source>
        <translation>白天开始时间</translation>
    </message>
    <message>
        <source>Day End Time</source>
        <translation>白天结束时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The period is invalid.</source>
        <translation>时间段无效。</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Light Alarm</source>
        <translation>灯光报警</translation>
    </message>
    <message>
        <source>Human Detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Sound Alarm</source>
        <translation>声音报警</translation>
    </message>
    <message>
        <source>Smart Tracking</source>
        <translation>智能跟踪</translation>
    </message>
    <message>
        <source>Indicator Light</source>
        <translation>指示灯</translation>
    </message>
    <message>
        <source>Store Event Recording</source>
        <translation>存储事件录像</translation>
    </message>
    <message>
        <source>Store Non-stop Recording</source>
        <translation>存储全天录像</translation>
    </message>
    <message>
        <source>Detection Sensitivity</source>
        <translation>检测灵敏度</translation>
    </message>
    <message>
        <source>Night Vision Mode</source>
        <translation>夜视模式</translation>
    </message>
    <message>
        <source>Arming Settings</source>
        <translation>布防设置</translation>
    </message>
    <message>
        <source>Night Vision Settings</source>
        <translation>夜视设置</translation>
    </message>
    <message>
        <source>Indicator Light Settings</source>
        <translation>指示灯设置</translation>
    </message>
    <message>
        <source>Storage Settings</source>
        <translation>存储设置</translation>
    </message>
    <message>
        <source>Smart Night Vision</source>
        <translation>智能夜视</translation>
    </message>
    <message>
        <source>Full Color Night Vision</source>
        <translation>全彩夜视</translation>
    </message>
    <message>
        <source>Infrared Night Vision</source>
        <translation>红外夜视</translation>
    </message>
    <message>
        <source>Normal Night Vision</source>
        <translation>普通夜视</translation>
    </message>
    <message>
        <source>At night, IR light turns on automatically with a black-and-white image; when a target is detected, white light turns on for a full-color image.</source>
        <translation>夜间自动开启红外灯，画面为黑白；检测到目标时开启白光灯，画面为全彩。</translation>
    </message>
    <message>
        <source>At night, white light turns on automatically and the image is full color.</source>
        <translation>夜间自动开启白光灯，画面为全彩。</translation>
    </message>
    <message>
        <source>At night, IR light turns on automatically and the image is black and white.</source>
        <translation>夜间自动开启红外灯，画面为黑白。</translation>
    </message>
    <message>
        <source>At night, neither white light nor IR light turns on automatically; the image depends on ambient light.</source>
        <translation>夜间不自动开启白光灯和红外灯，画面取决于环境光。</translation>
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
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>辅码流</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>定码率</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>变码率</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Bitrate Type</source>
        <translation>码率类型</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>编码模式</translation>
    </message>
    <message>
        <source>Frame Rate (FPS)</source>
        <translation>帧率(FPS)</translation>
    </message>
    <message>
        <source>Audio Enable</source>
        <translation>音频使能</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation>音频编码</translation>
    </message>
    <message>
        <source>Bitrate (Kb/S)</source>
        <translation>码率(Kb/S)</translation>
    </message>
    <message>
        <source>Sampling Frequency</source>
        <translation>采样频率</translation>
    </message>
    <message>
        <source>Customized</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Customized value of main stream cannot be empty.</source>
        <translation>主码流自定义值不能为空。</translation>
    </message>
    <message>
        <source>Customized value of sub stream cannot be empty.</source>
        <translation>辅码流自定义值不能为空。</translation>
    </message>
    <message>
        <source>The input value must consist of numbers.</source>
        <translation>输入值必须由数字组成。</translation>
    </message>
    <message>
        <source>Setting up, please wait...</source>
        <translation>正在设置，请稍候...</translation>
    </message>
    <message>
        <source>Config Profile Type</source>
        <translation>配置文件类型</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>All Day</source>
        <translation>全天</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Always Use</source>
        <translation>始终使用</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>白天</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>夜晚</translation>
    </message>
    <message>
        <source>Day Start Time</source>
        <translation>白天开始时间</translation>
    </message>
    <message>
        <source>Day End Time</source>
        <translation>白天结束时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The period is invalid.</source>
        <translation>时间段无效。</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Light Alarm</source>
        <translation>灯光报警</translation>
    </message>
    <message>
        <source>Human Detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Sound Alarm</source>
        <translation>声音报警</translation>
    </message>
    <message>
        <source>Smart Tracking</source>
        <translation>智能跟踪</translation>
    </message>
    <message>
        <source>Indicator Light</source>
        <translation>指示灯</translation>
    </message>
    <message>
        <source>Store Event Recording</source>
        <translation>存储事件录像</translation>
    </message>
    <message>
        <source>Store Non-stop Recording</source>
        <translation>存储全天录像</translation>
    </message>
    <message>
        <source>Detection Sensitivity</source>
        <translation>检测灵敏度</translation>
    </message>
    <message>
        <source>Night Vision Mode</source>
        <translation>夜视模式</translation>
    </message>
    <message>
        <source>Arming Settings</source>
        <translation>布防设置</translation>
    </message>
    <message>
        <source>Night Vision Settings</source>
        <translation>夜视设置</translation>
    </message>
    <message>
        <source>Indicator Light Settings</source>
        <translation>指示灯设置</translation>
    </message>
    <message>
        <source>Storage Settings</source>
        <translation>存储设置</translation>
    </message>
    <message>
        <source>Smart Night Vision</source>
        <translation>智能夜视</translation>
    </message>
    <message>
        <source>Full Color Night Vision</source>
        <translation>全彩夜视</translation>
    </message>
    <message>
        <source>Infrared Night Vision</source>
        <translation>红外夜视</translation>
    </message>
    <message>
        <source>Normal Night Vision</source>
        <translation>普通夜视</translation>
    </message>
    <message>
        <source>At night, IR light turns on automatically with a black-and-white image; when a target is detected, white light turns on for a full-color image.</source>
        <translation>夜间自动开启红外灯，画面为黑白；检测到目标时开启白光灯，画面为全彩。</translation>
    </message>
    <message>
        <source>At night, white light turns on automatically and the image is full color.</source>
        <translation>夜间自动开启白光灯，画面为全彩。</translation>
    </message>
    <message>
        <source>At night, IR light turns on automatically and the image is black and white.</source>
        <translation>夜间自动开启红外灯，画面为黑白。</translation>
    </message>
    <message>
        <source>At night, neither white light nor IR light turns on automatically; the image depends on ambient light.</source>
        <translation>夜间不自动开启白光灯和红外灯，画面取决于环境光。</translation>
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
    <message>
        <source>Device is getting config, please wait...</source>
        <translation>设备正在获取配置，请稍候...</translation>
    </message>
</context>
<context>
    <name>ExceptionHandleCfg</name>
    <message>
        <source>Exception Handle</source>
        <translation>异常处理</translation>
    </message>
    <message>
        <source>Login Error Try Times</source>
        <translation>登录错误尝试次数</translation>
    </message>
    <message>
        <source>Times(3~30)</source>
        <translation>次(3~30)</translation>
    </message>
    <message>
        <source>Login Error Lock Time</source>
        <translation>登录错误锁定时间</translation>
    </message>
    <message>
        <source>Mintues(%1-%2)</source>
        <translation>分钟(%1-%2)</translation>
    </message>
    <message>
        <source>No Storage Device</source>
        <translation>无存储设备</translation>
    </message>
    <message>
        <source>Storage Device Error</source>
        <translation>存储设备错误</translation>
    </message>
    <message>
        <source>IP Conflict</source>
        <translation>IP冲突</translation>
    </message>
    <message>
        <source>MAC Conflict</source>
        <translation>MAC冲突</translation>
    </message>
    <message>
        <source>Network Disconnect</source>
        <translation>网络断开</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Screen Tips</source>
        <translation>屏幕提示</translation>
    </message>
    <message>
        <source>Alarm Sound</source>
        <translation>报警声音</translation>
    </message>
    <message>
        <source>Tips Type</source>
        <translation>提示类型</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>IPC Event Linkage</source>
        <translation>IPC事件联动</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>IPC Network Abort Alarm</source>
        <translation>IPC断网报警</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Human Detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Vehicle Detection</source>
        <translation>车辆检测</translation>
    </message>
    <message>
        <source>Device is not set!</source>
        <translation>未设置设备！</translation>
    </message>
    <message>
        <source>Login error lock time cannot be empty!</source>
        <translation>登录错误锁定时间不能为空！</translation>
    </message>
    <message>
        <source>Login error times cannot be empty!</source>
        <translation>登录错误次数不能为空！</translation>
    </message>
    <message>
        <source>Login error times must be between %1 and %2!</source>
        <translation>登录错误次数必须在 %1 到 %2 之间！</translation>
    </message>
</context>
</TS>
