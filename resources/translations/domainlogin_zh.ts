<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CDominLoginDlg</name>
    <message>
        <source>Domain Login</source>
        <translation>域登录</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>User information is empty.</source>
        <translation>用户信息为空。</translation>
    </message>
    <message>
        <source>Login timeout</source>
        <translation>登录超时</translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation>登录失败</translation>
    </message>
</context>
</TS>
