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
<context>
    <name>PageInstallStart</name>
    <message>
        <source>install now</source>
        <translation>Şimdi kur</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>Dil seçin:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Gözat</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Klasör Aç</translation>
    </message>
    <message>
        <source>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</source>
        <translation>&lt;br&gt;%1%2 Hizmet Sözleşmesi%3 koşullarını okudum ve kabul ediyorum</translation>
    </message>
    <message>
        <source>Please read and agree to the "%1 Service Agreement"</source>
        <translation>Lütfen "%1 Hizmet Sözleşmesi"ni okuyup kabul edin</translation>
    </message>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Çıkmak kurulumu yarıda keser, çıkılsın mı?</translation>
    </message>
</context>
<context>
    <name>PageInstalling</name>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Çıkmak kurulumu yarıda keser, çıkılsın mı?</translation>
    </message>
    <message>
        <source>installed %1%</source>
        <translation>%1% kuruldu</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>%1 file failed to install and may be occupied by other programs, please close it and try again</source>
        <translation>%1 dosyası kurulamadı, başka bir program kullanıyor olabilir; kapatıp yeniden deneyin</translation>
    </message>
    <message>
        <source>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</source>
        <translation>%1 dosyası kurulamadı; güvenlik yazılımı engellemiş veya başka bir hata oluşmuş olabilir. Engeli kaldırın ya da güvenlik yazılımını geçici olarak kapatıp yeniden deneyin</translation>
    </message>
    <message>
        <source>The installation finished, but these items could not be written: %1</source>
        <translation>Kurulum tamamlandı, ancak şu öğeler yazılamadı: %1</translation>
    </message>
</context>
<context>
    <name>PageInstallEnd</name>
    <message>
        <source>Install Finished</source>
        <translation>Kurulum Tamamlandı</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>%1 çalıştır</translation>
    </message>
    <message>
        <source>Create desktop shortcut</source>
        <translation>Masaüstü kısayolu oluştur</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Bitti</translation>
    </message>
    <message>
        <source>Scan the code to download the Tavrin Provix App</source>
        <translation>Tavrin Provix uygulamasını indirmek için kodu tarayın</translation>
    </message>
</context>
<context>
    <name>PageUnInstallStart</name>
    <message>
        <source>Confirm to uninstall %1</source>
        <translation>%1 kaldırılsın mı</translation>
    </message>
    <message>
        <source>let me think again</source>
        <translation>biraz düşüneyim</translation>
    </message>
    <message>
        <source>Reluctant to uninstall</source>
        <translation>Yine de kaldır</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>%1 kaldırılsın mı?</translation>
    </message>
</context>
<context>
    <name>PageUnInstalling</name>
    <message>
        <source>speed of progress %1%</source>
        <translation>ilerleme %1%</translation>
    </message>
    <message>
        <source>These items could not be removed: %1</source>
        <translation>Şu öğeler kaldırılamadı: %1</translation>
    </message>
</context>
<context>
    <name>PageUnInstallEnd</name>
    <message>
        <source>Uninstalled %1</source>
        <translation>%1 kaldırıldı</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>InstallThread</name>
</context>
</TS>
