<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DevListWorkbook</name>
    <message>
        <source>Default Username</source>
        <translation>默认用户名</translation>
    </message>
    <message>
        <source>Default Password</source>
        <translation>默认密码</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Login Method</source>
        <translation>登录方式</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>PID</translation>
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
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Initial Status</source>
        <translation>初始化状态</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Not initialized</source>
        <translation>未初始化</translation>
    </message>
    <message>
        <source>Initalized</source>
        <translation>已初始化</translation>
    </message>
</context>
<context>
    <name>CDevListImportThread</name>
    <message>
        <source>Read file data failed.</source>
        <translation>读取文件数据失败。</translation>
    </message>
    <message>
        <source>IP and SN is null</source>
        <translation>IP和序列号为空</translation>
    </message>
    <message>
        <source>Not Support Yet.</source>
        <translation>暂不支持。</translation>
    </message>
    <message>
        <source>Invalid login method.</source>
        <translation>无效的登录方式。</translation>
    </message>
</context>
<context>
    <name>CDevListWorkbookUI</name>
    <message>
        <source>Please select device(s) to export.</source>
        <translation>请选择要导出的设备。</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Export device list successfully.</source>
        <translation>导出设备列表成功。</translation>
    </message>
    <message>
        <source>Failed to export the device list.</source>
        <translation>导出设备列表失败。</translation>
    </message>
    <message>
        <source>Manual add is processing. Please wait...</source>
        <translation>正在手动添加，请稍候...</translation>
    </message>
    <message>
        <source>Searching, please wait...</source>
        <translation>正在搜索，请稍候...</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Import device...</source>
        <translation>正在导入设备...</translation>
    </message>
    <message>
        <source>Read file data failed.</source>
        <translation>读取文件数据失败。</translation>
    </message>
    <message>
        <source>The batch addition of devices (%1/%2) has been completed. Please confirm.</source>
        <translation>批量添加设备（%1/%2）已完成，请确认。</translation>
    </message>
    <message>
        <source>The batch addition of devices (%1/%2) has been completed, but the results could not be saved to %3. Save them to another file?</source>
        <translation>批量添加设备（%1/%2）已完成，但结果无法保存到%3。是否保存到其他文件？</translation>
    </message>
    <message>
        <source>The batch addition of devices (%1/%2) has been completed, but the results could not be saved to %3.</source>
        <translation>批量添加设备（%1/%2）已完成，但结果无法保存到%3。</translation>
    </message>
    <message>
        <source>Save Results</source>
        <translation>保存结果</translation>
    </message>
    <message>
        <source>The results could not be saved to %1. Save them to another file?</source>
        <translation>结果无法保存到%1。是否保存到其他文件？</translation>
    </message>
</context>
</TS>
