#include "app/error_text.h"

#include <gtest/gtest.h>

namespace rf {
namespace {

struct ErrorTextCase {
  const char* message;
  const char* shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxTextTest, AppendsAFullStopOnlyAfterCharactersSortingAfterIt) {
  EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(ErrorTextCase{"", ""},
                      ErrorTextCase{"Specified device not found (COM3).", "Specified device not found (COM3)."},
                      ErrorTextCase{"Can't open specified device /dev/ttyS0 (Error 16, Device or resource busy)",
                                    "Can't open specified device /dev/ttyS0 (Error 16, Device or resource busy)"},
                      ErrorTextCase{"device gone", "device gone."},
                      ErrorTextCase{"count 3", "count 3."},  // digits sort after '.'
                      ErrorTextCase{"wait-", "wait-"},       // '-' sorts before '.'
                      ErrorTextCase{"串口已断开", "串口已断开."}));

}  // namespace
}  // namespace rf
