<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>Setup</name>
    <message>
        <source>%1 %2 install</source>
        <translation>%1 %2 kurulumu</translation>
    </message>
    <message>
        <source>%1 %2 uninstall</source>
        <translation>%1 %2 kaldırma</translation>
    </message>
    <message>
        <source>There is a %1 installation wizard that has been run.</source>
        <translation>Çalışan bir %1 kurulum sihirbazı var.</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for installation?</source>
        <translation>%1 çalışıyor. Kurulum için istemci kapatılsın mı?</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for uninstallation?</source>
        <translation>%1 çalışıyor. Kaldırma için istemci kapatılsın mı?</translation>
    </message>
    <message>
        <source>It is detected that %1 has been installed. Do you want to overwrite the current version?</source>
        <translation>%1 zaten kurulu. Mevcut sürümün üzerine yazılsın mı?</translation>
    </message>
</context>
<context>
    <name>ConfirmDlg</name>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Uyarı</translation>
    </message>
</context>
<context>
    <name>SetupPublic</name>
    <message>
        <source>Path is null.</source>
        <translation>Yol boş.</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>Yol çok uzun.</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>Dosya adı geçersiz karakterler içeriyor.</translation>
    </message>
    <message>
        <source>The disk space is less than 100M, please clean the disk.</source>
        <translation>Disk alanı 100M'den az, lütfen diski temizleyin.</translation>
    </message>
    <message>
        <source>Dir has no permission.</source>
        <translation>Klasöre yazma izni yok.</translation>
    </message>
</context>
</TS>
