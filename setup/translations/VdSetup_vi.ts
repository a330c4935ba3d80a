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
<context>
    <name>PageInstallStart</name>
    <message>
        <source>install now</source>
        <translation>Cài đặt ngay</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>Chọn ngôn ngữ:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Duyệt</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Mở thư mục</translation>
    </message>
    <message>
        <source>Read and agree to all the terms in the&lt;br&gt;%1%2 Service Agreement%3</source>
        <translation>Đọc và đồng ý với mọi điều khoản trong&lt;br&gt;%1Thỏa thuận dịch vụ %2%3</translation>
    </message>
    <message>
        <source>Please read and agree to the "%1 Service Agreement"</source>
        <translation>Vui lòng đọc và đồng ý với "Thỏa thuận dịch vụ %1"</translation>
    </message>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Thoát sẽ làm gián đoạn cài đặt, xác nhận thoát?</translation>
    </message>
</context>
<context>
    <name>PageInstalling</name>
    <message>
        <source>Exit will interrupt the installation process, confirm to exit?</source>
        <translation>Thoát sẽ làm gián đoạn cài đặt, xác nhận thoát?</translation>
    </message>
    <message>
        <source>installed %1%</source>
        <translation>đã cài %1%</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Thử lại</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Dừng</translation>
    </message>
    <message>
        <source>%1 file failed to install and may be occupied by other programs, please close it and try again</source>
        <translation>Cài đặt tệp %1 thất bại, có thể đang bị chương trình khác sử dụng, vui lòng đóng và thử lại</translation>
    </message>
    <message>
        <source>%1 file installation failed, it may be blocked by security guards and other software errors, please cancel the interception or temporarily exit the security guards and try again</source>
        <translation>Cài đặt tệp %1 thất bại, có thể bị phần mềm bảo mật chặn hoặc lỗi khác; vui lòng bỏ chặn hoặc tạm thoát phần mềm bảo mật rồi thử lại</translation>
    </message>
    <message>
        <source>The installation finished, but these items could not be written: %1</source>
        <translation>Cài đặt đã xong, nhưng không ghi được các mục sau: %1</translation>
    </message>
</context>
<context>
    <name>PageInstallEnd</name>
    <message>
        <source>Install Finished</source>
        <translation>Cài đặt hoàn tất</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>Chạy %1</translation>
    </message>
    <message>
        <source>Create desktop shortcut</source>
        <translation>Tạo lối tắt trên màn hình</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Hoàn tất</translation>
    </message>
    <message>
        <source>Scan the code to download the Tavrin Provix App</source>
        <translation>Quét mã để tải ứng dụng Tavrin Provix</translation>
    </message>
</context>
<context>
    <name>PageUnInstallStart</name>
    <message>
        <source>Confirm to uninstall %1</source>
        <translation>Xác nhận gỡ cài đặt %1</translation>
    </message>
    <message>
        <source>let me think again</source>
        <translation>để tôi nghĩ lại</translation>
    </message>
    <message>
        <source>Reluctant to uninstall</source>
        <translation>Vẫn gỡ cài đặt</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>Bạn có chắc muốn gỡ cài đặt %1?</translation>
    </message>
</context>
<context>
    <name>PageUnInstalling</name>
    <message>
        <source>speed of progress %1%</source>
        <translation>tiến độ %1%</translation>
    </message>
    <message>
        <source>These items could not be removed: %1</source>
        <translation>Không xóa được các mục sau: %1</translation>
    </message>
</context>
<context>
    <name>PageUnInstallEnd</name>
    <message>
        <source>Uninstalled %1</source>
        <translation>Đã gỡ cài đặt %1</translation>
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
