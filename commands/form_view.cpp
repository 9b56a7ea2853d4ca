/*
 * Gives views a default hex line by formatting the bytes as text for AppendLine.
 */
#include "commands/form_view.h"

#include "commands/frame_text.h"

namespace rf {

void FormView::AppendHexLine(MemoId memo, std::string_view prefix,
                             std::span<const std::uint8_t> bytes) {
  AppendLine(memo, LogLine(prefix, bytes));
}

}  // namespace rf
