<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CNetworkCfg</name>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Eth0 Main DNS</source>
        <translation>Eth0 首选 DNS</translation>
    </message>
    <message>
        <source>Eth0 Extra DNS</source>
        <translation>Eth0 备用 DNS</translation>
    </message>
    <message>
        <source>Wlan0 Main DNS</source>
        <translation>Wlan0 首选 DNS</translation>
    </message>
    <message>
        <source>Wlan0 Extra DNS</source>
        <translation>Wlan0 备用 DNS</translation>
    </message>
    <message>
        <source>Network Access Control</source>
        <translation>网络访问控制</translation>
    </message>
    <message>
        <source>WLAN Access Master Switch</source>
        <translation>局域网访问总开关</translation>
    </message>
    <message>
        <source>ONVIF Switch</source>
        <translation>ONVIF 开关</translation>
    </message>
    <message>
        <source>ONVIF Upgrade Enable</source>
        <translation>ONVIF 升级使能</translation>
    </message>
    <message>
        <source>RTSP Switch</source>
        <translation>RTSP 开关</translation>
    </message>
    <message>
        <source>WeakAuthentication</source>
        <translation>弱认证</translation>
    </message>
    <message>
        <source>Private protocol TCP mode</source>
        <translation>私有协议 TCP 模式</translation>
    </message>
    <message>
        <source>Attention: Turning on the switch will open the onvif listening port</source>
        <translation>注意：打开开关将开启 onvif 监听端口</translation>
    </message>
    <message>
        <source>Attention: Turning on the switch will enable onvif upgrade</source>
        <translation>注意：打开开关将允许 onvif 升级</translation>
    </message>
    <message>
        <source>Attention: Turning on the switch will open the tcp listening port</source>
        <translation>注意：打开开关将开启 tcp 监听端口</translation>
    </message>
    <message>
        <source>Attention: Turning on the switch will enable MD5 authentication</source>
        <translation>注意：打开开关将启用 MD5 认证</translation>
    </message>
    <message>
        <source>Attention: Turning on the switch will use TCP transmission method</source>
        <translation>注意：打开开关将使用 TCP 传输方式</translation>
    </message>
    <message>
        <source>RTMP</source>
        <translation>RTMP</translation>
    </message>
    <message>
        <source>RTMP Enable</source>
        <translation>RTMP 使能</translation>
    </message>
    <message>
        <source>RTMP URL</source>
        <translation>RTMP 地址</translation>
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
        <source>RTMP Bitrate</source>
        <translation>RTMP 码流</translation>
    </message>
    <message>
        <source>4G</source>
        <translation>4G</translation>
    </message>
    <message>
        <source>4G Enable</source>
        <translation>4G 使能</translation>
    </message>
    <message>
        <source>Wifi</source>
        <translation>Wifi</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>SetWifiConnectInfo</source>
        <translation>设置 WiFi 连接信息</translation>
    </message>
    <message>
        <source>GetWifiConnectState</source>
        <translation>获取 WiFi 连接状态</translation>
    </message>
    <message>
        <source>Please open with caution. Once opened, it will enable a new TCP network port and lower the authentication level.</source>
        <translation>请谨慎开启。开启后将启用新的 TCP 网络端口并降低认证级别。</translation>
    </message>
    <message>
        <source>Please open this protocol with caution, the protocol service itself is insecure, please avoid entering sensitive information to avoid the risk of data leakage. (If the switch does not take effect after it is turned on, please restart it and try again.)</source>
        <translation>请谨慎开启此协议，该协议服务本身不安全，请避免输入敏感信息，以免造成数据泄露风险。（若开启后开关未生效，请重启后重试。）</translation>
    </message>
    <message>
        <source>Device is not logged in.</source>
        <translation>设备未登录。</translation>
    </message>
    <message>
        <source>WiFi connection status: %1</source>
        <translation>WiFi 连接状态：%1</translation>
    </message>
    <message>
        <source>Failed to get WiFi connection status.</source>
        <translation>获取 WiFi 连接状态失败。</translation>
    </message>
    <message>
        <source>Please enter WiFi SSID.</source>
        <translation>请输入 WiFi SSID。</translation>
    </message>
    <message>
        <source>Failed to clear WiFi connection status.</source>
        <translation>清除 WiFi 连接状态失败。</translation>
    </message>
    <message>
        <source>Failed to set WiFi configuration.</source>
        <translation>设置 WiFi 配置失败。</translation>
    </message>
    <message>
        <source>Device is setting config, please wait...</source>
        <translation>设备正在设置配置，请稍候...</translation>
    </message>
    <message>
        <source>Getting configuration, please wait...</source>
        <translation>正在获取配置，请稍候...</translation>
    </message>
    <message>
        <source>The private protocol TCP mode has changed, and the device is about to restart</source>
        <translation>私有协议 TCP 模式已更改，设备即将重启</translation>
    </message>
    <message>
        <source>Get LANAccess Parameters</source>
        <translation>获取局域网访问参数</translation>
    </message>
    <message>
        <source>Save LANAccess Parameters</source>
        <translation>保存局域网访问参数</translation>
    </message>
    <message>
        <source>ONVIF Upgrade</source>
        <translation>ONVIF 升级</translation>
    </message>
