<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CDevManagerUI</name>
    <message>
        <source>Initialize</source>
        <translation>初始化</translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation>批量修改IP</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Manual Add</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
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
        <source>You have selected %1 device(s).</source>
        <translation>您已选择 %1 台设备。</translation>
    </message>
    <message>
        <source>IPv4</source>
        <translation>IPv4</translation>
    </message>
    <message>
        <source>IPv6</source>
        <translation>IPv6</translation>
    </message>
    <message>
        <source>Not initialized</source>
        <translation>未初始化</translation>
    </message>
    <message>
        <source>Initialized</source>
        <translation>已初始化</translation>
    </message>
    <message>
        <source>Initalized</source>
        <translation>已初始化</translation>
    </message>
    <message>
        <source>NO.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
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
        <source>MAC</source>
        <translation>MAC</translation>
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
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>网页</translation>
    </message>
    <message>
        <source>Modifying. Please wait...</source>
        <translation>正在修改，请稍候...</translation>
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
        <source>Upgrading, please wait...</source>
        <translation>正在升级，请稍候...</translation>
    </message>
    <message>
        <source>Setting up, please wait...</source>
        <translation>正在设置，请稍候...</translation>
    </message>
    <message>
        <source>Logging in, please wait...</source>
        <translation>正在登录，请稍候...</translation>
    </message>
    <message>
        <source>Device is getting config, please wait...</source>
        <translation>设备正在获取配置，请稍候...</translation>
    </message>
    <message>
        <source>Device is setting config, please wait...</source>
        <translation>设备正在设置配置，请稍候...</translation>
    </message>
    <message>
        <source>Batch operation is processing. Please wait...</source>
        <translation>正在进行批量操作，请稍候...</translation>
    </message>
    <message>
        <source>Setting up. Please wait...</source>
        <translation>正在设置，请稍候...</translation>
    </message>
    <message>
        <source>Please select one device to delete at least.</source>
        <translation>请至少选择一台要删除的设备。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete these devices?</source>
        <translation>确定要删除这些设备吗？</translation>
    </message>
    <message>
        <source>Add Manually</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
</context>
<context>
    <name>CDevDetailsUI</name>
    <message>
        <source>Details</source>
        <translation>详情</translation>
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
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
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
        <source>Serial No.</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Build Date</source>
        <translation>编译日期</translation>
    </message>
    <message>
        <source>Channel Num</source>
        <translation>通道数</translation>
    </message>
    <message>
        <source>SSL State</source>
        <translation>SSL状态</translation>
    </message>
    <message>
        <source>SSL Port</source>
        <translation>SSL端口</translation>
    </message>
</context>
</TS>
