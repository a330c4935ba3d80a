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
</TS>
