#pragma once
// Fixed texts of the main window: captions, labels and the two memos that
// start with reference text. Texts are UTF-8, exactly as the operator reads them.

#include <array>

namespace app {

inline constexpr const char* kWindowCaption = "FCC/CE/BQB 认证测试指令 Rev1.9";
inline constexpr const char* kHeadline = "FCC/CE/BQB 认证测试指令";

inline constexpr const char* kTransmitterGroupCaption = "发射模式(TX)";
inline constexpr const char* kReceiverGroupCaption = "接收模式（Rx）";
inline constexpr const char* kPerGroupCaption = "PER";
// The misspelling is the caption operators know from the bench.
inline constexpr const char* kTestTypeCaption = "Test Tpye";
inline constexpr const char* kHciVersionCaption = "HCI Version";
inline constexpr const char* kPhySelectCaption = "PHY Select";

// Start-up texts of the two lists that start with no item selected.
inline constexpr const char* kInitialModeText = "0x10: Carrier mode";
inline constexpr const char* kInitialRxChannelText = "0x01 :Fixed 2404Mhz";

inline constexpr const char* kTotalPacketsLabel = "总发包数";
inline constexpr const char* kReceivedLabel = "收包数";
inline constexpr const char* kLostLabel = "丢包数";
inline constexpr const char* kPerLabel = "错包率PER";
inline constexpr const char* kSuccessRateLabel = "成功率";
inline constexpr const char* kInitialTotalPackets = "10";

inline constexpr const char* kResetCaption = "复位命令";
inline constexpr const char* kReadMacCaption = "Read MAC";
inline constexpr const char* kStopCaption = "停止命令";
inline constexpr const char* kClearCaption = "清除";
inline constexpr const char* kSendCaption = "发送命令";

inline constexpr const char* kAction1Caption = "Action1";

// Single-carrier instructions shown until the first build replaces them.
// Marks are deliberate: ASCII quotes around the button caption in line 2,
// U+201C ending line 3 and U+201D opening line 4, full-width commas, and an
// ASCII quote closing the first phrase of line 5.
inline constexpr std::array<const char*, 6> kInstructionLines{
    "4730AG/4730D 进入单 载波模式",
    "(1) 连接好串口，打开串口，并按 \"检测4730A/D 单载波模式\", 上位机时行检测",
    "状态，按键显示为 “等待设备",
    "插入”。",
    "(2) 插入目标板，当“等待设备插入\"  变为 “设备已插入”，则可以开始 选择频点",
    "，并发送指令 发送命令。",
};

// Reference replies for reading the log; the two trailing blanks are kept.
inline constexpr std::array<const char*, 4> kReferenceLines{
    "接收命令完成：04 0E 04 0B 1D 20 00  ",
    "",
    "结束命令：01 1F 20 00  ",
    "成功后返回( 04 0E 06 0A 1F 20 0C 00 00)",
};

inline constexpr const char* kWindowFontFamily = "Tahoma";
// A font with Latin and the glyphs of the captions; the setup installs it.
inline constexpr const char* kCjkFontFamily = "WenQuanYi Micro Hei";

}  // namespace app
