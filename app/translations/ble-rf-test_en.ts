<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BoardCheck</name>
    <message>
        <source>not read</source>
        <translation>not read</translation>
    </message>
    <message>
        <source>Check board</source>
        <translation>Check board</translation>
    </message>
    <message>
        <source>No port chosen: pick one from the list or type its path.</source>
        <translation>No port chosen: pick one from the list or type its path.</translation>
    </message>
    <message>
        <source>Checking the board on %1 (at most %2 s)…</source>
        <translation>Checking the board on %1 (at most %2 s)…</translation>
    </message>
    <message>
        <source>The port could not be opened: %1</source>
        <translation>The port could not be opened: %1</translation>
    </message>
    <message>
        <source>Nothing answered in %1 s: tried HCI Reset and the 2-wire reset at %2 baud.</source>
        <translation>Nothing answered in %1 s: tried HCI Reset and the 2-wire reset at %2 baud.</translation>
    </message>
    <message>
        <source>HCI board at %1 baud, BD_ADDR %2</source>
        <translation>HCI board at %1 baud, BD_ADDR %2</translation>
    </message>
    <message>
        <source>2-wire board at %1 baud, features %2; %3</source>
        <translation>2-wire board at %1 baud, features %2; %3</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Radio certification tests of Bluetooth Low Energy devices over a serial port (HCI, UART framing).</source>
        <translation>Radio certification tests of Bluetooth Low Energy devices over a serial port (HCI, UART framing).</translation>
    </message>
    <message>
        <source>Put &lt;path&gt; into the port dialog&apos;s field (the port is opened only when you press OK).</source>
        <translation>Put &lt;path&gt; into the port dialog&apos;s field (the port is opened only when you press OK).</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Unexpected argument: %1</translation>
    </message>
    <message>
        <source>Unknown language &quot;%1&quot;: use en or zh.</source>
        <translation>Unknown language &quot;%1&quot;: use en or zh.</translation>
    </message>
    <message>
        <source>Language of the window: en or zh (default: from LANGUAGE, LC_ALL, LC_MESSAGES or LANG; zh for any other language).</source>
        <translation>Language of the window: en or zh (default: from LANGUAGE, LC_ALL, LC_MESSAGES or LANG; zh for any other language).</translation>
    </message>
