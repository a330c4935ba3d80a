<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th">
<context>
    <name>Setup</name>
    <message>
        <source>%1 %2 install</source>
        <translation>ติดตั้ง %1 %2</translation>
    </message>
    <message>
        <source>%1 %2 uninstall</source>
        <translation>ถอนการติดตั้ง %1 %2</translation>
    </message>
    <message>
        <source>There is a %1 installation wizard that has been run.</source>
        <translation>มีตัวช่วยติดตั้ง %1 ที่กำลังทำงานอยู่</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for installation?</source>
        <translation>ตรวจพบว่า %1 กำลังทำงาน ต้องการปิดโปรแกรมเพื่อติดตั้งหรือไม่?</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for uninstallation?</source>
        <translation>ตรวจพบว่า %1 กำลังทำงาน ต้องการปิดโปรแกรมเพื่อถอนการติดตั้งหรือไม่?</translation>
    </message>
    <message>
        <source>It is detected that %1 has been installed. Do you want to overwrite the current version?</source>
        <translation>ตรวจพบว่าติดตั้ง %1 แล้ว ต้องการเขียนทับเวอร์ชันปัจจุบันหรือไม่?</translation>
    </message>
</context>
<context>
    <name>ConfirmDlg</name>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>แจ้งเตือน</translation>
    </message>
</context>
<context>
    <name>SetupPublic</name>
    <message>
        <source>Path is null.</source>
        <translation>ไม่ได้ระบุเส้นทาง</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>เส้นทางยาวเกินไป</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>ชื่อไฟล์มีอักขระที่ไม่อนุญาต</translation>
    </message>
    <message>
        <source>The disk space is less than 100M, please clean the disk.</source>
        <translation>พื้นที่ดิสก์น้อยกว่า 100M โปรดล้างดิสก์</translation>
    </message>
    <message>
        <source>Dir has no permission.</source>
        <translation>ไม่มีสิทธิ์เขียนโฟลเดอร์</translation>
    </message>
</context>
</TS>
