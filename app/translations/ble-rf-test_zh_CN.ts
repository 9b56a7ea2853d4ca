<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>BoardCheck</name>
    <message>
        <source>not read</source>
        <translation>未读到</translation>
    </message>
    <message>
        <source>Check board</source>
        <translation>检测板子</translation>
    </message>
    <message>
        <source>No port chosen: pick one from the list or type its path.</source>
        <translation>未选择串口：请从列表中选择或输入其路径。</translation>
    </message>
    <message>
        <source>Checking the board on %1 (at most %2 s)…</source>
        <translation>正在检测 %1 上的板子（最多 %2 秒）…</translation>
    </message>
    <message>
        <source>The port could not be opened: %1</source>
        <translation>无法打开串口：%1</translation>
    </message>
    <message>
        <source>Nothing answered in %1 s: tried HCI Reset and the 2-wire reset at %2 baud.</source>
        <translation>%1 秒内无应答：已在 %2 波特率下尝试 HCI Reset 和 2-wire 复位。</translation>
    </message>
    <message>
        <source>HCI board at %1 baud, BD_ADDR %2</source>
        <translation>HCI 板子，波特率 %1，BD_ADDR %2</translation>
    </message>
    <message>
        <source>2-wire board at %1 baud, features %2; %3</source>
        <translation>2-wire 板子，波特率 %1，特性 %2；%3</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Radio certification tests of Bluetooth Low Energy devices over a serial port (HCI, UART framing).</source>
        <translation>通过串口（HCI，UART 帧格式）进行低功耗蓝牙设备的射频认证测试。</translation>
    </message>
    <message>
        <source>Put &lt;path&gt; into the port dialog&apos;s field (the port is opened only when you press OK).</source>
        <translation>把 &lt;path&gt; 填入串口对话框的端口栏（按“确定”后才打开串口）。</translation>
    </message>
    <message>
        <source>Language of the window: en or zh (default: from LANGUAGE, LC_ALL, LC_MESSAGES or LANG; zh for any other language).</source>
        <translation>窗口语言：en 或 zh（默认依次取自 LANGUAGE、LC_ALL、LC_MESSAGES、LANG；其他语言一律为 zh）。</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>多余的参数：%1</translation>
    </message>
    <message>
        <source>Unknown language &quot;%1&quot;: use en or zh.</source>
        <translation>未知语言“%1”：请用 en 或 zh。</translation>
    </message>
