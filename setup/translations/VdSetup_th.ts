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
<context>
    <name>PageInstallStart</name>
    <message>
        <source>install now</source>
        <translation>ติดตั้งทันที</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>เลือกภาษา:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>เรียกดู</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>เปิดโฟลเดอร์</translation>
    </message>
    <message>
        <source>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</source>
        <translation>อ่านและยอมรับข้อกำหนดทั้งหมดใน&lt;br&gt;%1ข้อตกลงการใช้บริการ %2%3</translation>
    </message>
    <message>
        <source>Please read and agree to the "%1 Service Agreement"</source>
        <translation>โปรดอ่านและยอมรับ "ข้อตกลงการใช้บริการ %1"</translation>
    </message>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>การออกจะขัดจังหวะการติดตั้ง ยืนยันการออกหรือไม่?</translation>
    </message>
</context>
<context>
    <name>PageInstalling</name>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>การออกจะขัดจังหวะการติดตั้ง ยืนยันการออกหรือไม่?</translation>
    </message>
    <message>
        <source>installed %1%</source>
        <translation>ติดตั้งแล้ว %1%</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>ลองอีกครั้ง</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>หยุด</translation>
    </message>
    <message>
        <source>%1 file failed to install and may be occupied by other programs, please close it and try again</source>
        <translation>ติดตั้งไฟล์ %1 ไม่สำเร็จ อาจถูกโปรแกรมอื่นใช้งานอยู่ โปรดปิดแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</source>
        <translation>ติดตั้งไฟล์ %1 ไม่สำเร็จ อาจถูกซอฟต์แวร์ความปลอดภัยบล็อกหรือเกิดข้อผิดพลาดอื่น โปรดยกเลิกการบล็อกหรือปิดซอฟต์แวร์ความปลอดภัยชั่วคราวแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The installation finished, but these items could not be written: %1</source>
        <translation>การติดตั้งเสร็จสิ้น แต่ไม่สามารถเขียนรายการต่อไปนี้: %1</translation>
    </message>
</context>
<context>
    <name>PageInstallEnd</name>
    <message>
        <source>Install Finished</source>
        <translation>ติดตั้งเสร็จสิ้น</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>เรียกใช้ %1</translation>
    </message>
    <message>
        <source>Create desktop shortcut</source>
        <translation>สร้างทางลัดบนเดสก์ท็อป</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>เสร็จสิ้น</translation>
    </message>
    <message>
        <source>Scan the code to download the Tavrin Provix App</source>
        <translation>สแกนรหัสเพื่อดาวน์โหลดแอป Tavrin Provix</translation>
    </message>
</context>
<context>
    <name>PageUnInstallStart</name>
    <message>
        <source>Confirm to uninstall %1</source>
        <translation>ยืนยันการถอนการติดตั้ง %1</translation>
    </message>
    <message>
        <source>let me think again</source>
        <translation>ขอคิดดูก่อน</translation>
    </message>
    <message>
        <source>Reluctant to uninstall</source>
        <translation>ถอนการติดตั้ง</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>แน่ใจหรือไม่ว่าต้องการถอนการติดตั้ง %1?</translation>
    </message>
</context>
<context>
    <name>PageUnInstalling</name>
    <message>
        <source>speed of progress %1%</source>
        <translation>ความคืบหน้า %1%</translation>
    </message>
    <message>
        <source>These items could not be removed: %1</source>
        <translation>ไม่สามารถลบรายการต่อไปนี้: %1</translation>
    </message>
</context>
<context>
    <name>PageUnInstallEnd</name>
    <message>
        <source>Uninstalled %1</source>
        <translation>ถอนการติดตั้ง %1 แล้ว</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
</context>
<context>
    <name>InstallThread</name>
</context>
</TS>