</context>
<context>
    <name>ConnectPortCfg</name>
    <message>
        <source>ConnectPortCfg</source>
        <translation>连接端口配置</translation>
    </message>
    <message>
        <source>Connect Port</source>
        <translation>连接端口</translation>
    </message>
    <message>
        <source>Max Connection</source>
        <translation>最大连接数</translation>
    </message>
    <message>
        <source>TCP port</source>
        <translation>TCP 端口</translation>
    </message>
    <message>
        <source>UDP port</source>
        <translation>UDP 端口</translation>
    </message>
    <message>
        <source>HTTP port</source>
        <translation>HTTP 端口</translation>
    </message>
    <message>
        <source>RTSP port</source>
        <translation>RTSP 端口</translation>
    </message>
    <message>
        <source>HTTPS port</source>
        <translation>HTTPS 端口</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Device is not ready.</source>
        <translation>设备未就绪。</translation>
    </message>
    <message>
        <source>Failed to init connect info!</source>
        <translation>初始化连接信息失败！</translation>
    </message>
    <message>
        <source>%1 has been used ,please reset HTTP port(1-1024 are not suggested)!</source>
        <translation>%1 已被占用，请重新设置 HTTP 端口（不建议使用 1-1024）！</translation>
    </message>
    <message>
        <source>%1 has been used ,please reset RTSP port(1-1024 are not suggested)!</source>
        <translation>%1 已被占用，请重新设置 RTSP 端口（不建议使用 1-1024）！</translation>
    </message>
    <message>
        <source>%1 has been used ,please reset HTTPS port(1-1024 are not suggested)!</source>
        <translation>%1 已被占用，请重新设置 HTTPS 端口（不建议使用 1-1024）！</translation>
    </message>
    <message>
        <source>Max connection should be between 1 and 128!</source>
        <translation>最大连接数应在 1 到 128 之间！</translation>
    </message>
    <message>
        <source>Max connection should be between 1 and 20!</source>
        <translation>最大连接数应在 1 到 20 之间！</translation>
    </message>
    <message>
        <source>TCP port should be between %1 and %2!</source>
        <translation>TCP 端口应在 %1 到 %2 之间！</translation>
    </message>
    <message>
        <source>UDP port should be between %1 and %2!</source>
        <translation>UDP 端口应在 %1 到 %2 之间！</translation>
    </message>
    <message>
        <source>HTTP port should be between %1 and %2!</source>
        <translation>HTTP 端口应在 %1 到 %2 之间！</translation>
    </message>
    <message>
        <source>RTSP port should be between %1 and %2!</source>
        <translation>RTSP 端口应在 %1 到 %2 之间！</translation>
    </message>
    <message>
        <source>HTTPS port should be between %1 and %2!</source>
        <translation>HTTPS 端口应在 %1 到 %2 之间！</translation>
    </message>
    <message>
        <source>Only allowed to modify a port, please reset the port!</source>
        <translation>一次只允许修改一个端口，请重新设置端口！</translation>
    </message>
    <message>
        <source>Ports should be different, please reset the port!</source>
        <translation>端口不能相同，请重新设置端口！</translation>
    </message>
    <message>
        <source>System needs to restart to apply the current setup.</source>
        <translation>系统需要重启以应用当前设置。</translation>
    </message>
