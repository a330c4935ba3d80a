<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CSystemConfigUI</name>
    <message>
        <source>Batch</source>
        <translation>批量</translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation>批量修改IP</translation>
    </message>
    <message>
        <source>Generate Password</source>
        <translation>生成密码</translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Add to Allowlist</source>
        <translation>添加到允许名单</translation>
    </message>
    <message>
        <source>Add to Blocklist</source>
        <translation>添加到禁止名单</translation>
    </message>
    <message>
        <source>Encode Configure</source>
        <translation>编码配置</translation>
    </message>
    <message>
        <source>Open Template</source>
        <translation>打开模板</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Operation Type</source>
        <translation>操作类型</translation>
    </message>
    <message>
        <source>Batch Operate Template</source>
        <translation>批量操作模板</translation>
    </message>
    <message>
        <source>Failed to open. Please confim you have installed Excel software.</source>
        <translation>打开失败，请确认已安装Excel软件。</translation>
    </message>
    <message>
        <source>Batch operation is processing. Please wait...</source>
        <translation>正在进行批量操作，请稍候...</translation>
    </message>
    <message>
        <source>Parameter is not set.</source>
        <translation>参数未设置。</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Batch operation complete. Please check the config file.</source>
        <translation>批量操作完成，请查看配置文件。</translation>
    </message>
    <message>
        <source>This excel file has been opened. Please save it and close it.</source>
        <translation>该Excel文件已被打开，请保存并关闭后重试。</translation>
    </message>
    <message>
        <source>Save the results to another file?</source>
        <translation>是否将结果保存到其他文件？</translation>
    </message>
    <message>
        <source>Save Results</source>
        <translation>保存结果</translation>
    </message>
    <message>
        <source>The results could not be saved to %1. Save them to another file?</source>
        <translation>无法将结果保存到%1。是否保存到其他文件？</translation>
    </message>
    <message>
        <source>Read file data failed.</source>
        <translation>读取文件数据失败。</translation>
    </message>
    <message>
        <source>Failed, unknown error.</source>
        <translation>失败，未知错误。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Not BIOS upgrade file.</source>
        <translation>不是升级文件。</translation>
    </message>
    <message>
        <source>Upgrade is canceled.</source>
        <translation>升级已取消。</translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation>批量修改IP</translation>
    </message>
    <message>
        <source>Batch Create-Modify Password</source>
        <translation>批量生成修改密码</translation>
    </message>
    <message>
        <source>Batch Upgrade</source>
        <translation>批量升级</translation>
    </message>
    <message>
        <source>Add to Allowlist</source>
        <translation>添加到允许名单</translation>
    </message>
    <message>
        <source>Add to Blocklist</source>
        <translation>添加到禁止名单</translation>
    </message>
    <message>
        <source>Batch Modify Encode</source>
        <translation>批量修改编码</translation>
    </message>
    <message>
        <source>Invalid login method.</source>
        <translation>无效的登录方式。</translation>
    </message>
    <message>
        <source>Config compression error channel num: %1, Config smart encode error channel num: %2</source>
        <translation>配置压缩失败通道数：%1，配置智能编码失败通道数：%2</translation>
    </message>
    <message>
        <source>Reboot failed.</source>
        <translation>重启失败。</translation>
    </message>
</context>
</TS>