</context>
<context>
    <name>DecodedWords</name>
    <message>
        <source>HCI Command packet too short: </source>
        <translation>HCI Command packet too short: </translation>
    </message>
    <message>
        <source>HCI Event packet too short: </source>
        <translation>HCI Event packet too short: </translation>
    </message>
    <message>
        <source>: parameter length </source>
        <translation>: parameter length </translation>
    </message>
    <message>
        <source> disagrees with the </source>
        <translation> disagrees with the </translation>
    </message>
    <message>
        <source> sample bytes that follow</source>
        <translation> sample bytes that follow</translation>
    </message>
    <message>
        <source> bytes that follow</source>
        <translation> bytes that follow</translation>
    </message>
    <message>
        <source>; a standard controller rejects this Packet_Payload</source>
        <translation>; a standard controller rejects this Packet_Payload</translation>
    </message>
    <message>
        <source> for No Operation (</source>
        <translation> for No Operation (</translation>
    </message>
    <message>
        <source> for </source>
        <translation> for </translation>
    </message>
    <message>
        <source>, return parameters: </source>
        <translation>, return parameters: </translation>
    </message>
    <message>
        <source>, then </source>
        <translation>, then </translation>
    </message>
    <message>
        <source> (not a command of this tool)</source>
        <translation> (not a command of this tool)</translation>
    </message>
    <message>
        <source>opcode </source>
        <translation>opcode </translation>
    </message>
    <message>
        <source> missing</source>
        <translation> missing</translation>
    </message>
    <message>
        <source> more bytes: </source>
        <translation> more bytes: </translation>
    </message>
    <message>
        <source>not an H4 packet: </source>
        <translation>not an H4 packet: </translation>
    </message>
    <message>
        <source> byte skipped (not H4): </source>
        <translation> byte skipped (not H4): </translation>
    </message>
    <message>
        <source> bytes skipped (not H4): </source>
        <translation> bytes skipped (not H4): </translation>
    </message>
    <message>
        <source>incomplete </source>
        <translation>incomplete </translation>
    </message>
    <message>
        <source> packet, </source>
        <translation> packet, </translation>
    </message>
    <message>
        <source> packet</source>
        <translation> packet</translation>
    </message>
    <message>
        <source> bytes: </source>
        <translation> bytes: </translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source>no bytes</source>
        <translation>no bytes</translation>
    </message>
    <message>
        <source>Modulation_Index standard</source>
        <translation>Modulation_Index standard</translation>
    </message>
    <message>
        <source>Modulation_Index stable</source>
        <translation>Modulation_Index stable</translation>
    </message>
    <message>
        <source> (reserved)</source>
        <translation> (reserved)</translation>
    </message>
    <message>
        <source> (synchronous)</source>
        <translation> (synchronous)</translation>
    </message>
    <message>
        <source> (vendor: hop randomly)</source>
        <translation> (vendor: hop randomly)</translation>
    </message>
    <message>
        <source> (vendor: hop sequentially)</source>
        <translation> (vendor: hop sequentially)</translation>
    </message>
    <message>
        <source> (no RF channel)</source>
        <translation> (no RF channel)</translation>
    </message>
    <message>
        <source> = vendor mode bits </source>
        <translation> = vendor mode bits </translation>
    </message>
    <message>
        <source> (not 6 bytes)</source>
        <translation> (not 6 bytes)</translation>
    </message>
    <message>
        <source> (minimum)</source>
        <translation> (minimum)</translation>
    </message>
    <message>
        <source> (maximum)</source>
        <translation> (maximum)</translation>
    </message>
    <message>
        <source>command 0x</source>
        <translation>command 0x</translation>
    </message>
    <message>
        <source>HCI_LE_Meta subevent </source>
        <translation>HCI_LE_Meta subevent </translation>
    </message>
    <message>
        <source> event 0x</source>
        <translation> event 0x</translation>
    </message>
    <message>
        <source>event 0x</source>
        <translation>event 0x</translation>
    </message>
    <message>
        <source>no parameters</source>
        <translation>no parameters</translation>
    </message>
    <message>
        <source> parameter bytes, which this event cannot have: </source>
        <translation> parameter bytes, which this event cannot have: </translation>
    </message>
    <message>
        <source> parameter bytes, fewer than its </source>
        <translation> parameter bytes, fewer than its </translation>
    </message>
    <message>
        <source> parameter bytes: </source>
        <translation> parameter bytes: </translation>
    </message>
    <message>
        <source> too short: </source>
        <translation> too short: </translation>
    </message>
    <message>
        <source>parameter length wrong for the event</source>
        <translation>parameter length wrong for the event</translation>
    </message>
    <message>
        <source>single-carrier detection probe</source>
        <translation>single-carrier detection probe</translation>
    </message>
    <message>
        <source>single-carrier detection reply (device identifier)</source>
        <translation>single-carrier detection reply (device identifier)</translation>
    </message>
    <message>
        <source>vendor short command: carrier on </source>
        <translation>vendor short command: carrier on </translation>
    </message>
    <message>
        <source>vendor short command: single tone on </source>
        <translation>vendor short command: single tone on </translation>
    </message>
    <message>
        <source>, pattern byte </source>
        <translation>, pattern byte </translation>
    </message>
    <message>
        <source> (checksum wrong)</source>
        <translation> (checksum wrong)</translation>
    </message>
    <message>
        <source>vendor frame, unknown opcode </source>
        <translation>vendor frame, unknown opcode </translation>
    </message>
    <message>
        <source>vendor frame: </source>
        <translation>vendor frame: </translation>
    </message>
    <message>
        <source>carrier frequency report: </source>
        <translation>carrier frequency report: </translation>
    </message>
    <message>
        <source>channel </source>
        <translation>channel </translation>
    </message>
    <message>
        <source>controller hardware error, Hardware_Code </source>
        <translation>controller hardware error, Hardware_Code </translation>
    </message>
    <message>
        <source>no reply to </source>
        <translation>no reply to </translation>
    </message>
    <message>
        <source> after </source>
        <translation> after </translation>
    </message>
    <message>
        <source> accepted</source>
        <translation> accepted</translation>
    </message>
    <message>
        <source> running</source>
        <translation> running</translation>
    </message>
    <message>
        <source> done</source>
        <translation> done</translation>
    </message>
    <message>
        <source> rejected: </source>
        <translation> rejected: </translation>
    </message>
    <message>
        <source>receiver test ended without a packet count</source>
        <translation>receiver test ended without a packet count</translation>
    </message>
    <message>
        <source>receiver test ended: </source>
        <translation>receiver test ended: </translation>
    </message>
    <message>
        <source> packets received</source>
        <translation> packets received</translation>
    </message>
    <message>
        <source>transmitter test ended (the packet count applies to receiver tests)</source>
        <translation>transmitter test ended (the packet count applies to receiver tests)</translation>
    </message>
    <message>
        <source>no capture of this session: </source>
        <translation>no capture of this session: </translation>
    </message>
    <message>
        <source>capture stopped after </source>
        <translation>capture stopped after </translation>
    </message>
    <message>
        <source> packets: </source>
        <translation> packets: </translation>
    </message>
    <message>
        <source>cannot create </source>
        <translation>cannot create </translation>
    </message>
    <message>
        <source>writing </source>
        <translation>writing </translation>
    </message>
    <message>
        <source> failed</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>no receiver test was running: nothing was measured</source>
        <translation>no receiver test was running: nothing was measured</translation>
    </message>
    <message>
        <source> packets</source>
        <translation> packets</translation>
    </message>
    <message>
        <source> received byte(s) without a partner within the 2-wire byte gap, dropped</source>
        <translation> received byte(s) without a partner within the 2-wire byte gap, dropped</translation>
    </message>
    <message>
        <source>half a 2-wire word: </source>
        <translation>half a 2-wire word: </translation>
    </message>
    <message>
        <source> success</source>
        <translation> success</translation>
    </message>
    <message>
        <source> error</source>
        <translation> error</translation>
    </message>
    <message>
        <source>, response </source>
        <translation>, response </translation>
    </message>
    <message>
        <source> ch </source>
        <translation> ch </translation>
    </message>
    <message>
        <source>, length </source>
        <translation>, length </translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>&lt;p&gt;&lt;b&gt;First steps&lt;/b&gt;&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Connect the board and press &quot;打开串口&quot; (Ctrl+O). Pick the port; its /dev/serial/by-id name is kept, so the same board answers after a replug. Press OK.&lt;/li&gt;&lt;li&gt;Press &quot;复位命令&quot; (Ctrl+R), then &quot;Read MAC&quot; (Ctrl+M): the log shows each frame and reply, the status line above it what they mean.&lt;/li&gt;&lt;li&gt;Receiver test: choose the receive channel and press &quot;发送命令&quot; (F5). When the tester has sent its packets, press &quot;停止命令&quot; (Shift+F5): the PER band shows the packets received, lost and the packet error rate.&lt;/li&gt;&lt;li&gt;Transmitter test: choose channel, payload pattern and mode, press &quot;发送命令&quot;, and &quot;停止命令&quot; to end it.&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;Without a board: &lt;code&gt;bash scripts/run.sh --demo&lt;/code&gt; starts the simulated controller beside the window.&lt;/p&gt;&lt;p&gt;Session &amp;gt; Log to file... writes every log line as it is shown; each session&apos;s capture (btsnoop) and the default log file are kept in %1.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;First steps&lt;/b&gt;&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Connect the board and press &quot;Open port&quot; (Ctrl+O). Pick the port; its /dev/serial/by-id name is kept, so the same board answers after a replug. Press OK.&lt;/li&gt;&lt;li&gt;Press &quot;Reset&quot; (Ctrl+R), then &quot;Read MAC&quot; (Ctrl+M): the log shows each frame and reply, the status line above it what they mean.&lt;/li&gt;&lt;li&gt;Receiver test: choose the receive channel and press &quot;Send&quot; (F5). When the tester has sent its packets, press &quot;Stop&quot; (Shift+F5): the PER band shows the packets received, lost and the packet error rate.&lt;/li&gt;&lt;li&gt;Transmitter test: choose channel, payload pattern and mode, press &quot;Send&quot;, and &quot;Stop&quot; to end it.&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;Without a board: &lt;code&gt;bash scripts/run.sh --demo&lt;/code&gt; starts the simulated controller beside the window.&lt;/p&gt;&lt;p&gt;Session &amp;gt; Log to file... writes every log line as it is shown; each session&apos;s capture (btsnoop) and the default log file are kept in %1.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;%1 %2&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Radio certification tests of Bluetooth Low Energy devices over a serial port (HCI, UART framing).&lt;/p&gt;&lt;p&gt;Licence: %3&lt;/p&gt;&lt;p&gt;Qt %4 (built with %5)&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%6&quot;&gt;%6&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;%1 %2&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Radio certification tests of Bluetooth Low Energy devices over a serial port (HCI, UART framing).&lt;/p&gt;&lt;p&gt;Licence: %3&lt;/p&gt;&lt;p&gt;Qt %4 (built with %5)&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%6&quot;&gt;%6&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>First steps</source>
        <translation>First steps</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>About %1</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>Copy all</source>
        <translation>Copy all</translation>
    </message>
</context>
<context>
    <name>SweepChart</name>
    <message>
        <source>PER per channel</source>
        <translation>PER per channel</translation>
    </message>
    <message>
        <source>PER (%)</source>
        <translation>PER (%)</translation>
    </message>
    <message>
        <source>packets</source>
        <translation>packets</translation>
    </message>
    <message>
        <source>limit %1%</source>
        <translation>limit %1%</translation>
    </message>
</context>
<context>
    <name>SweepPanel</name>
    <message>
        <source>Channel sweep</source>
        <translation>Channel sweep</translation>
    </message>
    <message>
        <source>ch</source>
        <translation>ch</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>received</source>
        <translation>received</translation>
    </message>
    <message>
        <source>expected</source>
        <translation>expected</translation>
    </message>
    <message>
        <source>PER</source>
        <translation>PER</translation>
    </message>
    <message>
        <source>verdict</source>
        <translation>verdict</translation>
    </message>
    <message>
        <source>reason</source>
        <translation>reason</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>Ready.</translation>
    </message>
    <message>
        <source>receiver (rx)</source>
        <translation>receiver (rx)</translation>
    </message>
    <message>
        <source>transmitter (tx)</source>
        <translation>transmitter (tx)</translation>
    </message>
    <message>
        <source>low, mid, high (0, 19, 39), ranges and lists: 0-39, 0,10-12,39</source>
        <translation>low, mid, high (0, 19, 39), ranges and lists: 0-39, 0,10-12,39</translation>
    </message>
    <message>
        <source>Time on each channel with its unit: 250ms, 1s, 2m</source>
        <translation>Time on each channel with its unit: 250ms, 1s, 2m</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>standard</translation>
    </message>
    <message>
        <source>stable</source>
        <translation>stable</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>2 to 20 units of 8 us; empty: no constant tone extension</source>
        <translation>2 to 20 units of 8 us; empty: no constant tone extension</translation>
    </message>
    <message>
        <source>-127 to 20 dBm, min, max</source>
        <translation>-127 to 20 dBm, min, max</translation>
    </message>
    <message>
        <source>Packets the tester sends per channel, or auto for a tester that sends without pause</source>
        <translation>Packets the tester sends per channel, or auto for a tester that sends without pause</translation>
    </message>
    <message>
        <source>A second board that transmits while this one receives</source>
        <translation>A second board that transmits while this one receives</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Dwell</source>
        <translation>Dwell</translation>
    </message>
    <message>
        <source>HCI version</source>
        <translation>HCI version</translation>
    </message>
    <message>
        <source>PHY</source>
        <translation>PHY</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>Payload</source>
        <translation>Payload</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>CTE length</source>
        <translation>CTE length</translation>
    </message>
    <message>
        <source>CTE type</source>
        <translation>CTE type</translation>
    </message>
    <message>
        <source>Slots</source>
        <translation>Slots</translation>
    </message>
    <message>
        <source>Antennas</source>
        <translation>Antennas</translation>
    </message>
    <message>
        <source>TX power</source>
        <translation>TX power</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>Expected</translation>
    </message>
    <message>
        <source>PER limit (%)</source>
        <translation>PER limit (%)</translation>
    </message>
    <message>
        <source>TX board port</source>
        <translation>TX board port</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Run plan...</source>
        <translation>Run plan...</translation>
    </message>
    <message>
        <source>Save report...</source>
        <translation>Save report...</translation>
    </message>
    <message>
        <source>Open the port in the main window first.</source>
        <translation>Open the port in the main window first.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Starting...</source>
        <translation>Starting...</translation>
    </message>
    <message>
        <source>Done: %1</source>
        <translation>Done: %1</translation>
    </message>
    <message>
        <source> (incomplete: %1)</source>
        <translation> (incomplete: %1)</translation>
    </message>
    <message>
        <source>the sweep was ended without the board&apos;s reply</source>
        <translation>the sweep was ended without the board&apos;s reply</translation>
    </message>
    <message>
        <source>Run plan</source>
        <translation>Run plan</translation>
    </message>
    <message>
        <source>Plans (*.json)</source>
        <translation>Plans (*.json)</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>Reports (*.html *.json *.csv)</source>
        <translation>Reports (*.html *.json *.csv)</translation>
    </message>
    <message>
        <source>No sweep has run yet.</source>
        <translation>No sweep has run yet.</translation>
    </message>
    <message>
        <source>2-wire</source>
        <translation>2-wire</translation>
    </message>
    <message>
        <source>How the board is spoken to: HCI commands, or the 2-wire UART interface of Direct Test Mode (ble-rf-run --protocol hci|2wire)</source>
        <translation>How the board is spoken to: HCI commands, or the 2-wire UART interface of Direct Test Mode (ble-rf-run --protocol hci|2wire)</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protocol</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>FCC/CE/BQB 认证测试指令 Rev1.9</source>
        <translation>FCC/CE/BQB Certification Test Commands Rev1.9</translation>
    </message>
    <message>
        <source>FCC/CE/BQB 认证测试指令</source>
        <translation>FCC/CE/BQB Certification Test Commands</translation>
    </message>
    <message>
        <source>发射模式(TX)</source>
        <translation>Transmitter (TX)</translation>
    </message>
    <message>
        <source>接收模式（Rx）</source>
        <translation>Receiver (Rx)</translation>
    </message>
    <message>
        <source>Test Tpye</source>
        <translation>Test Type</translation>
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
        <translation>Total sent</translation>
    </message>
    <message>
        <source>收包数</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>丢包数</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>错包率PER</source>
        <translation>PER</translation>
    </message>
    <message>
        <source>成功率</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>复位命令</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Read MAC</source>
        <translation>Read MAC</translation>
    </message>
    <message>
        <source>停止命令</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>发送命令</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>RF channel</source>
        <translation>RF channel</translation>
    </message>
    <message>
        <source>payload pattern</source>
        <translation>payload pattern</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>mode</translation>
    </message>
    <message>
        <source>TX power</source>
        <translation>TX power</translation>
    </message>
    <message>
        <source>receive channel</source>
        <translation>receive channel</translation>
    </message>
    <message>
        <source>Open or close the serial port</source>
        <translation>Open or close the serial port</translation>
    </message>
    <message>
        <source>Send HCI Reset</source>
        <translation>Send HCI Reset</translation>
    </message>
    <message>
        <source>Read the device address (Read BD_ADDR)</source>
        <translation>Read the device address (Read BD_ADDR)</translation>
    </message>
    <message>
        <source>End the test (LE Test End) and show the packet error rate</source>
        <translation>End the test (LE Test End) and show the packet error rate</translation>
    </message>
    <message>
        <source>Clear the communication log</source>
        <translation>Clear the communication log</translation>
    </message>
    <message>
        <source>Send the command shown in the preview</source>
        <translation>Send the command shown in the preview</translation>
    </message>
    <message>
        <source>Detect a 4730A/D board for single-carrier mode</source>
        <translation>Detect a 4730A/D board for single-carrier mode</translation>
    </message>
    <message>
        <source>Save the communication log to a file</source>
        <translation>Save the communication log to a file</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Transmitter command preview</source>
        <translation>Transmitter command preview</translation>
    </message>
    <message>
        <source>Receiver command preview</source>
        <translation>Receiver command preview</translation>
    </message>
    <message>
        <source>Reference replies</source>
        <translation>Reference replies</translation>
    </message>
    <message>
        <source>Communication log</source>
        <translation>Communication log</translation>
    </message>
    <message>
        <source>Last frame sent</source>
        <translation>Last frame sent</translation>
    </message>
    <message>
        <source>Headline</source>
        <translation>Headline</translation>
    </message>
    <message>
        <source>Save the communication log</source>
        <translation>Save the communication log</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Could not save the log to %1: %2</source>
        <translation>Could not save the log to %1: %2</translation>
    </message>
    <message>
        <source>4730AG/4730D 进入单 载波模式</source>
        <translation>4730AG/4730D single-carrier mode</translation>
    </message>
    <message>
        <source>(1) 连接好串口，打开串口，并按 &quot;检测4730A/D 单载波模式&quot;, 上位机时行检测</source>
        <translation>(1) Open the port, press &quot;Detect 4730A/D ...&quot;; the tool</translation>
    </message>
    <message>
        <source>状态，按键显示为 “等待设备</source>
        <translation>polls and the button shows &quot;Waiting for the</translation>
    </message>
    <message>
        <source>插入”。</source>
        <translation>device&quot;.</translation>
    </message>
    <message>
        <source>(2) 插入目标板，当“等待设备插入&quot;  变为 “设备已插入”，则可以开始 选择频点</source>
        <translation>(2) Plug in the board; at &quot;Device inserted&quot; pick a channel</translation>
    </message>
    <message>
        <source>，并发送指令 发送命令。</source>
        <translation>and press Send.</translation>
    </message>
    <message>
        <source>接收命令完成：04 0E 04 0B 1D 20 00  </source>
        <translation>Receiver command done: 04 0E 04 0B 1D 20 00  </translation>
    </message>
    <message>
        <source>结束命令：01 1F 20 00  </source>
        <translation>End command: 01 1F 20 00  </translation>
    </message>
    <message>
        <source>成功后返回( 04 0E 06 0A 1F 20 00 00 00)</source>
        <translation>Reply on success: (04 0E 06 0A 1F 20 00 00 00)</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>Decoded view</source>
        <translation>Decoded view</translation>
    </message>
    <message>
        <source>Save log...</source>
        <translation>Save log...</translation>
    </message>
    <message>
        <source>Save capture...</source>
        <translation>Save capture...</translation>
    </message>
    <message>
        <source>Save capture</source>
        <translation>Save capture</translation>
    </message>
    <message>
        <source>btsnoop captures (*.btsnoop *.log);;All files (*)</source>
        <translation>btsnoop captures (*.btsnoop *.log);;All files (*)</translation>
    </message>
    <message>
        <source>Could not save the capture to %1: %2</source>
        <translation>Could not save the capture to %1: %2</translation>
    </message>
    <message>
        <source>Capture saved to %1: %2 packets</source>
        <translation>Capture saved to %1: %2 packets</translation>
    </message>
    <message>
        <source>cannot read the session&apos;s capture file %1</source>
        <translation>cannot read the session&apos;s capture file %1</translation>
    </message>
    <message>
        <source>the session&apos;s capture file ended early</source>
        <translation>the session&apos;s capture file ended early</translation>
    </message>
    <message>
        <source>Log to file...</source>
        <translation>Log to file...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Log to file</source>
        <translation>Log to file</translation>
    </message>
    <message>
        <source>Log files (*.log *.txt);;All files (*)</source>
        <translation>Log files (*.log *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Cannot write the session log %1: %2</source>
        <translation>Cannot write the session log %1: %2</translation>
    </message>
    <message>
        <source>Session log: %1 (each line is added as it is shown)</source>
        <translation>Session log: %1 (each line is added as it is shown)</translation>
    </message>
    <message>
        <source>Session log stopped: %1: %2</source>
        <translation>Session log stopped: %1: %2</translation>
    </message>
    <message>
        <source>Sweep...</source>
        <translation>Sweep...</translation>
    </message>
    <message>
        <source>A channel sweep on this port, with its chart and report</source>
        <translation>A channel sweep on this port, with its chart and report</translation>
    </message>
</context>
<context>
    <name>TVaConfigDialog</name>
    <message>
        <source>COM port configuration</source>
        <translation>COM port configuration</translation>
    </message>
    <message>
        <source>No port chosen: pick one from the list or type its path (for example /dev/ttyUSB0).</source>
        <translation>No port chosen: pick one from the list or type its path (for example /dev/ttyUSB0).</translation>
    </message>
</context>
<context>
    <name>TVaConfigForm</name>
    <message>
        <source>COM port:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Flow control</source>
        <translation>Flow control</translation>
    </message>
    <message>
        <source>user</source>
        <translation>user</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
</context>
<context>
    <name>rf</name>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>检测4730A/D 单载波模式</source>
        <translation>Detect 4730A/D single-carrier mode</translation>
    </message>
    <message>
        <source>设备已插入</source>
        <translation>Device inserted</translation>
    </message>
    <message>
        <source>关闭串口 (</source>
        <translation>Close port (</translation>
    </message>
    <message>
        <source>等待设备插入...</source>
        <translation>Waiting for the device...</translation>
    </message>
    <message>
        <source>no board answered</source>
        <translation>no board answered</translation>
    </message>
</context>
<context>
    <name>serial</name>
    <message>
        <source>S/N %1</source>
        <translation>S/N %1</translation>
    </message>
    <message>
        <source>reading from the device failed</source>
        <translation>reading from the device failed</translation>
    </message>
    <message>
        <source>writing to the device failed</source>
        <translation>writing to the device failed</translation>
    </message>
    <message>
        <source>the device was removed or stopped responding</source>
        <translation>the device was removed or stopped responding</translation>
    </message>
    <message>
        <source>Specified device not found (%1).</source>
        <translation>Specified device not found (%1).</translation>
    </message>
    <message>
        <source>Can&apos;t open specified device %1 (Error %2, %3)</source>
        <translation>Can&apos;t open specified device %1 (Error %2, %3)</translation>
    </message>
    <message>
        <source>Error writing dcb (%1), %2</source>
        <translation>Error writing dcb (%1), %2</translation>
    </message>
    <message>
        <source>Output buffer is full. Please check comm status.</source>
        <translation>Output buffer is full. Please check comm status.</translation>
    </message>
    <message>
        <source>Error writing to %1: %2</source>
        <translation>Error writing to %1: %2</translation>
    </message>
    <message>
        <source>Connection to %1 lost: %2. The port has been closed.</source>
        <translation>Connection to %1 lost: %2. The port has been closed.</translation>
    </message>
    <message>
        <source>Xon/Xoff corrupts HCI: the bytes 0x11 and 0x13 also occur in commands and events (a count of 19, channel 19, an address). HCI over a UART uses RTS/CTS flow control.</source>
        <translation>Xon/Xoff corrupts HCI: the bytes 0x11 and 0x13 also occur in commands and events (a count of 19, channel 19, an address). HCI over a UART uses RTS/CTS flow control.</translation>
    </message>
    <message>
        <source>Note: port opened with Xon/Xoff flow control; bytes 0x11 and 0x13 of HCI packets may be lost or taken as flow control (HCI over a UART uses RTS/CTS)</source>
        <translation>Note: port opened with Xon/Xoff flow control; bytes 0x11 and 0x13 of HCI packets may be lost or taken as flow control (HCI over a UART uses RTS/CTS)</translation>
    </message>
    <message>
        <source>Can&apos;t open specified device %1: it is locked by %2, whose owner (process %3) is no longer running. The lock is stale and may be removed: sudo rm %2</source>
        <translation>Can&apos;t open specified device %1: it is locked by %2, whose owner (process %3) is no longer running. The lock is stale and may be removed: sudo rm %2</translation>
    </message>
    <message>
        <source>%1 belongs to the group &quot;%2&quot;: run &quot;sudo usermod -aG %2 $USER&quot;, then log out and log in again</source>
        <translation>%1 belongs to the group &quot;%2&quot;: run &quot;sudo usermod -aG %2 $USER&quot;, then log out and log in again</translation>
    </message>
    <message>
        <source>Port closed: 1 byte not sent</source>
        <translation>Port closed: 1 byte not sent</translation>
    </message>
    <message>
        <source>Port closed: %1 bytes not sent</source>
        <translation>Port closed: %1 bytes not sent</translation>
    </message>
</context>
</TS>
