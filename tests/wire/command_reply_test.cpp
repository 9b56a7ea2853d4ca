#include "wire/command_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace wire {
namespace {

struct GoodCase {
  const char* name;
  Bytes packet;
  CommandReply expected;
};

class ParseCommandReplyGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ParseCommandReplyGood, ReadsEveryField) {
  const ReplyOutcome outcome = ParseCommandReply(GetParam().packet);
  ASSERT_TRUE(std::holds_alternative<CommandReply>(outcome));
  EXPECT_EQ(std::get<CommandReply>(outcome), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseCommandReplyGood,
    ::testing::Values(
        //        H4    evt   len   ncmd  opcode      status count
        GoodCase{"test_end",
                 {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                 {ReplyKind::CommandComplete, 1, 0x201F, 0x00, {0x07, 0x00}}},
        GoodCase{"reset",
                 {0x04, 0x0E, 0x04, 0x05, 0x03, 0x0C, 0x00},
                 {ReplyKind::CommandComplete, 5, 0x0C03, 0x00, {}}},
        //        H4    evt   len   ncmd  opcode      status BD_ADDR (least significant first)
        GoodCase{
            "read_bd_addr",
            {0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11},
            {ReplyKind::CommandComplete, 1, 0x1009, 0x00, {0x66, 0x55, 0x44, 0x33, 0x22, 0x11}}},
        GoodCase{"nop_without_return_parameters",
                 {0x04, 0x0E, 0x03, 0x01, 0x00, 0x00},
                 {ReplyKind::CommandComplete, 1, 0x0000, std::nullopt, {}}},
        //        H4    evt   len   status ncmd opcode
        GoodCase{"status_unknown_command",
                 {0x04, 0x0F, 0x04, 0x01, 0x01, 0x7B, 0x20},
                 {ReplyKind::CommandStatus, 1, 0x207B, 0x01, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  Bytes packet;
  ReplyError expected;
};

class ParseCommandReplyBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseCommandReplyBad, NamesTheReason) {
  const ReplyOutcome outcome = ParseCommandReply(GetParam().packet);
  ASSERT_TRUE(std::holds_alternative<ReplyError>(outcome));
  EXPECT_EQ(std::get<ReplyError>(outcome), GetParam().expected);
  EXPECT_FALSE(ReplyErrorText(GetParam().expected).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseCommandReplyBad,
    ::testing::Values(BadCase{"empty", {}, ReplyError::TooShort},
                      BadCase{"header_cut", {0x04, 0x0E}, ReplyError::TooShort},
                      BadCase{"command_packet", {0x01, 0x03, 0x0C, 0x00}, ReplyError::NotEvent},
                      BadCase{"hardware_error", {0x04, 0x10, 0x01, 0x00}, ReplyError::OtherEvent},
                      BadCase{"le_meta", {0x04, 0x3E, 0x01, 0x01}, ReplyError::OtherEvent},
                      BadCase{"length_claims_more",
                              {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07},
                              ReplyError::LengthDisagrees},
                      BadCase{"length_claims_less",
                              {0x04, 0x0E, 0x04, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                              ReplyError::LengthDisagrees},
                      BadCase{"complete_without_opcode",
                              {0x04, 0x0E, 0x02, 0x01, 0x1F},
                              ReplyError::ParameterLengthWrongForEvent},
                      BadCase{"status_too_short",
                              {0x04, 0x0F, 0x03, 0x00, 0x01, 0x1F},
                              ReplyError::ParameterLengthWrongForEvent},
                      BadCase{"status_too_long",
                              {0x04, 0x0F, 0x05, 0x00, 0x01, 0x1F, 0x20, 0x00},
                              ReplyError::ParameterLengthWrongForEvent}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wire
