#include "app/error_text.h"

namespace rf {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Compared as unsigned so a message ending in a multi-byte character gets
  // its full stop too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text.push_back('.');
  }
  return text;
}

}  // namespace rf
