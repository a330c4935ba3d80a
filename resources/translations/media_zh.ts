<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CStorageInfo</name>
    <message>
        <source>Manufacturer ID</source>
        <translation>制造商ID</translation>
    </message>
    <message>
        <source>OEM ID</source>
        <translation>OEM ID</translation>
    </message>
    <message>
        <source>Product Date</source>
        <translation>生产日期</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>产品名称</translation>
    </message>
    <message>
        <source>Product Revision</source>
        <translation>产品版本</translation>
    </message>
    <message>
        <source>Product Serial Number</source>
        <translation>产品序列号</translation>
    </message>
    <message>
        <source>Degree of Wear</source>
        <translation>磨损程度</translation>
    </message>
    <message>
        <source>Write All Sect Num</source>
        <translation>写入扇区总数</translation>
    </message>
    <message>
        <source>Original Bad Block</source>
        <translation>原始坏块</translation>
    </message>
    <message>
        <source>Phy Wr GB Num</source>
        <translation>物理写入量(GB)</translation>
    </message>
    <message>
        <source>New Bad Block</source>
        <translation>新增坏块</translation>
    </message>
    <message>
        <source>VDT Num</source>
        <translation>掉电次数</translation>
    </message>
    <message>
        <source>Life Time Total</source>
        <translation>总寿命</translation>
    </message>
    <message>
        <source>Power on Cnt</source>
        <translation>上电次数</translation>
    </message>
    <message>
        <source>Remaining Life Time</source>
        <translation>剩余寿命</translation>
    </message>
    <message>
        <source>CRC Err</source>
        <translation>CRC错误</translation>
    </message>
    <message>
        <source>blocks for replacing</source>
        <translation>可替换块</translation>
    </message>
    <message>
        <source>Year Month of Use</source>
        <translation>使用年月</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Read-Write</source>
        <translation>读写</translation>
    </message>
    <message>
        <source>Read-Only</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>Redundant HDD</source>
        <translation>冗余盘</translation>
    </message>
    <message>
        <source>DrawFrame</source>
        <translation>抽帧</translation>
    </message>
    <message>
        <source>Disk Normal</source>
        <translation>磁盘正常</translation>
    </message>
    <message>
        <source>Disk Error</source>
        <translation>磁盘错误</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Remained Space/All Space</source>
        <translation>剩余空间/总空间</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Memory Info</source>
        <translation>存储信息</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>CID Info</source>
        <translation>CID信息</translation>
    </message>
    <message>
        <source>SMART Info</source>
        <translation>SMART信息</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详细信息</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>文件系统</translation>
    </message>
    <message>
        <source>Smart Version</source>
        <translation>Smart版本</translation>
    </message>
    <message>
        <source>SMART Version</source>
        <translation>SMART版本</translation>
    </message>
    <message>
        <source>HDD</source>
        <translation>硬盘</translation>
    </message>
    <message>
        <source>Storage is abnormal or not installed</source>
        <translation>存储异常或未安装</translation>
    </message>
    <message>
        <source>Not expired</source>
        <translation>未过期</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>Device is setting config, please wait...</source>
        <translation>设备正在配置，请稍候...</translation>
    </message>
    <message>
        <source>Are you sure you want to format?</source>
        <translation>确定要格式化吗？</translation>
    </message>
</context>
<context>
    <name>QRecPlanConfig</name>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>动检</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Smart</source>
        <translation>智能</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>节假日</translation>
    </message>
    <message>
        <source>Record Type</source>
        <translation>录像类型</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>After selecting event recording, the recording starts upon the event alarm trigger, without the need to set a time period.</source>
        <translation>选择事件录像后，录像在事件报警触发时开始，无需设置时间段。</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Section can&apos;t exceed 5!</source>
        <translation>时间段不能超过5个！</translation>
    </message>
</context>
<context>
    <name>QRecPlanControl</name>
    <message>
        <source>Draw time section </source>
        <translation>绘制时间段 </translation>
    </message>
    <message>
        <source>Erase time section </source>
        <translation>擦除时间段 </translation>
    </message>
    <message>
        <source>from %1:%2:%3 to %4:%5:%6.</source>
        <translation>从 %1:%2:%3 到 %4:%5:%6。</translation>
    </message>
</context>
<context>
    <name>QTimeSectionConfig</name>
    <message>
        <source>Regular</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>动检</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>MD&amp;Alarm</source>
        <translation>动检&amp;报警</translation>
    </message>
    <message>
        <source>Smart</source>
        <translation>智能</translation>
    </message>
    <message>
        <source>SUN</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>MON</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>TUE</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>WED</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>THU</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>FRI</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>SAT</source>
        <translation>周六</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>节假日</translation>
    </message>
    <message>
        <source>Time Section</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>Section%1</source>
        <translation>时间段%1</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Begin time can&apos;t exceed end time!</source>
        <translation>开始时间不能大于结束时间！</translation>
    </message>
    <message>
        <source>Section can&apos;t exceed 5!</source>
        <translation>时间段不能超过5个！</translation>
    </message>
</context>
<context>
    <name>CVideoInFocusDlg</name>
    <message>
        <source>Focus Assistant</source>
        <translation>聚焦助手</translation>
    </message>
    <message>
        <source>1. Switch the focal length to the smallest number.</source>
        <translation>1. 将焦距调到最小值。</translation>
    </message>
    <message>
        <source>Before adjusting focus, please manually set up focal length to the minimum value, and make sure there is no moving object in front of the camera.</source>
        <translation>调焦之前，请手动将焦距调到最小值，并确保摄像机前没有移动的物体。</translation>
    </message>
    <message>
        <source>2. Switch the focal length to the biggest number.</source>
        <translation>2. 将焦距调到最大值。</translation>
    </message>
    <message>
        <source>Click the Sample button, and switch focus length to the maximum value manually.</source>
        <translation>点击“采样”按钮，然后手动将焦距调到最大值。</translation>
    </message>
    <message>
        <source>3. Tune the focus length.</source>
        <translation>3. 调节焦距。</translation>
    </message>
    <message>
        <source>Click the Adjust button, and manually adjust camera&apos;s focal length until the instruction line moves into the best area.</source>
        <translation>点击“调节”按钮，然后手动调节摄像机焦距，直到指示线进入最佳区域。</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>采样</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>调节</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>PTZOperateWidget</name>
    <message>
        <source>Step</source>
        <translation>步长</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>变倍</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>聚焦</translation>
    </message>
    <message>
        <source>Iris</source>
        <translation>光圈</translation>
    </message>
</context>
</TS>
