<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Succeed.</source>
        <translation>成功。</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>失败。</translation>
    </message>
    <message>
        <source>Failed to get current proxy client status.</source>
        <translation>获取当前代理客户端状态失败。</translation>
    </message>
    <message>
        <source>Failed to query the status of the remote proxy server.</source>
        <translation>查询远程代理服务器状态失败。</translation>
    </message>
    <message>
        <source>Failed to query the P2P channel status of the forwarding port.</source>
        <translation>查询转发端口的P2P通道状态失败。</translation>
    </message>
    <message>
        <source>Unknown type.</source>
        <translation>未知类型。</translation>
    </message>
    <message>
        <source>Failed to initialize the link.</source>
        <translation>链路初始化失败。</translation>
    </message>
    <message>
        <source>Service authentication failed (invalid serial number or key).</source>
        <translation>服务认证失败（序列号或密钥无效）。</translation>
    </message>
    <message>
        <source>Service login is forbidden (same device ID or rejected by the server).</source>
        <translation>禁止登录服务（设备ID相同或被服务器拒绝）。</translation>
    </message>
    <message>
        <source>Service offline.</source>
        <translation>服务离线。</translation>
    </message>
    <message>
        <source>Client request failed.</source>
        <translation>客户端请求失败。</translation>
    </message>
    <message>
        <source>The port is still initializing.</source>
        <translation>端口仍在初始化。</translation>
    </message>
    <message>
        <source>The P2P channel does not exist.</source>
        <translation>P2P通道不存在。</translation>
    </message>
    <message>
        <source>P2P channel authentication failed.</source>
        <translation>P2P通道认证失败。</translation>
    </message>
    <message>
        <source>Failed to verify device login password.</source>
        <translation>设备登录密码校验失败。</translation>
    </message>
    <message>
        <source>Incorrect device random salt value.</source>
        <translation>设备随机盐值错误。</translation>
    </message>
    <message>
        <source>Restricted devices.</source>
        <translation>受限设备。</translation>
    </message>
    <message>
        <source>Failed to add the port.</source>
        <translation>添加端口失败。</translation>
    </message>
    <message>
        <source>Failed to delete the port.</source>
        <translation>删除端口失败。</translation>
    </message>
    <message>
        <source>Failed to connect to the port.</source>
        <translation>连接端口失败。</translation>
    </message>
    <message>
        <source>Port connection timed out.</source>
        <translation>端口连接超时。</translation>
    </message>
    <message>
        <source>Device return false.</source>
        <translation>设备返回失败。</translation>
    </message>
    <message>
        <source>Failed to allocate memory.</source>
        <translation>分配内存失败。</translation>
    </message>
    <message>
        <source>Device network card IP not match.</source>
        <translation>设备网卡IP不匹配。</translation>
    </message>
    <message>
        <source>Not initialized.</source>
        <translation>未初始化。</translation>
    </message>
    <message>
        <source>Methods of password reset do not match.</source>
        <translation>密码重置方式不匹配。</translation>
    </message>
    <message>
        <source>Password rules do not match.</source>
        <translation>密码规则不匹配。</translation>
    </message>
    <message>
        <source>Failed to get password rules.</source>
        <translation>获取密码规则失败。</translation>
    </message>
    <message>
        <source>Failed to get partial parameters.</source>
        <translation>获取部分参数失败。</translation>
    </message>
    <message>
        <source>Invalid IP or MAC address.</source>
        <translation>IP或MAC地址无效。</translation>
    </message>
    <message>
        <source>Unsupported device.</source>
        <translation>不支持的设备。</translation>
    </message>
    <message>
        <source>Information verification failed.</source>
        <translation>信息校验失败。</translation>
    </message>
    <message>
        <source>Duplicate IP, MAC or serial number.</source>
        <translation>IP、MAC或序列号重复。</translation>
    </message>
    <message>
        <source>Duplicate devices.</source>
        <translation>设备重复。</translation>
    </message>
    <message>
        <source>Invaliad IP or port.</source>
        <translation>IP或端口无效。</translation>
    </message>
    <message>
        <source>File config is not found</source>
        <translation>未找到文件配置</translation>
    </message>
    <message>
        <source>The new password is not allowed to be the same as the old password.</source>
        <translation>新密码不能与旧密码相同。</translation>
    </message>
    <message>
        <source>The device does not support this standard.</source>
        <translation>设备不支持该制式。</translation>
    </message>
    <message>
        <source>Config info not found</source>
        <translation>未找到配置信息</translation>
    </message>
    <message>
        <source>The device does not offer this language.</source>
        <translation>设备不提供该语言。</translation>
    </message>
    <message>
        <source>The configuration file is too large.</source>
        <translation>配置文件过大。</translation>
    </message>
    <message>
        <source>Failed to save the configuration file.</source>
        <translation>保存配置文件失败。</translation>
    </message>
    <message>
        <source>Incorrect username or password.</source>
        <translation>用户名或密码错误。</translation>
    </message>
    <message>
        <source>Account doesn't exist.</source>
        <translation>账户不存在。</translation>
    </message>
    <message>
        <source>Login timed out.</source>
        <translation>登录超时。</translation>
    </message>
    <message>
        <source>Account is already logged in.</source>
        <translation>账户已登录。</translation>
    </message>
    <message>
        <source>Account has been locked.</source>
        <translation>账户已被锁定。</translation>
    </message>
    <message>
        <source>Account is in the blocklist.</source>
        <translation>账户在黑名单中。</translation>
    </message>
    <message>
        <source>System is busy.</source>
        <translation>系统忙。</translation>
    </message>
    <message>
        <source>Sub-connection failed.</source>
        <translation>子连接失败。</translation>
    </message>
    <message>
        <source>Connection failed.</source>
        <translation>连接失败。</translation>
    </message>
    <message>
        <source>No more user can be connected.</source>
        <translation>连接用户数已满。</translation>
    </message>
    <message>
        <source>Only supports the third generation protocol.</source>
        <translation>仅支持三代协议。</translation>
    </message>
    <message>
        <source>Device does not insert U shield or u shield information error.</source>
        <translation>设备未插入U盾或U盾信息错误。</translation>
    </message>
    <message>
        <source>Client IP address does not have login permission.</source>
        <translation>客户端IP地址没有登录权限。</translation>
    </message>
    <message>
        <source>Device account not initialized, unable to log in.</source>
        <translation>设备账户未初始化，无法登录。</translation>
    </message>
    <message>
        <source>Login blocked, might be the restriction of IP, schedule or period of validity.</source>
        <translation>登录受限，可能受IP、时间表或有效期限制。</translation>
    </message>
    <message>
        <source>The device only supports high security level login.</source>
        <translation>设备仅支持高安全级别登录。</translation>
    </message>
    <message>
        <source>Password expiration.</source>
        <translation>密码已过期。</translation>
    </message>
    <message>
        <source>System Error.</source>
        <translation>系统错误。</translation>
    </message>
    <message>
        <source>Network error. Might be timed out.</source>
        <translation>网络错误，可能已超时。</translation>
    </message>
    <message>
        <source>Invalid handle.</source>
        <translation>句柄无效。</translation>
    </message>
    <message>
        <source>Failed to open the channel.</source>
        <translation>打开通道失败。</translation>
    </message>
    <message>
        <source>Failed to close the channel.</source>
        <translation>关闭通道失败。</translation>
    </message>
    <message>
        <source>Illegal parameter.</source>
        <translation>参数非法。</translation>
    </message>
    <message>
        <source>Failed to initialize SDK.</source>
        <translation>SDK初始化失败。</translation>
    </message>
    <message>
        <source>SDK cleanup error.</source>
        <translation>SDK清理出错。</translation>
    </message>
    <message>
        <source>Render error.</source>
        <translation>渲染出错。</translation>
    </message>
    <message>
        <source>Failed to open the file.</source>
        <translation>打开文件失败。</translation>
    </message>
    <message>
        <source>Failed to verify the returned data.</source>
        <translation>返回数据校验失败。</translation>
    </message>
    <message>
        <source>Device does not support this operation.</source>
        <translation>设备不支持该操作。</translation>
    </message>
    <message>
        <source>Not authorized.</source>
        <translation>未授权。</translation>
    </message>
    <message>
        <source>Result is empty.</source>
        <translation>结果为空。</translation>
    </message>
    <message>
        <source>Failed to set up network config.</source>
        <translation>设置网络配置失败。</translation>
    </message>
    <message>
        <source>Data is too long.</source>
        <translation>数据过长。</translation>
    </message>
    <message>
        <source>Device is busy.</source>
        <translation>设备忙。</translation>
    </message>
    <message>
        <source>Incorrect serial number.</source>
        <translation>序列号错误。</translation>
    </message>
    <message>
        <source>Too many failed password attempts.</source>
        <translation>密码错误次数过多。</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>密码错误。</translation>
    </message>
    <message>
        <source>Account does not exist.</source>
        <translation>账户不存在。</translation>
    </message>
    <message>
        <source>Insufficient resources. System is busy.</source>
        <translation>资源不足，系统忙。</translation>
    </message>
    <message>
        <source>Login timed out. Please check the network and try again.</source>
        <translation>登录超时，请检查网络后重试。</translation>
    </message>
    <message>
        <source>Network connection error.</source>
        <translation>网络连接错误。</translation>
    </message>
    <message>
        <source>Connections reach the limit.</source>
        <translation>连接数已达上限。</translation>
    </message>
    <message>
        <source>Incorrect account or password.</source>
        <translation>账户或密码错误。</translation>
    </message>
    <message>
        <source>User permissions exceed group permissions.</source>
        <translation>用户权限超出组权限。</translation>
    </message>
    <message>
        <source>Keep account, Password is not allowed.</source>
        <translation>保留账户，不允许修改密码。</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>密码不一致。</translation>
    </message>
    <message>
        <source>Account is being used.</source>
        <translation>账户正在使用中。</translation>
    </message>
    <message>
        <source>Failed to search the matching network card.</source>
        <translation>未搜索到匹配的网卡。</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask is not valid.</source>
        <translation>IP地址、网关或子网掩码无效。</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask does not match.</source>
        <translation>IP地址、网关与子网掩码不匹配。</translation>
    </message>
    <message>
        <source>The Section1_S IP addres is not valid.</source>
        <translation>Section1_S IP地址无效。</translation>
    </message>
    <message>
        <source>The Section1_E IP addres is not valid.</source>
        <translation>Section1_E IP地址无效。</translation>
    </message>
    <message>
        <source>The Section2_S IP addres is not valid.</source>
        <translation>Section2_S IP地址无效。</translation>
    </message>
    <message>
        <source>The Section2_E IP addres is not valid.</source>
        <translation>Section2_E IP地址无效。</translation>
    </message>
    <message>
        <source>The Section3_S IP addres is not valid.</source>
        <translation>Section3_S IP地址无效。</translation>
    </message>
    <message>
        <source>The Section3_E IP addres is not valid.</source>
        <translation>Section3_E IP地址无效。</translation>
    </message>
    <message>
        <source>The Section4_S IP addres is not valid.</source>
        <translation>Section4_S IP地址无效。</translation>
    </message>
    <message>
        <source>The Section4_E IP addres is not valid.</source>
        <translation>Section4_E IP地址无效。</translation>
    </message>
    <message>
        <source>The Section5_S IP addres is not valid.</source>
        <translation>Section5_S IP地址无效。</translation>
    </message>
    <message>
        <source>The Section5_E IP addres is not valid.</source>
        <translation>Section5_E IP地址无效。</translation>
    </message>
    <message>
        <source>The Section6_S IP addres is not valid.</source>
        <translation>Section6_S IP地址无效。</translation>
    </message>
    <message>
        <source>The Section6_E IP addres is not valid.</source>
        <translation>Section6_E IP地址无效。</translation>
    </message>
    <message>
        <source>The Section1_S IP addres greater than Section1_E IP addres.</source>
        <translation>Section1_S IP地址大于Section1_E IP地址。</translation>
    </message>
    <message>
        <source>The Section2_S IP addres greater than Section2_E IP addres.</source>
        <translation>Section2_S IP地址大于Section2_E IP地址。</translation>
    </message>
    <message>
        <source>The Section3_S IP addres greater than Section3_E IP addres.</source>
        <translation>Section3_S IP地址大于Section3_E IP地址。</translation>
    </message>
    <message>
        <source>The Section4_S IP addres greater than Section4_E IP addres.</source>
        <translation>Section4_S IP地址大于Section4_E IP地址。</translation>
    </message>
    <message>
        <source>The Section5_S IP addres greater than Section5_E IP addres.</source>
        <translation>Section5_S IP地址大于Section5_E IP地址。</translation>
    </message>
    <message>
        <source>The Section6_S IP addres greater than Section6_E IP addres.</source>
        <translation>Section6_S IP地址大于Section6_E IP地址。</translation>
    </message>
    <message>
        <source>Config Compression input error, Only support H.264 and H.265.</source>
        <translation>压缩配置输入错误，仅支持H.264和H.265。</translation>
    </message>
    <message>
        <source>Enable Smart Encode error, Only support TRUE and FALSE.</source>
        <translation>智能编码启用值错误，仅支持TRUE和FALSE。</translation>
    </message>
    <message>
        <source>Main Stream Value error,Please re-enter.</source>
        <translation>主码流值错误，请重新输入。</translation>
    </message>
    <message>
        <source>Device does not support.</source>
        <translation>设备不支持。</translation>
    </message>
    <message>
        <source>User name length more than 31 characters.</source>
        <translation>用户名长度超过31个字符。</translation>
    </message>
    <message>
        <source>Password length more than 32 characters.</source>
        <translation>密码长度超过32个字符。</translation>
    </message>
    <message>
        <source>New Password length more than 32 characters or less than 1 characters.</source>
        <translation>新密码长度超过32个字符或少于1个字符。</translation>
    </message>
    <message>
        <source>File send completed, OverTime(Check whether the upgrade is succeed).</source>
        <translation>文件发送完成，超时（请检查升级是否成功）。</translation>
    </message>
    <message>
        <source>File send Timeout, Please check the network.</source>
        <translation>文件发送超时，请检查网络。</translation>
    </message>
    <message>
        <source>File send failed.</source>
        <translation>文件发送失败。</translation>
    </message>
    <message>
        <source>File send completed, upgrade failed.</source>
        <translation>文件发送完成，升级失败。</translation>
    </message>
    <message>
        <source>Password strength is insufficient.</source>
        <translation>密码强度不足。</translation>
    </message>
    <message>
        <source>Failed to send data.</source>
        <translation>发送数据失败。</translation>
    </message>
    <message>
        <source>Data serialization error.</source>
        <translation>数据序列化错误。</translation>
    </message>
    <message>
        <source>Data deserialization error.</source>
        <translation>数据反序列化错误。</translation>
    </message>
    <message>
        <source>Failed to load data.</source>
        <translation>加载数据失败。</translation>
    </message>
    <message>
        <source>New password format is invalid.</source>
        <translation>新密码格式无效。</translation>
    </message>
    <message>
        <source>Device has been initialized.</source>
        <translation>设备已初始化。</translation>
    </message>
    <message>
        <source>Incorrect security code.</source>
        <translation>安全码错误。</translation>
    </message>
    <message>
        <source>Invalid RPC request.</source>
        <translation>无效的RPC请求。</translation>
    </message>
    <message>
        <source>This contact information is not supported.</source>
        <translation>不支持该联系方式。</translation>
    </message>
    <message>
        <source>Login failed. Device program version is low. Please upgrade the device or enable [Provix] Compatibility Mode.</source>
        <translation>登录失败，设备程序版本过低。请升级设备或启用[Provix]兼容模式。</translation>
    </message>
    <message>
        <source>Failed to connect to the Host.</source>
        <translation>连接主机失败。</translation>
    </message>
    <message>
        <source>The device does not support high security level login.</source>
        <translation>设备不支持高安全级别登录。</translation>
    </message>
    <message>
        <source>Import License</source>
        <translation>导入许可证</translation>
    </message>
    <message>
        <source>No Operation</source>
        <translation>无操作</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Get P2P Forwarding Port</source>
        <translation>获取P2P转发端口</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Device Initialization</source>
        <translation>设备初始化</translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation>设备升级</translation>
    </message>
    <message>
        <source>Get Encode Config</source>
        <translation>获取编码配置</translation>
    </message>
    <message>
        <source>Get Default Encode Config</source>
        <translation>获取默认编码配置</translation>
    </message>
    <message>
        <source>Set Encode Config</source>
        <translation>设置编码配置</translation>
    </message>
    <message>
        <source>Get Video Config</source>
        <translation>获取视频配置</translation>
    </message>
    <message>
        <source>Set Video Config</source>
        <translation>设置视频配置</translation>
    </message>
    <message>
        <source>Get Config Profile</source>
        <translation>获取配置文件</translation>
    </message>
    <message>
        <source>Set Config Profile</source>
        <translation>设置配置文件</translation>
    </message>
    <message>
        <source>Get Function Config</source>
        <translation>获取功能配置</translation>
    </message>
    <message>
        <source>Set Function Config</source>
        <translation>设置功能配置</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Get Storage Parameters</source>
        <translation>获取存储参数</translation>
    </message>
    <message>
        <source>Set Storage Parameters</source>
        <translation>设置存储参数</translation>
    </message>
    <message>
        <source>Get Network Parameters</source>
        <translation>获取网络参数</translation>
    </message>
    <message>
        <source>Set Network Parameters</source>
        <translation>设置网络参数</translation>
    </message>
    <message>
        <source>Get ONVIF Parameters</source>
        <translation>获取ONVIF参数</translation>
    </message>
    <message>
        <source>Set ONVIF Parameters</source>
        <translation>设置ONVIF参数</translation>
    </message>
    <message>
        <source>Get RTSP Parameters</source>
        <translation>获取RTSP参数</translation>
    </message>
    <message>
        <source>Set RTSP Parameters</source>
        <translation>设置RTSP参数</translation>
    </message>
    <message>
        <source>Get WeakAuthentication Parameters</source>
        <translation>获取弱认证参数</translation>
    </message>
    <message>
        <source>Set WeakAuthentication Parameters</source>
        <translation>设置弱认证参数</translation>
    </message>
    <message>
        <source>Get DVRIP Parameters</source>
        <translation>获取DVRIP参数</translation>
    </message>
    <message>
        <source>Set DVRIP Parameters</source>
        <translation>设置DVRIP参数</translation>
    </message>
    <message>
        <source>Get RTMP Parameters</source>
        <translation>获取RTMP参数</translation>
    </message>
    <message>
        <source>Set RTMP Parameters</source>
        <translation>设置RTMP参数</translation>
    </message>
    <message>
        <source>Get 4G Parameters</source>
        <translation>获取4G参数</translation>
    </message>
    <message>
        <source>Set 4G Parameters</source>
        <translation>设置4G参数</translation>
    </message>
    <message>
        <source>Get Record Parameters</source>
        <translation>获取录像参数</translation>
    </message>
    <message>
        <source>Set Record Parameters</source>
        <translation>设置录像参数</translation>
    </message>
    <message>
        <source>Get Port Parameters</source>
        <translation>获取端口参数</translation>
    </message>
    <message>
        <source>Set Port Parameters</source>
        <translation>设置端口参数</translation>
    </message>
    <message>
        <source>Get Remote Cameras</source>
        <translation>获取远程摄像机</translation>
    </message>
    <message>
        <source>Set Remote Cameras</source>
        <translation>设置远程摄像机</translation>
    </message>
    <message>
        <source>Search Device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Get Exception Handle Config</source>
        <translation>获取异常处理配置</translation>
    </message>
    <message>
        <source>Set Exception Handle Config</source>
        <translation>设置异常处理配置</translation>
    </message>
    <message>
        <source>Get System Settings</source>
        <translation>获取系统设置</translation>
    </message>
    <message>
        <source>Set Device Name</source>
        <translation>设置设备名称</translation>
    </message>
    <message>
        <source>Set Language</source>
        <translation>设置语言</translation>
    </message>
    <message>
        <source>Sync NVR Enable</source>
        <translation>同步NVR使能</translation>
    </message>
    <message>
        <source>Set Camera Time Calibration Configuration</source>
        <translation>设置摄像机校时配置</translation>
    </message>
    <message>
        <source>Save Video Standard</source>
        <translation>保存视频制式</translation>
    </message>
    <message>
        <source>Sync PC</source>
        <translation>同步电脑时间</translation>
    </message>
    <message>
        <source>Manual Sync</source>
        <translation>手动同步</translation>
    </message>
    <message>
        <source>Auto Reboot</source>
        <translation>自动重启</translation>
    </message>
    <message>
        <source>Manual Reboot</source>
        <translation>手动重启</translation>
    </message>
    <message>
        <source>Restore to Factory Settings</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>DST Save</source>
        <translation>保存夏令时</translation>
    </message>
    <message>
        <source>NTP Save</source>
        <translation>保存NTP</translation>
    </message>
    <message>
        <source>Gets Password Rules</source>
        <translation>获取密码规则</translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Get Video Password</source>
        <translation>获取视频密码</translation>
    </message>
    <message>
        <source>Export License</source>
        <translation>导出许可证</translation>
    </message>
    <message>
        <source>Select License File</source>
        <translation>选择许可证文件</translation>
    </message>
    <message>
        <source>One-click Update License</source>
        <translation>一键更新许可证</translation>
    </message>
    <message>
        <source>One-click Reset License</source>
        <translation>一键重置许可证</translation>
    </message>
    <message>
        <source>GB28181 Configure</source>
        <translation>GB28181配置</translation>
    </message>
    <message>
        <source>Export License Request</source>
        <translation>导出许可证请求</translation>
    </message>
    <message>
        <source>Server Info</source>
        <translation>服务器信息</translation>
    </message>
    <message>
        <source>Export PackConfig</source>
        <translation>导出打包配置</translation>
    </message>
    <message>
        <source>Import PackConfig</source>
        <translation>导入打包配置</translation>
    </message>
    <message>
        <source>CGI Command</source>
        <translation>CGI命令</translation>
    </message>
    <message>
        <source>Unknown error, code: %1(0x%2)</source>
        <translation>未知错误，错误码：%1(0x%2)</translation>
    </message>
    <message>
        <source>Onvif</source>
        <translation>Onvif</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>私有</translation>
    </message>
    <message>
        <source>Path is null.</source>
        <translation>路径为空。</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>文件夹不存在。</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>路径长度过长。</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>文件名包含非法字符。</translation>
    </message>
    <message>
        <source>The disk space is less than 10KB, please clean the disk.</source>
        <translation>磁盘空间不足10KB，请清理磁盘。</translation>
    </message>
    <message>
        <source>Export failed, Dir has no permission.</source>
        <translation>导出失败，目录没有权限。</translation>
    </message>
</context>
</TS>
