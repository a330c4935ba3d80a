<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CDevManagerUI</name>
    <message>
        <source>Please select devices to modify IP in batches.</source>
        <translation>请选择要批量修改IP的设备。</translation>
    </message>
</context>
<context>
    <name>CDevModifyIPUI</name>
    <message>
        <source>Modify IP Address</source>
        <translation>修改IP地址</translation>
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
        <source>Same IP</source>
        <translation>相同IP</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Start IP</source>
        <translation>起始IP</translation>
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
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Selected number of devices: %1</source>
        <translation>已选设备数量：%1</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask is not valid.</source>
        <translation>IP地址、网关或子网掩码无效。</translation>
    </message>
    <message>
        <source>The IP address, the gateway or the subnet mask does not match.</source>
        <translation>IP地址、网关或子网掩码不匹配。</translation>
    </message>
    <message>
        <source>Only %1 devices can be set up tin his network segment.</source>
        <translation>该网段内只能设置%1台设备。</translation>
    </message>
</context>
<context>
    <name>CDevManualAddUI</name>
    <message>
        <source>Manual Add</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>Add Type</source>
        <translation>添加方式</translation>
    </message>
    <message>
        <source>Device PID</source>
        <translation>设备PID</translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation>设备序列号</translation>
    </message>
    <message>
        <source>IOT device is required</source>
        <translation>物联网设备必填</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>加密</translation>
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
        <source>Manual add is processing. Please wait...</source>
        <translation>正在手动添加，请稍候...</translation>
    </message>
    <message>
        <source>The IP address is not valid.</source>
        <translation>IP地址无效。</translation>
    </message>
    <message>
        <source>Username, password or port appears to be empty.</source>
        <translation>用户名、密码或端口为空。</translation>
    </message>
    <message>
        <source>IP address is already existed.</source>
        <translation>IP地址已存在。</translation>
    </message>
</context>
</TS>
