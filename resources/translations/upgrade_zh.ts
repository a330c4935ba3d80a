<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CDevManualAddUI</name>
    <message>
        <source>Username, password, or serial number appears to be empty.</source>
        <translation>用户名、密码或序列号为空。</translation>
    </message>
    <message>
        <source>port appears to be empty.</source>
        <translation>端口为空。</translation>
    </message>
    <message>
        <source>SN is already existed.</source>
        <translation>序列号已存在。</translation>
    </message>
</context>
<context>
    <name>CDevUpgradeUI</name>
    <message>
        <source>NO.</source>
        <translation>序号</translation>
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
        <source>Serial No.</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Upgrade File Path</source>
        <translation>升级文件路径</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Batch Upgrade</source>
        <translation>批量升级</translation>
    </message>
    <message>
        <source>Show P2P Devices</source>
        <translation>显示P2P设备</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>You have selected %1 device(s).</source>
        <translation>已选择%1台设备。</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Upgrading. Please wait...</source>
        <translation>正在升级,请稍候...</translation>
    </message>
    <message>
        <source>Searching, please wait...</source>
        <translation>正在搜索,请稍候...</translation>
    </message>
    <message>
        <source>Be aware that an unstable network connection or power outage can lead to device malfunction.</source>
        <translation>请注意:网络不稳定或断电可能导致设备故障。</translation>
    </message>
    <message>
        <source>Up to %1 updates can be processed simultaneously. Please wait a minute.</source>
        <translation>最多同时升级%1台设备,请稍候。</translation>
    </message>
    <message>
        <source>Please select the path of upgrade files.</source>
        <translation>请选择升级文件路径。</translation>
    </message>
    <message>
        <source>Filename is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>Upgrading device...</source>
        <translation>正在升级设备...</translation>
    </message>
    <message>
        <source>Stop Upgrade</source>
        <translation>停止升级</translation>
    </message>
    <message>
        <source>Stop upgrading. Please wait...</source>
        <translation>正在停止升级,请稍候...</translation>
    </message>
    <message>
        <source>Are you sure you want to stop the upgrade?</source>
        <translation>确定要停止升级吗?</translation>
    </message>
    <message>
        <source>Please select devices to upgrade in batches.</source>
        <translation>请选择要批量升级的设备。</translation>
    </message>
    <message>
        <source>Please select devices that are of the same type.</source>
        <translation>请选择相同类型的设备。</translation>
    </message>
    <message>
        <source>Succeed.</source>
        <translation>成功。</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>失败。</translation>
    </message>
    <message>
        <source>Failed to start the upgrade.</source>
        <translation>启动升级失败。</translation>
    </message>
    <message>
        <source>Failed to send files.</source>
        <translation>发送文件失败。</translation>
    </message>
    <message>
        <source>Failed to upgrade.</source>
        <translation>升级失败。</translation>
    </message>
    <message>
        <source>Upgrade timed out.</source>
        <translation>升级超时。</translation>
    </message>
    <message>
        <source>Device is offline.</source>
        <translation>设备离线。</translation>
    </message>
    <message>
        <source>Upgrade is canceled.</source>
        <translation>升级已取消。</translation>
    </message>
    <message>
        <source>Unknown error, code: %1</source>
        <translation>未知错误,错误码:%1</translation>
    </message>
</context>
<context>
    <name>CUpgradeFileUI</name>
    <message>
        <source>Upgrade Files</source>
        <translation>升级文件</translation>
    </message>
    <message>
        <source>Selected number of devices: %1</source>
        <translation>已选择设备数量:%1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Upgrade File Path:</source>
        <translation>升级文件路径:</translation>
    </message>
    <message>
        <source>Filename is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>Failed to open file.</source>
        <translation>打开文件失败。</translation>
    </message>
    <message>
        <source>Failed to open the file.</source>
        <translation>打开文件失败。</translation>
    </message>
    <message>
        <source>Not BIOS upgrade file.</source>
        <translation>不是升级文件。</translation>
    </message>
    <message>
        <source>Select Upgrade File</source>
        <translation>选择升级文件</translation>
    </message>
</context>
</TS>