</context>
<context>
    <name>DecodedWords</name>
    <message>
        <source>HCI Command packet too short: </source>
        <translation>HCI Command 包过短：</translation>
    </message>
    <message>
        <source>HCI Event packet too short: </source>
        <translation>HCI Event 包过短：</translation>
    </message>
    <message>
        <source>: parameter length </source>
        <translation>：参数长度 </translation>
    </message>
    <message>
        <source> disagrees with the </source>
        <translation> 与其后的 </translation>
    </message>
    <message>
        <source> sample bytes that follow</source>
        <translation> 个采样字节不符</translation>
    </message>
    <message>
        <source> bytes that follow</source>
        <translation> 字节不符</translation>
    </message>
    <message>
        <source>; a standard controller rejects this Packet_Payload</source>
        <translation>；标准控制器会拒绝此 Packet_Payload</translation>
    </message>
    <message>
        <source> for No Operation (</source>
        <translation> 回复 No Operation (</translation>
    </message>
    <message>
        <source> for </source>
        <translation> 回复 </translation>
    </message>
    <message>
        <source>, return parameters: </source>
        <translation>，返回参数：</translation>
    </message>
    <message>
        <source>, then </source>
        <translation>，随后 </translation>
    </message>
    <message>
        <source> (not a command of this tool)</source>
        <translation>（不是本工具的指令）</translation>
    </message>
    <message>
        <source>opcode </source>
        <translation>操作码 </translation>
    </message>
    <message>
        <source> missing</source>
        <translation> 缺失</translation>
    </message>
    <message>
        <source> more bytes: </source>
        <translation> 个多余字节：</translation>
    </message>
    <message>
        <source>not an H4 packet: </source>
        <translation>不是 H4 包：</translation>
    </message>
    <message>
        <source> byte skipped (not H4): </source>
        <translation> 字节已跳过（非 H4）：</translation>
    </message>
    <message>
        <source> bytes skipped (not H4): </source>
        <translation> 字节已跳过（非 H4）：</translation>
    </message>
    <message>
        <source>incomplete </source>
        <translation>不完整的 </translation>
    </message>
    <message>
        <source> bytes: </source>
        <translation> 字节：</translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> 字节</translation>
    </message>
    <message>
        <source>no bytes</source>
        <translation>无字节</translation>
    </message>
    <message>
        <source>Modulation_Index standard</source>
        <translation>Modulation_Index 标准</translation>
    </message>
    <message>
        <source>Modulation_Index stable</source>
        <translation>Modulation_Index 稳定</translation>
    </message>
    <message>
        <source> (reserved)</source>
        <translation>（保留值）</translation>
    </message>
    <message>
        <source> (synchronous)</source>
        <translation>（同步）</translation>
    </message>
    <message>
        <source> (vendor: hop randomly)</source>
        <translation>（厂商：随机跳频）</translation>
    </message>
    <message>
        <source> (vendor: hop sequentially)</source>
        <translation>（厂商：顺序跳频）</translation>
    </message>
    <message>
        <source> (no RF channel)</source>
        <translation>（不是射频信道）</translation>
    </message>
    <message>
        <source> = vendor mode bits </source>
        <translation> = 厂商模式位 </translation>
    </message>
    <message>
        <source> (not 6 bytes)</source>
        <translation>（不是 6 字节）</translation>
    </message>
    <message>
        <source> (minimum)</source>
        <translation>（最小）</translation>
    </message>
    <message>
        <source> (maximum)</source>
        <translation>（最大）</translation>
    </message>
    <message>
        <source>command 0x</source>
        <translation>指令 0x</translation>
    </message>
    <message>
        <source>HCI_LE_Meta subevent </source>
        <translation>HCI_LE_Meta 子事件 </translation>
    </message>
    <message>
        <source> event 0x</source>
        <translation> 事件 0x</translation>
    </message>
    <message>
        <source>event 0x</source>
        <translation>事件 0x</translation>
    </message>
    <message>
        <source>no parameters</source>
        <translation>无参数</translation>
    </message>
    <message>
        <source> parameter bytes, which this event cannot have: </source>
        <translation> 个参数字节，此事件不应带参数：</translation>
    </message>
    <message>
        <source> parameter bytes, fewer than its </source>
        <translation> 个参数字节，少于应有的 </translation>
    </message>
    <message>
        <source> parameter bytes: </source>
        <translation> 个参数字节：</translation>
    </message>
    <message>
        <source> too short: </source>
        <translation> 过短：</translation>
    </message>
    <message>
        <source>parameter length wrong for the event</source>
        <translation>参数长度与事件不符</translation>
    </message>
    <message>
        <source>single-carrier detection probe</source>
        <translation>单载波检测探测帧</translation>
    </message>
    <message>
        <source>single-carrier detection reply (device identifier)</source>
        <translation>单载波检测应答（设备标识）</translation>
    </message>
    <message>
        <source>vendor short command: carrier on </source>
        <translation>厂商短指令：载波，</translation>
    </message>
    <message>
        <source>vendor short command: single tone on </source>
        <translation>厂商短指令：单音，</translation>
    </message>
    <message>
        <source>, pattern byte </source>
        <translation>，图样字节 </translation>
    </message>
    <message>
        <source> (checksum wrong)</source>
        <translation>（校验和错误）</translation>
    </message>
    <message>
        <source>vendor frame, unknown opcode </source>
        <translation>厂商帧，未知操作码 </translation>
    </message>
    <message>
        <source>vendor frame: </source>
        <translation>厂商帧：</translation>
    </message>
    <message>
        <source>carrier frequency report: </source>
        <translation>载波频点报告：</translation>
    </message>
    <message>
        <source>channel </source>
        <translation>信道 </translation>
    </message>
    <message>
        <source>controller hardware error, Hardware_Code </source>
        <translation>控制器硬件错误，Hardware_Code </translation>
    </message>
    <message>
        <source>no reply to </source>
        <translation>无应答：</translation>
    </message>
    <message>
        <source> after </source>
        <translation>，已等待 </translation>
    </message>
    <message>
        <source> accepted</source>
        <translation> 已接受</translation>
    </message>
    <message>
        <source> running</source>
        <translation> 运行中</translation>
    </message>
    <message>
        <source> done</source>
        <translation> 已完成</translation>
    </message>
    <message>
        <source> rejected: </source>
        <translation> 被拒绝：</translation>
    </message>
    <message>
        <source>receiver test ended without a packet count</source>
        <translation>接收机测试已结束，但没有收包数</translation>
    </message>
    <message>
        <source>receiver test ended: </source>
        <translation>接收机测试已结束：收到 </translation>
    </message>
    <message>
        <source> packets received</source>
        <translation> 个包</translation>
    </message>
    <message>
        <source>transmitter test ended (the packet count applies to receiver tests)</source>
        <translation>发射机测试已结束（收包数只适用于接收机测试）</translation>
    </message>
    <message>
        <source>no capture of this session: </source>
        <translation>本次会话没有抓包：</translation>
    </message>
    <message>
        <source>capture stopped after </source>
        <translation>抓包已停止，共 </translation>
    </message>
    <message>
        <source> packets: </source>
        <translation> 个包：</translation>
    </message>
    <message>
        <source>cannot create </source>
        <translation>无法创建 </translation>
    </message>
    <message>
        <source>writing </source>
        <translation>写入 </translation>
    </message>
    <message>
        <source> failed</source>
        <translation> 失败</translation>
    </message>
    <message>
        <source> packet</source>
        <translation> 包</translation>
    </message>
    <message>
        <source> packet, </source>
        <translation> 包，</translation>
    </message>
    <message>
        <source>no receiver test was running: nothing was measured</source>
        <translation>没有正在进行的接收机测试：没有测到任何结果</translation>
    </message>
    <message>
        <source> packets</source>
        <translation> 个包</translation>
    </message>
    <message>
        <source> received byte(s) without a partner within the 2-wire byte gap, dropped</source>
        <translation> 个收到的字节在 2-wire 字节间隔内没有配对，已丢弃</translation>
    </message>
    <message>
        <source>half a 2-wire word: </source>
        <translation>半个 2-wire 字：</translation>
    </message>
    <message>
        <source> success</source>
        <translation> 成功</translation>
    </message>
    <message>
        <source> error</source>
        <translation> 错误</translation>
    </message>
    <message>
        <source>, response </source>
        <translation>，响应 </translation>
    </message>
    <message>
        <source> ch </source>
        <translation> 信道 </translation>
    </message>
    <message>
        <source>, length </source>
        <translation>，长度 </translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>&lt;p&gt;&lt;b&gt;First steps&lt;/b&gt;&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Connect the board and press &quot;打开串口&quot; (Ctrl+O). Pick the port; its /dev/serial/by-id name is kept, so the same board answers after a replug. Press OK.&lt;/li&gt;&lt;li&gt;Press &quot;复位命令&quot; (Ctrl+R), then &quot;Read MAC&quot; (Ctrl+M): the log shows each frame and reply, the status line above it what they mean.&lt;/li&gt;&lt;li&gt;Receiver test: choose the receive channel and press &quot;发送命令&quot; (F5). When the tester has sent its packets, press &quot;停止命令&quot; (Shift+F5): the PER band shows the packets received, lost and the packet error rate.&lt;/li&gt;&lt;li&gt;Transmitter test: choose channel, payload pattern and mode, press &quot;发送命令&quot;, and &quot;停止命令&quot; to end it.&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;Without a board: &lt;code&gt;bash scripts/run.sh --demo&lt;/code&gt; starts the simulated controller beside the window.&lt;/p&gt;&lt;p&gt;Session &amp;gt; Log to file... writes every log line as it is shown; each session&apos;s capture (btsnoop) and the default log file are kept in %1.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;入门&lt;/b&gt;&lt;/p&gt;&lt;ol&gt;&lt;li&gt;连接好目标板，按“打开串口”（Ctrl+O）。选择串口；程序记住的是它的 /dev/serial/by-id 名称，重新插拔后应答的仍是同一块板子。按“确定”。&lt;/li&gt;&lt;li&gt;按“复位命令”（Ctrl+R），再按“Read MAC”（Ctrl+M）：通信日志显示每一帧指令和应答，日志上方的状态行说明其含义。&lt;/li&gt;&lt;li&gt;接收机测试：选择接收信道，按“发送命令”（F5）。综测仪发完测试包后按“停止命令”（Shift+F5）：PER 一栏显示收包数、丢包数和误包率。&lt;/li&gt;&lt;li&gt;发射机测试：选择信道、载荷图样和模式，按“发送命令”，按“停止命令”结束测试。&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;没有目标板时：&lt;code&gt;bash scripts/run.sh --demo&lt;/code&gt; 会在窗口旁启动模拟控制器。&lt;/p&gt;&lt;p&gt;会话 &amp;gt; 记录到文件... 会在每行日志显示时写入文件；每次会话的抓包文件（btsnoop）和默认的日志文件都保存在 %1。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1 %2&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Radio certification tests of Bluetooth Low Energy devices over a serial port (HCI, UART framing).&lt;/p&gt;&lt;p&gt;Licence: %3&lt;/p&gt;&lt;p&gt;Qt %4 (built with %5)&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%6&quot;&gt;%6&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1 %2&lt;/b&gt;&lt;/p&gt;&lt;p&gt;通过串口（HCI，UART 帧格式）进行低功耗蓝牙设备的射频认证测试。&lt;/p&gt;&lt;p&gt;许可：%3&lt;/p&gt;&lt;p&gt;Qt %4（编译时 %5）&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%6&quot;&gt;%6&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>First steps</source>
        <translation>入门</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>Copy all</source>
        <translation>全部复制</translation>
    </message>
</context>
<context>
    <name>SweepChart</name>
    <message>
        <source>PER per channel</source>
        <translation>各信道误包率</translation>
    </message>
    <message>
        <source>PER (%)</source>
        <translation>误包率 (%)</translation>
    </message>
    <message>
        <source>packets</source>
        <translation>包数</translation>
    </message>
    <message>
        <source>limit %1%</source>
        <translation>限值 %1%</translation>
    </message>
</context>
<context>
    <name>SweepPanel</name>
    <message>
        <source>Channel sweep</source>
        <translation>信道扫描</translation>
    </message>
    <message>
        <source>ch</source>
        <translation>信道</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>received</source>
        <translation>收包数</translation>
    </message>
    <message>
        <source>expected</source>
        <translation>应收包数</translation>
    </message>
    <message>
        <source>PER</source>
        <translation>误包率</translation>
    </message>
    <message>
        <source>verdict</source>
        <translation>结论</translation>
    </message>
    <message>
        <source>reason</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>就绪。</translation>
    </message>
    <message>
        <source>receiver (rx)</source>
        <translation>接收机测试 (rx)</translation>
    </message>
    <message>
        <source>transmitter (tx)</source>
        <translation>发射机测试 (tx)</translation>
    </message>
    <message>
        <source>low, mid, high (0, 19, 39), ranges and lists: 0-39, 0,10-12,39</source>
        <translation>low、mid、high（0、19、39），也可写范围和列表：0-39、0,10-12,39</translation>
    </message>
    <message>
        <source>Time on each channel with its unit: 250ms, 1s, 2m</source>
        <translation>每个信道的测试时间，须带单位：250ms、1s、2m</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>stable</source>
        <translation>稳定</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>2 to 20 units of 8 us; empty: no constant tone extension</source>
        <translation>2 到 20，单位 8 us；留空：不带恒定音调扩展 (CTE)</translation>
    </message>
    <message>
        <source>-127 to 20 dBm, min, max</source>
        <translation>-127 到 20 dBm，或 min、max</translation>
    </message>
    <message>
        <source>Packets the tester sends per channel, or auto for a tester that sends without pause</source>
        <translation>测试仪在每个信道发送的包数；测试仪连续发送时填 auto</translation>
    </message>
    <message>
        <source>A second board that transmits while this one receives</source>
        <translation>第二块板：本板接收时由它发射</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>信道</translation>
    </message>
    <message>
        <source>Dwell</source>
        <translation>驻留时间</translation>
    </message>
    <message>
        <source>HCI version</source>
        <translation>HCI 版本</translation>
    </message>
    <message>
        <source>PHY</source>
        <translation>PHY</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>调制指数</translation>
    </message>
    <message>
        <source>Payload</source>
        <translation>负载</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>CTE length</source>
        <translation>CTE 长度</translation>
    </message>
    <message>
        <source>CTE type</source>
        <translation>CTE 类型</translation>
    </message>
    <message>
        <source>Slots</source>
        <translation>时隙</translation>
    </message>
    <message>
        <source>Antennas</source>
        <translation>天线</translation>
    </message>
    <message>
        <source>TX power</source>
        <translation>发射功率</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>应收包数</translation>
    </message>
    <message>
        <source>PER limit (%)</source>
        <translation>误包率限值 (%)</translation>
    </message>
    <message>
        <source>TX board port</source>
        <translation>发射板串口</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Run plan...</source>
        <translation>运行测试计划...</translation>
    </message>
    <message>
        <source>Save report...</source>
        <translation>保存报告...</translation>
    </message>
    <message>
        <source>Open the port in the main window first.</source>
        <translation>请先在主窗口打开串口。</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>Starting...</source>
        <translation>正在开始...</translation>
    </message>
    <message>
        <source>Done: %1</source>
        <translation>完成：%1</translation>
    </message>
    <message>
        <source> (incomplete: %1)</source>
        <translation>（未完成：%1）</translation>
    </message>
    <message>
        <source>the sweep was ended without the board&apos;s reply</source>
        <translation>扫描已结束，未等到板子的应答</translation>
    </message>
    <message>
        <source>Run plan</source>
        <translation>运行测试计划</translation>
    </message>
    <message>
        <source>Plans (*.json)</source>
        <translation>测试计划 (*.json)</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>保存报告</translation>
    </message>
    <message>
        <source>Reports (*.html *.json *.csv)</source>
        <translation>报告 (*.html *.json *.csv)</translation>
    </message>
    <message>
        <source>No sweep has run yet.</source>
        <translation>尚未运行过扫描。</translation>
    </message>
    <message>
        <source>2-wire</source>
        <translation>二线制 (2-wire)</translation>
    </message>
    <message>
        <source>How the board is spoken to: HCI commands, or the 2-wire UART interface of Direct Test Mode (ble-rf-run --protocol hci|2wire)</source>
        <translation>与板子通信的方式：HCI 命令，或直接测试模式 (DTM) 的 2-wire UART 接口 (ble-rf-run --protocol hci|2wire)</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Session</source>
        <translation>会话</translation>
    </message>
    <message>
        <source>Decoded view</source>
        <translation>解码视图</translation>
    </message>
    <message>
        <source>Save log...</source>
        <translation>保存日志...</translation>
    </message>
    <message>
        <source>Save capture...</source>
        <translation>保存抓包...</translation>
    </message>
    <message>
        <source>Save capture</source>
        <translation>保存抓包</translation>
    </message>
    <message>
        <source>btsnoop captures (*.btsnoop *.log);;All files (*)</source>
        <translation>btsnoop 抓包文件 (*.btsnoop *.log);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Could not save the capture to %1: %2</source>
        <translation>无法把抓包保存到 %1：%2</translation>
    </message>
    <message>
        <source>FCC/CE/BQB 认证测试指令 Rev1.9</source>
        <translation>FCC/CE/BQB 认证测试指令 Rev1.9</translation>
    </message>
    <message>
        <source>FCC/CE/BQB 认证测试指令</source>
        <translation>FCC/CE/BQB 认证测试指令</translation>
    </message>
    <message>
        <source>发射模式(TX)</source>
        <translation>发射模式(TX)</translation>
    </message>
    <message>
        <source>接收模式（Rx）</source>
        <translation>接收模式（Rx）</translation>
    </message>
    <message>
        <source>Test Tpye</source>
        <translation>Test Tpye</translation>
    </message>
    <message>
        <source>HCI Version</source>
        <translation>HCI Version</translation>
    </message>
    <message>
        <source>PHY Select</source>
        <translation>PHY Select</translation>
    </message>
    <message>
        <source>总发包数</source>
        <translation>总发包数</translation>
    </message>
    <message>
        <source>收包数</source>
        <translation>收包数</translation>
    </message>
    <message>
        <source>丢包数</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <source>错包率PER</source>
        <translation>错包率PER</translation>
    </message>
    <message>
        <source>成功率</source>
        <translation>成功率</translation>
    </message>
    <message>
        <source>复位命令</source>
        <translation>复位命令</translation>
    </message>
    <message>
        <source>Read MAC</source>
        <translation>Read MAC</translation>
    </message>
    <message>
        <source>停止命令</source>
        <translation>停止命令</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>发送命令</source>
        <translation>发送命令</translation>
    </message>
    <message>
        <source>RF channel</source>
        <translation>射频信道</translation>
    </message>
    <message>
        <source>payload pattern</source>
        <translation>载荷图样</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>TX power</source>
        <translation>发射功率</translation>
    </message>
    <message>
        <source>receive channel</source>
        <translation>接收信道</translation>
    </message>
    <message>
        <source>Open or close the serial port</source>
        <translation>打开或关闭串口</translation>
    </message>
    <message>
        <source>Send HCI Reset</source>
        <translation>发送 HCI Reset（复位）</translation>
    </message>
    <message>
        <source>Read the device address (Read BD_ADDR)</source>
        <translation>读取设备地址（Read BD_ADDR）</translation>
    </message>
    <message>
        <source>End the test (LE Test End) and show the packet error rate</source>
        <translation>结束测试（LE Test End）并显示误包率</translation>
    </message>
    <message>
        <source>Clear the communication log</source>
        <translation>清除通信日志</translation>
    </message>
    <message>
        <source>Send the command shown in the preview</source>
        <translation>发送预览中的指令</translation>
    </message>
    <message>
        <source>Detect a 4730A/D board for single-carrier mode</source>
        <translation>检测 4730A/D 板，进入单载波模式</translation>
    </message>
    <message>
        <source>Save the communication log to a file</source>
        <translation>把通信日志保存到文件</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Transmitter command preview</source>
        <translation>发射机指令预览</translation>
    </message>
    <message>
        <source>Receiver command preview</source>
        <translation>接收机指令预览</translation>
    </message>
    <message>
        <source>Reference replies</source>
        <translation>参考应答</translation>
    </message>
    <message>
        <source>Communication log</source>
        <translation>通信日志</translation>
    </message>
    <message>
        <source>Last frame sent</source>
        <translation>最后发送的帧</translation>
    </message>
    <message>
        <source>Headline</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Save the communication log</source>
        <translation>保存通信日志</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Could not save the log to %1: %2</source>
        <translation>无法把日志保存到 %1：%2</translation>
    </message>
    <message>
        <source>Capture saved to %1: %2 packets</source>
        <translation>抓包已保存到 %1：%2 个包</translation>
    </message>
    <message>
        <source>cannot read the session&apos;s capture file %1</source>
        <translation>无法读取本次会话的抓包文件 %1</translation>
    </message>
    <message>
        <source>the session&apos;s capture file ended early</source>
        <translation>本次会话的抓包文件提前结束</translation>
    </message>
    <message>
        <source>4730AG/4730D 进入单 载波模式</source>
        <translation>4730AG/4730D 进入单 载波模式</translation>
    </message>
    <message>
        <source>(1) 连接好串口，打开串口，并按 &quot;检测4730A/D 单载波模式&quot;, 上位机时行检测</source>
        <translation>(1) 连接好串口，打开串口，并按 &quot;检测4730A/D 单载波模式&quot;, 上位机时行检测</translation>
    </message>
    <message>
        <source>状态，按键显示为 “等待设备</source>
        <translation>状态，按键显示为 “等待设备</translation>
    </message>
    <message>
        <source>插入”。</source>
        <translation>插入”。</translation>
    </message>
    <message>
        <source>(2) 插入目标板，当“等待设备插入&quot;  变为 “设备已插入”，则可以开始 选择频点</source>
        <translation>(2) 插入目标板，当“等待设备插入&quot;  变为 “设备已插入”，则可以开始 选择频点</translation>
    </message>
    <message>
        <source>，并发送指令 发送命令。</source>
        <translation>，并发送指令 发送命令。</translation>
    </message>
    <message>
        <source>接收命令完成：04 0E 04 0B 1D 20 00  </source>
        <translation>接收命令完成：04 0E 04 0B 1D 20 00  </translation>
    </message>
    <message>
        <source>结束命令：01 1F 20 00  </source>
        <translation>结束命令：01 1F 20 00  </translation>
    </message>
    <message>
        <source>Log to file...</source>
        <translation>记录到文件...</translation>
    </message>
    <message>
        <source>Log to file</source>
        <translation>记录到文件</translation>
    </message>
    <message>
        <source>Log files (*.log *.txt);;All files (*)</source>
        <translation>日志文件 (*.log *.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Cannot write the session log %1: %2</source>
        <translation>无法写入会话日志 %1：%2</translation>
    </message>
    <message>
        <source>Session log: %1 (each line is added as it is shown)</source>
        <translation>会话日志：%1（每行显示时即写入）</translation>
    </message>
    <message>
        <source>Session log stopped: %1: %2</source>
        <translation>会话日志已停止：%1：%2</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>成功后返回( 04 0E 06 0A 1F 20 00 00 00)</source>
        <translation>成功后返回( 04 0E 06 0A 1F 20 00 00 00)</translation>
    </message>
    <message>
        <source>Sweep...</source>
        <translation>信道扫描...</translation>
    </message>
    <message>
        <source>A channel sweep on this port, with its chart and report</source>
        <translation>在此串口上做信道扫描，带图表和报告</translation>
    </message>
</context>
<context>
    <name>TVaConfigDialog</name>
    <message>
        <source>COM port configuration</source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>No port chosen: pick one from the list or type its path (for example /dev/ttyUSB0).</source>
        <translation>没有选择串口：请从列表中选择，或输入串口路径（例如 /dev/ttyUSB0）。</translation>
    </message>
</context>
<context>
    <name>TVaConfigForm</name>
    <message>
        <source>COM port:</source>
        <translation>串口：</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>校验位</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Flow control</source>
        <translation>流控</translation>
    </message>
    <message>
        <source>user</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>空格</translation>
    </message>
</context>
<context>
    <name>rf</name>
    <message>
        <source>打开串口</source>
        <translation>打开串口</translation>
    </message>
    <message>
        <source>检测4730A/D 单载波模式</source>
        <translation>检测4730A/D 单载波模式</translation>
    </message>
    <message>
        <source>设备已插入</source>
        <translation>设备已插入</translation>
    </message>
    <message>
        <source>关闭串口 (</source>
        <translation>关闭串口 (</translation>
    </message>
    <message>
        <source>等待设备插入...</source>
        <translation>等待设备插入...</translation>
    </message>
    <message>
        <source>no board answered</source>
        <translation>没有板子应答</translation>
    </message>
</context>
<context>
    <name>serial</name>
    <message>
        <source>S/N %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>reading from the device failed</source>
        <translation>从设备读取失败</translation>
    </message>
    <message>
        <source>writing to the device failed</source>
        <translation>向设备写入失败</translation>
    </message>
    <message>
        <source>the device was removed or stopped responding</source>
        <translation>设备已拔出或不再响应</translation>
    </message>
    <message>
        <source>Specified device not found (%1).</source>
        <translation>找不到指定的设备（%1）。</translation>
    </message>
    <message>
        <source>Can&apos;t open specified device %1 (Error %2, %3)</source>
        <translation>无法打开指定的设备 %1（错误 %2，%3）</translation>
    </message>
    <message>
        <source>Error writing dcb (%1), %2</source>
        <translation>串口参数设置失败（%1），%2</translation>
    </message>
    <message>
        <source>Output buffer is full. Please check comm status.</source>
        <translation>输出缓冲区已满，请检查串口状态。</translation>
    </message>
    <message>
        <source>Error writing to %1: %2</source>
        <translation>写入 %1 出错：%2</translation>
    </message>
    <message>
        <source>Connection to %1 lost: %2. The port has been closed.</source>
        <translation>与 %1 的连接已断开：%2。串口已关闭。</translation>
    </message>
    <message>
        <source>Port closed: 1 byte not sent</source>
        <translation>串口已关闭：1 字节未发送</translation>
    </message>
    <message>
        <source>Port closed: %1 bytes not sent</source>
        <translation>串口已关闭：%1 字节未发送</translation>
    </message>
    <message>
        <source>Can&apos;t open specified device %1: it is locked by %2, whose owner (process %3) is no longer running. The lock is stale and may be removed: sudo rm %2</source>
        <translation>无法打开指定的设备 %1：它被锁文件 %2 锁定，而锁的持有者（进程 %3）已不在运行。这是残留的锁文件，可以删除：sudo rm %2</translation>
    </message>
    <message>
        <source>%1 belongs to the group &quot;%2&quot;: run &quot;sudo usermod -aG %2 $USER&quot;, then log out and log in again</source>
        <translation>%1 属于“%2”组：请运行“sudo usermod -aG %2 $USER”，然后注销并重新登录</translation>
    </message>
    <message>
        <source>Xon/Xoff corrupts HCI: the bytes 0x11 and 0x13 also occur in commands and events (a count of 19, channel 19, an address). HCI over a UART uses RTS/CTS flow control.</source>
        <translation>Xon/Xoff 会破坏 HCI 数据：0x11 和 0x13 这两个字节也会出现在指令和事件中（计数 19、信道 19、地址）。UART 上的 HCI 使用 RTS/CTS 流控。</translation>
    </message>
    <message>
        <source>Note: port opened with Xon/Xoff flow control; bytes 0x11 and 0x13 of HCI packets may be lost or taken as flow control (HCI over a UART uses RTS/CTS)</source>
        <translation>注意：串口以 Xon/Xoff 流控打开；HCI 包中的 0x11 和 0x13 字节可能丢失或被当作流控字符（UART 上的 HCI 使用 RTS/CTS）</translation>
    </message>
</context>
</TS>
