<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>Setup</name>
    <message>
        <source>%1 %2 install</source>
        <translation>Instalasi %1 %2</translation>
    </message>
    <message>
        <source>%1 %2 uninstall</source>
        <translation>Copot %1 %2</translation>
    </message>
    <message>
        <source>There is a %1 installation wizard that has been run.</source>
        <translation>Wizard instalasi %1 sudah berjalan.</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for installation?</source>
        <translation>%1 terdeteksi sedang berjalan. Tutup klien untuk instalasi?</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for uninstallation?</source>
        <translation>%1 terdeteksi sedang berjalan. Tutup klien untuk pencopotan?</translation>
    </message>
    <message>
        <source>It is detected that %1 has been installed. Do you want to overwrite the current version?</source>
        <translation>%1 sudah terpasang. Timpa versi saat ini?</translation>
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
        <translation>Batal</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Pemberitahuan</translation>
    </message>
</context>
<context>
    <name>SetupPublic</name>
    <message>
        <source>Path is null.</source>
        <translation>Jalur kosong.</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>Jalur terlalu panjang.</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>Nama file berisi simbol tidak sah.</translation>
    </message>
    <message>
        <source>The disk space is less than 100M, please clean the disk.</source>
        <translation>Ruang disk kurang dari 100M, harap bersihkan disk.</translation>
    </message>
    <message>
        <source>Dir has no permission.</source>
        <translation>Folder tidak memiliki izin.</translation>
    </message>
</context>
</TS>
