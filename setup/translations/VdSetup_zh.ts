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
<context>
    <name>PageInstallStart</name>
    <message>
        <source>install now</source>
        <translation>立即安装</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>选择语言：</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>选择目录</translation>
    </message>
    <message>
        <source>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</source>
        <translation>阅读并同意&lt;br&gt;%1%2 服务协议%3 的全部条款</translation>
    </message>
    <message>
        <source>Please read and agree to the "%1 Service Agreement"</source>
        <translation>请阅读并同意《%1 服务协议》</translation>
    </message>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>退出将中断安装，确认退出？</translation>
    </message>
</context>
<context>
    <name>PageInstalling</name>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>退出将中断安装，确认退出？</translation>
    </message>
    <message>
        <source>installed %1%</source>
        <translation>已安装 %1%</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>%1 file failed to install and may be occupied by other programs, please close it and try again</source>
        <translation>%1 文件安装失败，可能被其他程序占用，请关闭后重试</translation>
    </message>
    <message>
        <source>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</source>
        <translation>%1 文件安装失败，可能被安全软件拦截或发生其他错误，请取消拦截或暂时退出安全软件后重试</translation>
    </message>
    <message>
        <source>The installation finished, but these items could not be written: %1</source>
        <translation>安装已完成，但以下项目未能写入：%1</translation>
    </message>
</context>
<context>
    <name>PageInstallEnd</name>
    <message>
        <source>Install Finished</source>
        <translation>安装完成</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>运行 %1</translation>
    </message>
    <message>
        <source>Create desktop shortcut</source>
        <translation>创建桌面快捷方式</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Scan the code to download the Tavrin Provix App</source>
        <translation>扫码下载 Tavrin Provix App</translation>
    </message>
</context>
<context>
    <name>PageUnInstallStart</name>
    <message>
        <source>Confirm to uninstall %1</source>
        <translation>确认卸载 %1</translation>
    </message>
    <message>
        <source>let me think again</source>
        <translation>我再想想</translation>
    </message>
    <message>
        <source>Reluctant to uninstall</source>
        <translation>忍痛卸载</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>确定要卸载 %1 吗？</translation>
    </message>
</context>
<context>
    <name>PageUnInstalling</name>
    <message>
        <source>speed of progress %1%</source>
        <translation>卸载进度 %1%</translation>
    </message>
    <message>
        <source>These items could not be removed: %1</source>
        <translation>以下项目未能删除：%1</translation>
    </message>
</context>
<context>
    <name>PageUnInstallEnd</name>
    <message>
        <source>Uninstalled %1</source>
        <translation>%1 已卸载</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>InstallThread</name>
</context>
</TS>
