<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>System Error.</source>
        <translation>系统错误。</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 已在运行</translation>
    </message>
</context>
</TS>
