<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Setup</name>
    <message>
        <source>Tavrin Provix</source>
        <translation>Tavrin Provix</translation>
    </message>
    <message>
        <source>%1 %2 install</source>
        <translation>%1 %2 install</translation>
    </message>
    <message>
        <source>%1 %2 uninstall</source>
        <translation>%1 %2 uninstall</translation>
    </message>
    <message>
        <source>There is a %1 installation wizard that has been run.</source>
        <translation>There is a %1 installation wizard that has been run.</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for installation?</source>
        <translation>It is detected that %1 is running. Do you want to close the client for installation?</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for uninstallation?</source>
        <translation>It is detected that %1 is running. Do you want to close the client for uninstallation?</translation>
    </message>
    <message>
        <source>It is detected that %1 has been installed. Do you want to overwrite the current version?</source>
        <translation>It is detected that %1 has been installed. Do you want to overwrite the current version?</translation>
    </message>
</context>
<context>
    <name>ConfirmDlg</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>SetupPublic</name>
    <message>
        <source>Path is null.</source>
        <translation>Path is null.</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>Path length is too long.</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>File Name contains illegal symbols.</translation>
    </message>
    <message>
        <source>The disk space is less than 100M, please clean the disk.</source>
        <translation>The disk space is less than 100M, please clean the disk.</translation>
    </message>
    <message>
        <source>Dir has no permission.</source>
        <translation>Dir has no permission.</translation>
    </message>
</context>
<context>
    <name>PageInstallStart</name>
    <message>
        <source>install now</source>
        <translation>install now</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>Select Language:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Open Directory</translation>
    </message>
    <message>
        <source>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</source>
        <translation>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</translation>
    </message>
    <message>
        <source>Please read and agree to the "%1 Service Agreement"</source>
        <translation>Please read and agree to the "%1 Service Agreement"</translation>
    </message>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Exit will interrupt the installation process, confirm to exit?</translation>
    </message>
</context>
<context>
    <name>PageInstalling</name>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Exit will interrupt the installation process, confirm to exit?</translation>
    </message>
    <message>
        <source>installed %1%</source>
        <translation>installed %1%</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Suspend</translation>
    </message>
    <message>
        <source>%1 file failed to install and may be occupied by other programs, please close it and try again</source>
        <translation>%1 file failed to install and may be occupied by other programs, please close it and try again</translation>
    </message>
    <message>
        <source>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</source>
        <translation>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</translation>
    </message>
    <message>
        <source>The installation finished, but these items could not be written: %1</source>
        <translation>The installation finished, but these items could not be written: %1</translation>
    </message>
</context>
<context>
    <name>PageInstallEnd</name>
    <message>
        <source>Install Finished</source>
        <translation>Install Finished</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>Run %1</translation>
    </message>
    <message>
        <source>Create desktop shortcut</source>
        <translation>Create desktop shortcut</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Scan the code to download the Tavrin Provix App</source>
        <translation>Scan the code to download the Tavrin Provix App</translation>
    </message>
</context>
<context>
    <name>PageUnInstallStart</name>
    <message>
        <source>Confirm to uninstall %1</source>
        <translation>Confirm to uninstall %1</translation>
    </message>
    <message>
        <source>let me think again</source>
        <translation>let me think again</translation>
    </message>
    <message>
        <source>Reluctant to uninstall</source>
        <translation>Reluctant to uninstall</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>Are you sure you want to uninstall %1?</translation>
    </message>
</context>
<context>
    <name>PageUnInstalling</name>
    <message>
        <source>speed of progress %1%</source>
        <translation>speed of progress %1%</translation>
    </message>
    <message>
        <source>These items could not be removed: %1</source>
        <translation>These items could not be removed: %1</translation>
    </message>
</context>
<context>
    <name>PageUnInstallEnd</name>
    <message>
        <source>Uninstalled %1</source>
        <translation>Uninstalled %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>InstallThread</name>
    <message>
        <source>Tavrin Software Works</source>
        <translation>Tavrin Software Works</translation>
    </message>
</context>
</TS>
