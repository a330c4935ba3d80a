<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CDevInitUI</name>
    <message>
        <source>Device Initialization</source>
        <translation>设备初始化</translation>
    </message>
    <message>
        <source>NO.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>*The list only shows devices connected in the LAN. You cannot perform the initialization crossing the LAN.</source>
        <translation>*列表只显示局域网内的设备，不支持跨网段初始化。</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Cell Phone No.</source>
        <translation>手机号码</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>邮箱地址</translation>
    </message>
    <message>
        <source>(For password reset)</source>
        <translation>（用于重置密码）</translation>
    </message>
    <message>
        <source>The password should include 8 to 32 characters containing at least 2 types of letters, numbers and common symbols (except for &apos; &quot; : ; &amp;).</source>
        <translation>密码长度为8至32位，须包含字母、数字和常用符号中的至少两种（&apos; &quot; : ; &amp; 除外）。</translation>
    </message>
    <message>
        <source>*Once you have created a new password, please update the password in &quot;Search Setting&quot;.</source>
        <translation>*设置新密码后，请在“搜索设置”中同步更新密码。</translation>
    </message>
    <message>
        <source>Nimbra</source>
        <translation>Nimbra</translation>
    </message>
    <message>
        <source>Auto-check for updates</source>
        <translation>自动检查更新</translation>
    </message>
    <message>
        <source>Select P/N</source>
        <translation>选择制式</translation>
    </message>
    <message>
        <source>PAL</source>
        <translation>PAL</translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <source>Initializing, please wait...</source>
        <translation>正在初始化，请稍候...</translation>
    </message>
    <message>
        <source>Register the device on the Tavrin Cloud or Nimbra, so as to use cloud services such as remote monitoring, device recording, alarm, cloud storage, device management and more.</source>
        <translation>将设备注册到Tavrin云或Nimbra，以使用远程监控、设备录像、报警、云存储、设备管理等云服务。</translation>
    </message>
    <message>
        <source>The system will automatically notify users of update when an update is available, and the system will automatically check for updates once per day.</source>
        <translation>有可用更新时系统将自动通知用户，系统每天自动检查一次更新。</translation>
    </message>
    <message>
        <source>Online Upgrade provides firmware updates by cloud. The service only collects device information such as device name, firmware version, and device serial number in order to notify you that new firmware is available. To notify you of a firmware update is the sole purpose of collecting such device information.</source>
        <translation>在线升级通过云提供固件更新。该服务仅收集设备名称、固件版本和设备序列号等设备信息，用于通知您有新固件可用。收集这些设备信息的唯一目的是通知您固件更新。</translation>
    </message>
    <message>
        <source>The new password should consist of at least 8 characters.</source>
        <translation>新密码至少需要8个字符。</translation>
    </message>
    <message>
        <source>The new password should consist of at least %1 characters.</source>
        <translation>新密码至少需要%1个字符。</translation>
    </message>
    <message>
        <source>Password strength is weak. Please use another one.</source>
        <translation>密码强度弱，请使用其他密码。</translation>
    </message>
    <message>
        <source>Please include at least two types of numbers, letters, and common symbols. No illegal characters are allowed.</source>
        <translation>请至少包含数字、字母和常用符号中的两种，不允许使用非法字符。</translation>
    </message>
    <message>
        <source>Passwords do not match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Phone number must be 11 digits.</source>
        <translation>手机号码必须为11位数字。</translation>
    </message>
    <message>
        <source>Email address can&apos;t be null.</source>
        <translation>邮箱地址不能为空。</translation>
    </message>
    <message>
        <source>Email address format error.</source>
        <translation>邮箱地址格式错误。</translation>
    </message>
    <message>
        <source>Please select at least one device.</source>
        <translation>请至少选择一个设备。</translation>
    </message>
    <message>
        <source>Device has been initialized, but registration on the cloud platform and auto-check failed.</source>
        <translation>设备已初始化，但云平台注册和自动检查设置失败。</translation>
    </message>
</context>
<context>
    <name>CDevManagerUI</name>
    <message>
        <source>Devices in other networks can&apos;t be initialized.</source>
        <translation>其他网段的设备无法初始化。</translation>
    </message>
    <message>
        <source>Please select devices that are of the same type.</source>
        <translation>请选择同一类型的设备。</translation>
    </message>
    <message>
        <source>Please select one device that has not been initialized.</source>
        <translation>请选择一个未初始化的设备。</translation>
    </message>
</context>
</TS>