</context>
<context>
    <name>GB28181Cfg</name>
    <message>
        <source>SIP Server ID</source>
        <translation>SIP 服务器编号</translation>
    </message>
    <message>
        <source>SIP Domain</source>
        <translation>SIP 域</translation>
    </message>
    <message>
        <source>SIP Server IP</source>
        <translation>SIP 服务器 IP</translation>
    </message>
    <message>
        <source>SIP Server Port</source>
        <translation>SIP 服务器端口</translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation>设备编号</translation>
    </message>
    <message>
        <source>Register Password</source>
        <translation>注册密码</translation>
    </message>
    <message>
        <source>Local SIP Port</source>
        <translation>本地 SIP 端口</translation>
    </message>
    <message>
        <source>Register Expires</source>
        <translation>注册有效期</translation>
    </message>
    <message>
        <source>Register Interval</source>
        <translation>注册间隔</translation>
    </message>
    <message>
        <source>Keep Alive Interval</source>
        <translation>心跳周期</translation>
    </message>
    <message>
        <source>Max Heartbeat Timeout</source>
        <translation>最大心跳超时次数</translation>
    </message>
    <message>
        <source>Civil Code</source>
        <translation>行政区划代码</translation>
    </message>
    <message>
        <source>Intervideo ID</source>
        <translation>视频互联编号</translation>
    </message>
    <message>
        <source>Channel ID</source>
        <translation>通道编号</translation>
    </message>
    <message>
        <source>Channel Alarm Level</source>
        <translation>通道报警级别</translation>
    </message>
    <message>
        <source>Alarm Channel ID</source>
        <translation>报警通道编号</translation>
    </message>
    <message>
        <source>Alarm Level</source>
        <translation>报警级别</translation>
    </message>
    <message>
        <source>Audio Output Channel ID</source>
        <translation>音频输出通道编号</translation>
    </message>
    <message>
        <source>GB28181</source>
        <translation>GB28181</translation>
    </message>
    <message>
        <source>Server 1</source>
        <translation>服务器 1</translation>
    </message>
    <message>
        <source>Server 2</source>
        <translation>服务器 2</translation>
    </message>
    <message>
        <source>Platform Server</source>
        <translation>平台服务器</translation>
    </message>
    <message>
        <source>Access Enable</source>
        <translation>接入使能</translation>
    </message>
    <message>
        <source>Channel Info</source>
        <translation>通道信息</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Device is not ready.</source>
        <translation>设备未就绪。</translation>
    </message>
    <message>
        <source>%1 is invalid.</source>
        <translation>%1无效。</translation>
    </message>
    <message>
        <source>%1 must be between %2 and %3.</source>
        <translation>%1必须在 %2 到 %3 之间。</translation>
    </message>
    <message>
        <source>SIP Server IP is invalid.</source>
        <translation>SIP 服务器 IP 无效。</translation>
    </message>
    <message>
        <source>SIP Server ID cannot be empty.</source>
        <translation>SIP 服务器编号不能为空。</translation>
    </message>
    <message>
        <source>Device ID cannot be empty.</source>
        <translation>设备编号不能为空。</translation>
    </message>
    <message>
        <source>SIP Server Port cannot be empty.</source>
        <translation>SIP 服务器端口不能为空。</translation>
    </message>
    <message>
        <source>Local SIP Port cannot be empty.</source>
        <translation>本地 SIP 端口不能为空。</translation>
    </message>
    <message>
        <source>Server %1</source>
        <translation>服务器 %1</translation>
    </message>
    <message>
        <source>%1: SIP Server ID cannot be empty.</source>
        <translation>%1：SIP 服务器编号不能为空。</translation>
    </message>
    <message>
        <source>%1: Device ID cannot be empty.</source>
        <translation>%1：设备编号不能为空。</translation>
    </message>
    <message>
        <source>%1: SIP Server Port is invalid.</source>
        <translation>%1：SIP 服务器端口无效。</translation>
    </message>
    <message>
        <source>%1: Local SIP Port is invalid.</source>
        <translation>%1：本地 SIP 端口无效。</translation>
    </message>
    <message>
        <source>%1: SIP Server IP is invalid.</source>
        <translation>%1：SIP 服务器 IP 无效。</translation>
    </message>
    <message>
        <source>%1: Channel Alarm Level must be between %2 and %3.</source>
        <translation>%1：通道报警级别必须在 %2 到 %3 之间。</translation>
    </message>
    <message>
        <source>%1: Alarm Level must be between %2 and %3.</source>
        <translation>%1：报警级别必须在 %2 到 %3 之间。</translation>
    </message>
    <message>
        <source>Saved successfully.</source>
        <translation>保存成功。</translation>
    </message>
</context>
</TS>
