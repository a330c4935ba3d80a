<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>Setup</name>
    <message>
        <source>%1 %2 install</source>
        <translation>Cài đặt %1 %2</translation>
    </message>
    <message>
        <source>%1 %2 uninstall</source>
        <translation>Gỡ cài đặt %1 %2</translation>
    </message>
    <message>
        <source>There is a %1 installation wizard that has been run.</source>
        <translation>Đã có một trình hướng dẫn cài đặt %1 đang chạy.</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for installation?</source>
        <translation>Phát hiện %1 đang chạy. Bạn có muốn đóng ứng dụng để cài đặt?</translation>
    </message>
    <message>
        <source>It is detected that %1 is running. Do you want to close the client for uninstallation?</source>
        <translation>Phát hiện %1 đang chạy. Bạn có muốn đóng ứng dụng để gỡ cài đặt?</translation>
    </message>
    <message>
        <source>It is detected that %1 has been installed. Do you want to overwrite the current version?</source>
        <translation>Phát hiện %1 đã được cài đặt. Bạn có muốn ghi đè phiên bản hiện tại?</translation>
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
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Thông báo</translation>
    </message>
</context>
<context>
    <name>SetupPublic</name>
    <message>
        <source>Path is null.</source>
        <translation>Đường dẫn trống.</translation>
    </message>
    <message>
        <source>Path length is too long.</source>
        <translation>Đường dẫn quá dài.</translation>
    </message>
    <message>
        <source>File Name contains illegal symbols.</source>
        <translation>Tên tệp chứa ký tự không hợp lệ.</translation>
    </message>
    <message>
        <source>The disk space is less than 100M, please clean the disk.</source>
        <translation>Dung lượng đĩa còn dưới 100M, vui lòng dọn dẹp đĩa.</translation>
    </message>
    <message>
        <source>Dir has no permission.</source>
        <translation>Thư mục không có quyền ghi.</translation>
    </message>
</context>
</TS>
