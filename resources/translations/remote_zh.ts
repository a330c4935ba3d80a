<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>RemoteSetDlg</name>
    <message>
        <source>Search Device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Manually Add</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Initialize</source>
        <translation>初始化</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>CRemoteSetDlg</name>
    <message>
        <source>NO.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>SN</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Remote Channel</source>
        <translation>远程通道</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Failed to save remoteset info!</source>
        <translation>保存远程设备信息失败！</translation>
    </message>
    <message>
        <source>Failed to init remoteset info!</source>
        <translation>获取远程设备信息失败！</translation>
    </message>
    <message>
        <source>No enough free channel!</source>
        <translation>空闲通道不足！</translation>
    </message>
    <message>
        <source>The device has already been added.</source>
        <translation>该设备已添加。</translation>
    </message>
    <message>
        <source>Cannot be recovered after deletion. Are you sure to delete?</source>
        <translation>删除后无法恢复，确定删除吗？</translation>
    </message>
    <message>
        <source>Please select a device first!</source>
        <translation>请先选择设备！</translation>
    </message>
    <message>
        <source>Initalized</source>
        <translation>已初始化</translation>
    </message>
    <message>
        <source>Not initialized</source>
        <translation>未初始化</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Please initialize the device first!</source>
        <translation>请先初始化设备！</translation>
    </message>
    <message>
        <source>Please select devices you want to add.</source>
        <translation>请选择要添加的设备。</translation>
    </message>
    <message>
        <source>Please select one device that has not been initialized.</source>
        <translation>请选择未初始化的设备。</translation>
    </message>
    <message>
        <source>Please select a remote device to modify IP address.</source>
        <translation>请选择要修改IP地址的远程设备。</translation>
    </message>
    <message>
        <source>Device does not support.</source>
        <translation>设备不支持。</translation>
    </message>
    <message>
        <source>%1 of %2 address changes failed.</source>
        <translation>%2 个地址修改中有 %1 个失败。</translation>
    </message>
</context>
<context>
    <name>CRemoteChnlCfgDlg</name>
    <message>
        <source>Manual Add</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>TCP Port</source>
        <translation>TCP端口</translation>
    </message>
    <message>
        <source>HTTP Port</source>
        <translation>HTTP端口</translation>
    </message>
    <message>
        <source>HTTPS Port</source>
        <translation>HTTPS端口</translation>
    </message>
    <message>
        <source>RTSP Port</source>
        <translation>RTSP端口</translation>
    </message>
    <message>
        <source>Self-adaption</source>
        <translation>自适应</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Channel Number</source>
        <translation>通道数</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>加密</translation>
    </message>
    <message>
        <source>Local Channel</source>
        <translation>本地通道</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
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
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please enter IP address first.</source>
        <translation>请先输入IP地址。</translation>
    </message>
    <message>
        <source>The IP address is not valid.</source>
        <translation>IP地址无效。</translation>
    </message>
    <message>
        <source>IP address is the device IP, cannot be added</source>
        <translation>该IP地址为设备自身IP，无法添加</translation>
    </message>
    <message>
        <source>RemoteChannel is Empty</source>
        <translation>远程通道为空</translation>
    </message>
    <message>
        <source>The username cannot be null.</source>
        <translation>用户名不能为空。</translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation>密码不能为空。</translation>
    </message>
    <message>
        <source>The device has already been added.</source>
        <translation>该设备已添加。</translation>
    </message>
    <message>
        <source>No enough free channel!</source>
        <translation>空闲通道不足！</translation>
    </message>
</context>
<context>
    <name>CRemoteIPModifyDlg</name>
    <message>
        <source>Modify IP Address</source>
        <translation>修改IP地址</translation>
    </message>
    <message>
        <source>Selected number of devices: %1</source>
        <translation>已选设备数：%1</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Target IP</source>
        <translation>目标IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Increase Num</source>
        <translation>递增数</translation>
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
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask is not valid.</source>
        <translation>IP地址、网关或子网掩码无效。</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask does not match.</source>
        <translation>IP地址、网关或子网掩码不匹配。</translation>
    </message>
</context>
<context>
    <name>CRemoteDevInitDlg</name>
    <message>
        <source>Device Initialization</source>
        <translation>设备初始化</translation>
    </message>
    <message>
        <source>Use the password of the recorder&apos;s &apos;%1&apos; account as the camera&apos;s password</source>
        <translation>使用录像机 &apos;%1&apos; 账户的密码作为摄像机密码</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Cell Phone No.</source>
        <translation>手机号码</translation>
    </message>
    <message>
        <source>(For password reset)</source>
        <translation>（用于重置密码）</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Target IP</source>
        <translation>目标IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Increase Num</source>
        <translation>递增数</translation>
    </message>
    <message>
        <source>Initializing, please wait...</source>
        <translation>正在初始化，请稍候...</translation>
    </message>
    <message>
        <source>NO.</source>
        <translation>序号</translation>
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
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Selected number of devices: %1</source>
        <translation>已选设备数：%1</translation>
    </message>
    <message>
        <source>The password should include 8 to 32 characters containing at least 2 types of letters, numbers and common symbols (except for &apos; &quot; : ; &amp;).</source>
        <translation>密码应为8到32个字符，至少包含字母、数字和常用符号中的两种（&apos; &quot; : ; &amp; 除外）。</translation>
    </message>
    <message>
        <source>The new password should consist of at least 8 characters.</source>
        <translation>新密码至少应包含8个字符。</translation>
    </message>
    <message>
        <source>Please include at least two types of numbers, letters, and common symbols. No illegal characters are allowed.</source>
        <translation>请至少包含数字、字母和常用符号中的两种，不允许使用非法字符。</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask is not valid.</source>
        <translation>IP地址、网关或子网掩码无效。</translation>
    </message>
    <message>
        <source>IP address or gateway is invalid. The first octet must be between 1 and 223.</source>
        <translation>IP地址或网关无效，第一段必须在1到223之间。</translation>
    </message>
    <message>
        <source>Subnet mask error.</source>
        <translation>子网掩码错误。</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask does not match.</source>
        <translation>IP地址、网关或子网掩码不匹配。</translation>
    </message>
</context>
</TS>
