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
<context>
    <name>PageInstallStart</name>
    <message>
        <source>install now</source>
        <translation>Instal sekarang</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>Pilih Bahasa:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Telusuri</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Buka Folder</translation>
    </message>
    <message>
        <source>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</source>
        <translation>Baca dan setujui semua ketentuan dalam&lt;br&gt;%1Perjanjian Layanan %2%3</translation>
    </message>
    <message>
        <source>Please read and agree to the "%1 Service Agreement"</source>
        <translation>Harap baca dan setujui "Perjanjian Layanan %1"</translation>
    </message>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Keluar akan menghentikan instalasi, yakin keluar?</translation>
    </message>
</context>
<context>
    <name>PageInstalling</name>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Keluar akan menghentikan instalasi, yakin keluar?</translation>
    </message>
    <message>
        <source>installed %1%</source>
        <translation>terinstal %1%</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Coba lagi</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Hentikan</translation>
    </message>
    <message>
        <source>%1 file failed to install and may be occupied by other programs, please close it and try again</source>
        <translation>File %1 gagal diinstal dan mungkin sedang dipakai program lain, tutup lalu coba lagi</translation>
    </message>
    <message>
        <source>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</source>
        <translation>Instalasi file %1 gagal, mungkin diblokir perangkat keamanan atau kesalahan lain; batalkan pemblokiran atau keluar sementara dari perangkat keamanan lalu coba lagi</translation>
    </message>
    <message>
        <source>The installation finished, but these items could not be written: %1</source>
        <translation>Instalasi selesai, tetapi item berikut tidak dapat ditulis: %1</translation>
    </message>
</context>
<context>
    <name>PageInstallEnd</name>
    <message>
        <source>Install Finished</source>
        <translation>Instalasi Selesai</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>Jalankan %1</translation>
    </message>
    <message>
        <source>Create desktop shortcut</source>
        <translation>Buat pintasan desktop</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Selesai</translation>
    </message>
    <message>
        <source>Scan the code to download the Tavrin Provix App</source>
        <translation>Pindai kode untuk mengunduh aplikasi Tavrin Provix</translation>
    </message>
</context>
<context>
    <name>PageUnInstallStart</name>
    <message>
        <source>Confirm to uninstall %1</source>
        <translation>Konfirmasi pencopotan %1</translation>
    </message>
    <message>
        <source>let me think again</source>
        <translation>pikir lagi</translation>
    </message>
    <message>
        <source>Reluctant to uninstall</source>
        <translation>Tetap copot</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>Yakin ingin mencopot %1?</translation>
    </message>
</context>
<context>
    <name>PageUnInstalling</name>
    <message>
        <source>speed of progress %1%</source>
        <translation>kemajuan %1%</translation>
    </message>
    <message>
        <source>These items could not be removed: %1</source>
        <translation>Item berikut tidak dapat dihapus: %1</translation>
    </message>
</context>
<context>
    <name>PageUnInstallEnd</name>
    <message>
        <source>Uninstalled %1</source>
        <translation>%1 telah dicopot</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>InstallThread</name>
</context>
</TS>
