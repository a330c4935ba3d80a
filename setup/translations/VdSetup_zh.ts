<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Setup</name>
    <message>
        <source>%1 %2 install</source>
        <translation>%1 %2 安装</translation>
    </message>
    <message>
        <source>%1 %2 uninstall</source>
        <translation>%1 %2 卸载</translation>
    </message>
    <message>
        <source>There is a %1 installation wizard that has been run.</source>
        <translation>已有一个 %1 安装向导正在运行。</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for installation?</source>
        <translation>检测到 %1 正在运行，是否关闭客户端以继续安装？</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for uninstallation?</source>
        <translation>检测到 %1 正在运行，是否关闭客户端以继续卸载？</translation>
    </message>
    <message>
        <source>It is detected that %1 has been installed. Do you want to overwrite the current version?</source>
        <translation>检测到已安装 %1，是否覆盖当前版本？</translation>
    </message>
</context>
<context>
    <name>ConfirmDlg</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>SetupPublic</name>
    <message>
        <source>Path is null.</source>
        <translation>路径为空。</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>路径过长。</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>文件名包含非法字符。</translation>
    </message>
    <message>
        <source>The disk space is less than 100M, please clean the disk.</source>
        <translation>磁盘空间不足 100M，请清理磁盘。</translation>
    </message>
    <message>
        <source>Dir has no permission.</source>
        <translation>目录没有写入权限。</translation>
    </message>
</context>
</TS>
