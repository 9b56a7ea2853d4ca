#pragma once

#include <string>
#include <string_view>

namespace rf {

// The text of the error box: the message with a full stop appended when it
// is not empty and its last character sorts after '.'.
std::string ErrorBoxText(std::string_view message);

}  // namespace rf
