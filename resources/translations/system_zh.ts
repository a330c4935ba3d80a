<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CSystemConfigUI</name>
    <message>
        <source>Local</source>
        <translation>本地</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>校时</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>You have selected %1 device(s).</source>
        <translation>您已选择 %1 台设备。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Local Setting</source>
        <translation>本地设置</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Camera Time Sync</source>
        <translation>摄像机时间同步</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Camera Time Sync Period</source>
        <translation>摄像机时间同步周期</translation>
    </message>
    <message>
        <source>Hour (1-168)</source>
        <translation>小时 (1-168)</translation>
    </message>
    <message>
        <source>Video Standard</source>
        <translation>视频制式</translation>
    </message>
    <message>
        <source>Sync Time</source>
        <translation>同步时间</translation>
    </message>
    <message>
        <source>PC Time</source>
        <translation>电脑时间</translation>
    </message>
    <message>
        <source>Sync PC</source>
        <translation>同步电脑</translation>
    </message>
    <message>
        <source>Manual Sync</source>
        <translation>手动同步</translation>
    </message>
    <message>
        <source>DST</source>
        <translation>夏令时</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>日期格式</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>时间格式</translation>
    </message>
    <message>
        <source>12 Hour Standard</source>
        <translation>12小时制</translation>
    </message>
    <message>
        <source>24 Hour Standard</source>
        <translation>24小时制</translation>
    </message>
    <message>
        <source>DST Enable</source>
        <translation>启用夏令时</translation>
    </message>
    <message>
        <source>DST Type</source>
        <translation>夏令时类型</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>周</translation>
    </message>
    <message>
        <source>Jan</source>
        <translation>1月</translation>
    </message>
    <message>
        <source>Feb</source>
        <translation>2月</translation>
    </message>
    <message>
        <source>Mar</source>
        <translation>3月</translation>
    </message>
    <message>
        <source>Apr</source>
        <translation>4月</translation>
    </message>
    <message>
        <source>May</source>
        <translation>5月</translation>
    </message>
    <message>
        <source>Jun</source>
        <translation>6月</translation>
    </message>
    <message>
        <source>Jul</source>
        <translation>7月</translation>
    </message>
    <message>
        <source>Aug</source>
        <translation>8月</translation>
    </message>
    <message>
        <source>Sep</source>
        <translation>9月</translation>
    </message>
    <message>
        <source>Oct</source>
        <translation>10月</translation>
    </message>
    <message>
        <source>Nov</source>
        <translation>11月</translation>
    </message>
    <message>
        <source>Dec</source>
        <translation>12月</translation>
    </message>
    <message>
        <source>1st</source>
        <translation>第1周</translation>
    </message>
    <message>
        <source>2nd</source>
        <translation>第2周</translation>
    </message>
    <message>
        <source>3rd</source>
        <translation>第3周</translation>
    </message>
    <message>
        <source>4th</source>
        <translation>第4周</translation>
    </message>
    <message>
        <source>Last Week</source>
        <translation>最后一周</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation>时区</translation>
    </message>
    <message>
        <source>Synchronize with NTP</source>
        <translation>与NTP同步</translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation>NTP服务器</translation>
    </message>
    <message>
        <source>NTP Port</source>
        <translation>NTP端口</translation>
    </message>
    <message>
        <source>(0~65535)</source>
        <translation>(0~65535)</translation>
    </message>
    <message>
        <source>Update period</source>
        <translation>更新周期</translation>
    </message>
    <message>
        <source>Mintues(0~65535)</source>
        <translation>分钟(0~65535)</translation>
    </message>
    <message>
        <source>Auto Reboot</source>
        <translation>自动重启</translation>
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
        <source>Everyday</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Manual Reboot</source>
        <translation>手动重启</translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Config Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>旧密码</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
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
        <source>*Once you have created a new password, please update the password in &quot;Search Setting&quot;.</source>
        <translation>*创建新密码后，请在“搜索设置”中更新密码。</translation>
    </message>
    <message>
        <source>Batch Form Operation</source>
        <translation>批量表格操作</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>模板</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>GB28181 Configure</source>
        <translation>GB28181配置</translation>
    </message>
    <message>
        <source>GB28181 Path</source>
        <translation>GB28181路径</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Download Template</source>
        <translation>下载模板</translation>
    </message>
    <message>
        <source>Sync to remote device</source>
        <translation>同步到远程设备</translation>
    </message>
    <message>
        <source>(Including Language, Video Standard, Time zone)</source>
        <translation>(包括语言、视频制式、时区)</translation>
    </message>
    <message>
        <source>Setting up. Please wait...</source>
        <translation>正在设置，请稍候...</translation>
    </message>
    <message>
        <source>Not Support Yet.</source>
        <translation>暂不支持。</translation>
    </message>
    <message>
        <source>Searching, please wait...</source>
        <translation>正在搜索，请稍候...</translation>
    </message>
    <message>
        <source>(UTC-12:00) International Date Line West</source>
        <translation>(UTC-12:00) 国际日期变更线西</translation>
    </message>
    <message>
        <source>(UTC-11:00) Coordinated Universal Time-11</source>
        <translation>(UTC-11:00) 协调世界时-11</translation>
    </message>
    <message>
        <source>(UTC-10:00) Aleutian Islands</source>
        <translation>(UTC-10:00) 阿留申群岛</translation>
    </message>
    <message>
        <source>(UTC-10:00) Hawaii</source>
        <translation>(UTC-10:00) 夏威夷</translation>
    </message>
    <message>
        <source>(UTC-09:30) Marquesas Islands</source>
        <translation>(UTC-09:30) 马克萨斯群岛</translation>
    </message>
    <message>
        <source>(UTC-09:00) Alaska</source>
        <translation>(UTC-09:00) 阿拉斯加</translation>
    </message>
    <message>
        <source>(UTC-09:00) Coordinated Universal Time-09</source>
        <translation>(UTC-09:00) 协调世界时-09</translation>
    </message>
    <message>
        <source>(UTC-08:00) Baja California</source>
        <translation>(UTC-08:00) 下加利福尼亚州</translation>
    </message>
    <message>
        <source>(UTC-08:00) Coordinated Universal Time-08</source>
        <translation>(UTC-08:00) 协调世界时-08</translation>
    </message>
    <message>
        <source>(UTC-08:00) Pacific Time (US &amp; Canada)</source>
        <translation>(UTC-08:00) 太平洋时间(美国和加拿大)</translation>
    </message>
    <message>
        <source>(UTC-07:00) Arizona</source>
        <translation>(UTC-07:00) 亚利桑那</translation>
    </message>
    <message>
        <source>(UTC-07:00) Chihuahua, La Paz, Mazatlan</source>
        <translation>(UTC-07:00) 奇瓦瓦，拉巴斯，马萨特兰</translation>
    </message>
    <message>
        <source>(UTC-07:00) Mountain Time (US &amp; Canada)</source>
        <translation>(UTC-07:00) 山地时间(美国和加拿大)</translation>
    </message>
    <message>
        <source>(UTC-06:00) Central America</source>
        <translation>(UTC-06:00) 中美洲</translation>
    </message>
    <message>
        <source>(UTC-06:00) Central Time (US &amp; Canada)</source>
        <translation>(UTC-06:00) 中部时间(美国和加拿大)</translation>
    </message>
    <message>
        <source>(UTC-06:00) Easter Island</source>
        <translation>(UTC-06:00) 复活节岛</translation>
    </message>
    <message>
        <source>(UTC-06:00) Guadalajara, Mexico City, Monterrey</source>
        <translation>(UTC-06:00) 瓜达拉哈拉，墨西哥城，蒙特雷</translation>
    </message>
    <message>
        <source>(UTC-06:00) Saskatchewan</source>
        <translation>(UTC-06:00) 萨斯喀彻温</translation>
    </message>
    <message>
        <source>(UTC-05:00) Bogota, Lima, Quito, Rio Branco</source>
        <translation>(UTC-05:00) 波哥大，利马，基多，里奥布朗库</translation>
    </message>
    <message>
        <source>(UTC-05:00) Chetumal</source>
        <translation>(UTC-05:00) 切图马尔</translation>
    </message>
    <message>
        <source>(UTC-05:00) Eastern Time (US &amp; Canada)</source>
        <translation>(UTC-05:00) 东部时间(美国和加拿大)</translation>
    </message>
    <message>
        <source>(UTC-05:00) Haiti</source>
        <translation>(UTC-05:00) 海地</translation>
    </message>
    <message>
        <source>(UTC-05:00) Havana</source>
        <translation>(UTC-05:00) 哈瓦那</translation>
    </message>
    <message>
        <source>(UTC-05:00) Indiana (East)</source>
        <translation>(UTC-05:00) 印第安纳州(东部)</translation>
    </message>
    <message>
        <source>(UTC-04:00) Asuncion</source>
        <translation>(UTC-04:00) 亚松森</translation>
    </message>
    <message>
        <source>(UTC-04:00) Atlantic Time (Canada)</source>
        <translation>(UTC-04:00) 大西洋时间(加拿大)</translation>
    </message>
    <message>
        <source>(UTC-04:00) Caracas</source>
        <translation>(UTC-04:00) 加拉加斯</translation>
    </message>
    <message>
        <source>(UTC-04:00) Cuiaba</source>
        <translation>(UTC-04:00) 库亚巴</translation>
    </message>
    <message>
        <source>(UTC-04:00) Georgetown, La Paz, Manaus, San Juan</source>
        <translation>(UTC-04:00) 乔治敦，拉巴斯，马瑙斯，圣胡安</translation>
    </message>
    <message>
        <source>(UTC-04:00) Santiago</source>
        <translation>(UTC-04:00) 圣地亚哥</translation>
    </message>
    <message>
        <source>(UTC-04:00) Turks and Caicos</source>
        <translation>(UTC-04:00) 特克斯和凯科斯群岛</translation>
    </message>
    <message>
        <source>(UTC-03:30) Newfoundland</source>
        <translation>(UTC-03:30) 纽芬兰</translation>
    </message>
    <message>
        <source>(UTC-03:00) Araguaina</source>
        <translation>(UTC-03:00) 阿拉瓜伊纳</translation>
    </message>
    <message>
        <source>(UTC-03:00) Brasilia</source>
        <translation>(UTC-03:00) 巴西利亚</translation>
    </message>
    <message>
        <source>(UTC-03:00) Cayenne, Fortaleza</source>
        <translation>(UTC-03:00) 卡宴，福塔雷萨</translation>
    </message>
    <message>
        <source>(UTC-03:00) City of Buenos Aires</source>
        <translation>(UTC-03:00) 布宜诺斯艾利斯</translation>
    </message>
    <message>
        <source>(UTC-03:00) Greenland</source>
        <translation>(UTC-03:00) 格陵兰</translation>
    </message>
    <message>
        <source>(UTC-03:00) Montevideo</source>
        <translation>(UTC-03:00) 蒙得维的亚</translation>
    </message>
    <message>
        <source>(UTC-03:00) Saint Pierre and Miquelon</source>
        <translation>(UTC-03:00) 圣皮埃尔和密克隆群岛</translation>
    </message>
    <message>
        <source>(UTC-03:00) Salvador</source>
        <translation>(UTC-03:00) 萨尔瓦多</translation>
    </message>
    <message>
        <source>(UTC-02:00) Coordinated Universal Time-02</source>
        <translation>(UTC-02:00) 协调世界时-02</translation>
    </message>
    <message>
        <source>(UTC-01:00) Azores</source>
        <translation>(UTC-01:00) 亚速尔群岛</translation>
    </message>
    <message>
        <source>(UTC-01:00) Cabo Verde Is.</source>
        <translation>(UTC-01:00) 佛得角群岛</translation>
    </message>
    <message>
        <source>(UTC) Coordinated Universal Time</source>
        <translation>(UTC) 协调世界时</translation>
    </message>
    <message>
        <source>(UTC+00:00) Casablanca</source>
        <translation>(UTC+00:00) 卡萨布兰卡</translation>
    </message>
    <message>
        <source>(UTC+00:00) Dublin, Edinburgh, Lisbon, London</source>
        <translation>(UTC+00:00) 都柏林，爱丁堡，里斯本，伦敦</translation>
    </message>
    <message>
        <source>(UTC+00:00) Monrovia, Reykjavik</source>
        <translation>(UTC+00:00) 蒙罗维亚，雷克雅未克</translation>
    </message>
    <message>
        <source>(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna</source>
        <translation>(UTC+01:00) 阿姆斯特丹，柏林，伯尔尼，罗马，斯德哥尔摩，维也纳</translation>
    </message>
    <message>
        <source>(UTC+01:00) Belgrade, Bratislava, Budapest, Ljubljana, Prague</source>
        <translation>(UTC+01:00) 贝尔格莱德，布拉迪斯拉发，布达佩斯，卢布尔雅那，布拉格</translation>
    </message>
    <message>
        <source>(UTC+01:00) Brussels, Copenhagen, Madrid, Paris</source>
        <translation>(UTC+01:00) 布鲁塞尔，哥本哈根，马德里，巴黎</translation>
    </message>
    <message>
        <source>(UTC+01:00) Sarajevo, Skopje, Warsaw, Zagreb</source>
        <translation>(UTC+01:00) 萨拉热窝，斯科普里，华沙，萨格勒布</translation>
    </message>
    <message>
        <source>(UTC+01:00) West Central Africa</source>
        <translation>(UTC+01:00) 中非西部</translation>
    </message>
    <message>
        <source>(UTC+01:00) Windhoek</source>
        <translation>(UTC+01:00) 温得和克</translation>
    </message>
    <message>
        <source>(UTC+02:00) Amman</source>
        <translation>(UTC+02:00) 安曼</translation>
    </message>
    <message>
        <source>(UTC+02:00) Athens, Bucharest</source>
        <translation>(UTC+02:00) 雅典，布加勒斯特</translation>
    </message>
    <message>
        <source>(UTC+02:00) Beirut</source>
        <translation>(UTC+02:00) 贝鲁特</translation>
    </message>
    <message>
        <source>(UTC+02:00) Cairo</source>
        <translation>(UTC+02:00) 开罗</translation>
    </message>
    <message>
        <source>(UTC+02:00) Chisinau</source>
        <translation>(UTC+02:00) 基希讷乌</translation>
    </message>
    <message>
        <source>(UTC+02:00) Damascus</source>
        <translation>(UTC+02:00) 大马士革</translation>
    </message>
    <message>
        <source>(UTC+02:00) Gaza, Hebron</source>
        <translation>(UTC+02:00) 加沙，希伯伦</translation>
    </message>
    <message>
        <source>(UTC+02:00) Harare, Pretoria</source>
        <translation>(UTC+02:00) 哈拉雷，比勒陀利亚</translation>
    </message>
    <message>
        <source>(UTC+02:00) Helsinki, Kyiv, Riga, Sofia, Tallinn, Vilnius</source>
        <translation>(UTC+02:00) 赫尔辛基，基辅，里加，索非亚，塔林，维尔纽斯</translation>
    </message>
    <message>
        <source>(UTC+02:00) Jerusalem</source>
        <translation>(UTC+02:00) 耶路撒冷</translation>
    </message>
    <message>
        <source>(UTC+02:00) Kaliningrad</source>
        <translation>(UTC+02:00) 加里宁格勒</translation>
    </message>
    <message>
        <source>(UTC+02:00) Tripoli</source>
        <translation>(UTC+02:00) 的黎波里</translation>
    </message>
    <message>
        <source>(UTC+02:00) E. Europe</source>
        <translation>(UTC+02:00) 东欧</translation>
    </message>
    <message>
        <source>(UTC+03:00) Baghdad</source>
        <translation>(UTC+03:00) 巴格达</translation>
    </message>
    <message>
        <source>(UTC+03:00) Istanbul</source>
        <translation>(UTC+03:00) 伊斯坦布尔</translation>
    </message>
    <message>
        <source>(UTC+03:00) Kuwait, Riyadh</source>
        <translation>(UTC+03:00) 科威特，利雅得</translation>
    </message>
    <message>
        <source>(UTC+03:00) Minsk</source>
        <translation>(UTC+03:00) 明斯克</translation>
    </message>
    <message>
        <source>(UTC+03:00) Moscow, St. Petersburg, Volgograd</source>
        <translation>(UTC+03:00) 莫斯科，圣彼得堡，伏尔加格勒</translation>
    </message>
    <message>
        <source>(UTC+03:00) Nairobi</source>
        <translation>(UTC+03:00) 内罗毕</translation>
    </message>
    <message>
        <source>(UTC+03:30) Tehran</source>
        <translation>(UTC+03:30) 德黑兰</translation>
    </message>
    <message>
        <source>(UTC+04:00) Abu Dhabi, Muscat</source>
        <translation>(UTC+04:00) 阿布扎比，马斯喀特</translation>
    </message>
    <message>
        <source>(UTC+04:00) Astrakhan, Ulyanovsk</source>
        <translation>(UTC+04:00) 阿斯特拉罕，乌里扬诺夫斯克</translation>
    </message>
    <message>
        <source>(UTC+04:00) Baku</source>
        <translation>(UTC+04:00) 巴库</translation>
    </message>
    <message>
        <source>(UTC+04:00) Izhevsk, Samara</source>
        <translation>(UTC+04:00) 伊热夫斯克，萨马拉</translation>
    </message>
    <message>
        <source>(UTC+04:00) Port Louis</source>
        <translation>(UTC+04:00) 路易港</translation>
    </message>
    <message>
        <source>(UTC+04:00) Saratov</source>
        <translation>(UTC+04:00) 萨拉托夫</translation>
    </message>
    <message>
        <source>(UTC+04:00) Tbilisi</source>
        <translation>(UTC+04:00) 第比利斯</translation>
    </message>
    <message>
        <source>(UTC+04:00) Yerevan</source>
        <translation>(UTC+04:00) 埃里温</translation>
    </message>
    <message>
        <source>(UTC+04:30) Kabul</source>
        <translation>(UTC+04:30) 喀布尔</translation>
    </message>
    <message>
        <source>(UTC+05:00) Ashgabat, Tashkent</source>
        <translation>(UTC+05:00) 阿什哈巴德，塔什干</translation>
    </message>
    <message>
        <source>(UTC+05:00) Ekaterinburg</source>
        <translation>(UTC+05:00) 叶卡捷琳堡</translation>
    </message>
    <message>
        <source>(UTC+05:00) Islamabad, Karachi</source>
        <translation>(UTC+05:00) 伊斯兰堡，卡拉奇</translation>
    </message>
    <message>
        <source>(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi</source>
        <translation>(UTC+05:30) 钦奈，加尔各答，孟买，新德里</translation>
    </message>
    <message>
        <source>(UTC+05:30) Sri Jayawardenepura</source>
        <translation>(UTC+05:30) 斯里加亚渥登普拉</translation>
    </message>
    <message>
        <source>(UTC+05:45) Kathmandu</source>
        <translation>(UTC+05:45) 加德满都</translation>
    </message>
    <message>
        <source>(UTC+06:00) Astana</source>
        <translation>(UTC+06:00) 阿斯塔纳</translation>
    </message>
    <message>
        <source>(UTC+06:00) Dhaka</source>
        <translation>(UTC+06:00) 达卡</translation>
    </message>
    <message>
        <source>(UTC+06:00) Omsk</source>
        <translation>(UTC+06:00) 鄂木斯克</translation>
    </message>
    <message>
        <source>(UTC+06:30) Yangon (Rangoon)</source>
        <translation>(UTC+06:30) 仰光</translation>
    </message>
    <message>
        <source>(UTC+07:00) Bangkok, Hanoi, Jakarta</source>
        <translation>(UTC+07:00) 曼谷，河内，雅加达</translation>
    </message>
    <message>
        <source>(UTC+07:00) Barnaul, Gorno-Altaysk</source>
        <translation>(UTC+07:00) 巴尔瑙尔，戈尔诺-阿尔泰斯克</translation>
    </message>
    <message>
        <source>(UTC+07:00) Hovd</source>
        <translation>(UTC+07:00) 科布多</translation>
    </message>
    <message>
        <source>(UTC+07:00) Krasnoyarsk</source>
        <translation>(UTC+07:00) 克拉斯诺亚尔斯克</translation>
    </message>
    <message>
        <source>(UTC+07:00) Novosibirsk</source>
        <translation>(UTC+07:00) 新西伯利亚</translation>
    </message>
    <message>
        <source>(UTC+07:00) Tomsk</source>
        <translation>(UTC+07:00) 托木斯克</translation>
    </message>
    <message>
        <source>(UTC+08:00) Beijing, Chongqing, Hong Kong, Urumqi</source>
        <translation>(UTC+08:00) 北京，重庆，香港，乌鲁木齐</translation>
    </message>
    <message>
        <source>(UTC+08:00) Irkutsk</source>
        <translation>(UTC+08:00) 伊尔库茨克</translation>
    </message>
    <message>
        <source>(UTC+08:00) Kuala Lumpur, Singapore</source>
        <translation>(UTC+08:00) 吉隆坡，新加坡</translation>
    </message>
    <message>
        <source>(UTC+08:00) Perth</source>
        <translation>(UTC+08:00) 珀斯</translation>
    </message>
    <message>
        <source>(UTC+08:00) Taipei</source>
        <translation>(UTC+08:00) 台北</translation>
    </message>
    <message>
        <source>(UTC+08:00) Ulaanbaatar</source>
        <translation>(UTC+08:00) 乌兰巴托</translation>
    </message>
    <message>
        <source>(UTC+08:30) Pyongyang</source>
        <translation>(UTC+08:30) 平壤</translation>
    </message>
    <message>
        <source>(UTC+08:45) Eucla</source>
        <translation>(UTC+08:45) 尤克拉</translation>
    </message>
    <message>
        <source>(UTC+09:00) Chita</source>
        <translation>(UTC+09:00) 赤塔</translation>
    </message>
    <message>
        <source>(UTC+09:00) Osaka, Sapporo, Tokyo</source>
        <translation>(UTC+09:00) 大阪，札幌，东京</translation>
    </message>
    <message>
        <source>(UTC+09:00) Seoul</source>
        <translation>(UTC+09:00) 首尔</translation>
    </message>
    <message>
        <source>(UTC+09:00) Yakutsk</source>
        <translation>(UTC+09:00) 雅库茨克</translation>
    </message>
    <message>
        <source>(UTC+09:30) Adelaide</source>
        <translation>(UTC+09:30) 阿德莱德</translation>
    </message>
    <message>
        <source>(UTC+09:30) Darwin</source>
        <translation>(UTC+09:30) 达尔文</translation>
    </message>
    <message>
        <source>(UTC+10:00) Brisbane</source>
        <translation>(UTC+10:00) 布里斯班</translation>
    </message>
    <message>
        <source>(UTC+10:00) Canberra, Melbourne, Sydney</source>
        <translation>(UTC+10:00) 堪培拉，墨尔本，悉尼</translation>
    </message>
    <message>
        <source>(UTC+10:00) Guam, Port Moresby</source>
        <translation>(UTC+10:00) 关岛，莫尔兹比港</translation>
    </message>
    <message>
        <source>(UTC+10:00) Hobart</source>
        <translation>(UTC+10:00) 霍巴特</translation>
    </message>
    <message>
        <source>(UTC+10:00) Vladivostok</source>
        <translation>(UTC+10:00) 符拉迪沃斯托克</translation>
    </message>
    <message>
        <source>(UTC+10:30) Lord Howe Island</source>
        <translation>(UTC+10:30) 豪勋爵岛</translation>
    </message>
    <message>
        <source>(UTC+11:00) Bougainville Island</source>
        <translation>(UTC+11:00) 布干维尔岛</translation>
    </message>
    <message>
        <source>(UTC+11:00) Chokurdakh</source>
        <translation>(UTC+11:00) 乔库尔达赫</translation>
    </message>
    <message>
        <source>(UTC+11:00) Magadan</source>
        <translation>(UTC+11:00) 马加丹</translation>
    </message>
    <message>
        <source>(UTC+11:00) Norfolk Island</source>
        <translation>(UTC+11:00) 诺福克岛</translation>
    </message>
    <message>
        <source>(UTC+11:00) Sakhalin</source>
        <translation>(UTC+11:00) 萨哈林</translation>
    </message>
    <message>
        <source>(UTC+11:00) Solomon Is., New Caledonia</source>
        <translation>(UTC+11:00) 所罗门群岛，新喀里多尼亚</translation>
    </message>
    <message>
        <source>(UTC+12:00) Anadyr, Petropavlovsk-Kamchatsky</source>
        <translation>(UTC+12:00) 阿纳德尔，堪察加彼得罗巴甫洛夫斯克</translation>
    </message>
    <message>
        <source>(UTC+12:00) Auckland, Wellington</source>
        <translation>(UTC+12:00) 奥克兰，惠灵顿</translation>
    </message>
    <message>
        <source>(UTC+12:00) Coordinated Universal Time+12</source>
        <translation>(UTC+12:00) 协调世界时+12</translation>
    </message>
    <message>
        <source>(UTC+12:00) Fiji</source>
        <translation>(UTC+12:00) 斐济</translation>
    </message>
    <message>
        <source>(UTC+12:45) Chatham Islands</source>
        <translation>(UTC+12:45) 查塔姆群岛</translation>
    </message>
    <message>
        <source>(UTC+13:00) Coordinated Universal Time+13</source>
        <translation>(UTC+13:00) 协调世界时+13</translation>
    </message>
    <message>
        <source>(UTC+13:00) Nuku&apos;alofa</source>
        <translation>(UTC+13:00) 努库阿洛法</translation>
    </message>
    <message>
        <source>(UTC+13:00) Samoa</source>
        <translation>(UTC+13:00) 萨摩亚</translation>
    </message>
    <message>
        <source>(UTC+14:00) Kiritimati Island</source>
        <translation>(UTC+14:00) 圣诞岛</translation>
    </message>
    <message>
        <source>Please select one device.</source>
        <translation>请选择一台设备。</translation>
    </message>
    <message>
        <source>Account has been locked.</source>
        <translation>账户已被锁定。</translation>
    </message>
    <message>
        <source>The password should include 8 to 32 characters containing at least 2 types of letters, numbers and common symbols (except for &apos; &quot; : ; &amp;).</source>
        <translation>密码应为8到32个字符，至少包含字母、数字和常用符号中的两种（&apos; &quot; : ; &amp; 除外）。</translation>
    </message>
    <message>
        <source>Failed to get password rules.</source>
        <translation>获取密码规则失败。</translation>
    </message>
    <message>
        <source>Please enter 6 numbers.</source>
        <translation>请输入6位数字。</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Device is offline.</source>
        <translation>设备已离线。</translation>
    </message>
    <message>
        <source>Please select at least one device.</source>
        <translation>请至少选择一台设备。</translation>
    </message>
    <message>
        <source>Are you sure you want to reboot?</source>
        <translation>确定要重启吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to restore to the factory setting?</source>
        <translation>确定要恢复出厂设置吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to restore to the factory default settings?</source>
        <translation>确定要恢复默认设置吗？</translation>
    </message>
    <message>
        <source>Begin time can&apos;t exceed end time!</source>
        <translation>开始时间不能晚于结束时间！</translation>
    </message>
    <message>
        <source>The old password is empty.</source>
        <translation>旧密码为空。</translation>
    </message>
    <message>
        <source>GB28181 Template</source>
        <translation>GB28181模板</translation>
    </message>
    <message>
        <source>Template download successfully.</source>
        <translation>模板下载成功。</translation>
    </message>
    <message>
        <source>Failed to download the template.</source>
        <translation>模板下载失败。</translation>
    </message>
    <message>
        <source>Path is null.</source>
        <translation>路径为空。</translation>
    </message>
    <message>
        <source>Failed to import the configuration files. Might be the template error.</source>
        <translation>导入配置文件失败，可能是模板错误。</translation>
    </message>
    <message>
        <source>The new password should consist of at least %1 characters.</source>
        <translation>新密码至少应包含%1个字符。</translation>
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
        <source>The new password is not allowed to be the same as the old password.</source>
        <translation>新密码不能与旧密码相同。</translation>
    </message>
    <message>
        <source>Device Configuration</source>
        <translation>设备配置</translation>
    </message>
    <message>
        <source>Are you sure you want to send the configuration to all devices that are of the same type? Some devices need to be manually rebooted to take effect.</source>
        <translation>确定要将配置发送到所有同类型设备吗？部分设备需要手动重启才能生效。</translation>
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
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Config File Storage Path</source>
        <translation>配置文件存储路径</translation>
    </message>
    <message>
        <source>Failed to save the export index %1.</source>
        <translation>保存导出索引文件 %1 失败。</translation>
    </message>
    <message>
        <source>The export index %1 was saved without the row of %2: its text is longer than a workbook cell can hold.</source>
        <translation>导出索引文件 %1 已保存，但未包含 %2 的行：其文本超出表格单元格可容纳的长度。</translation>
    </message>
    <message>
        <source>Failed to read file data.</source>
        <translation>读取文件数据失败。</translation>
    </message>
</context>
<context>
    <name>CCreatePwdDlg</name>
    <message>
        <source>Option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Password length: </source>
        <translation>密码长度：</translation>
    </message>
    <message>
        <source>(8~32)</source>
        <translation>(8~32)</translation>
    </message>
    <message>
        <source>Capital Letter</source>
        <translation>大写字母</translation>
    </message>
    <message>
        <source>Lower Letter</source>
        <translation>小写字母</translation>
    </message>
    <message>
        <source>Common Symbol</source>
        <translation>常用符号</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please input password length.</source>
        <translation>请输入密码长度。</translation>
    </message>
    <message>
        <source>Invalid length.</source>
        <translation>长度无效。</translation>
    </message>
    <message>
        <source>Please include at least two types of numbers, letters, and common symbols. No illegal characters are allowed.</source>
        <translation>请至少包含数字、字母和常用符号中的两种，不允许使用非法字符。</translation>
    </message>
</context>
</TS>
