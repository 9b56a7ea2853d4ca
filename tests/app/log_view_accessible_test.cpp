// What a screen reader gets from the log: ranges, the count, and the line,
// word or character at an offset agree with the whole text, also after old
// lines went past the cap and the "dropped" line in front grew a digit; and a
// question costs the lines it touches, not the log's length.

#include "app/log_view_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QStringList>
#include <string>
#include <vector>

#include "app/log_view.h"

namespace app::test {
namespace {

QAccessibleTextInterface* TextOf(LogView& view) {
  InstallLogViewAccessibility();
  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(&view);
  return log == nullptr ? nullptr : log->textInterface();
}

// Lines of every kind the log holds: commands, replies as bytes, notes in
// Chinese, and one with a character outside the BMP (two UTF-16 units).
void AppendMixed(LogView& view, int n) {
  const std::uint8_t reply[] = {0x04, 0x0E, 0x04, 0x01, static_cast<std::uint8_t>(n), 0x0C, 0x00};
  switch (n % 4) {
    case 0:
      view.AppendLine("send Rx cmd->01 1D 20 01 " + std::to_string(n));
      break;
    case 1:
      view.AppendHexLine("Recv:", reply);
      break;
    case 2:
      view.AppendLine("串口未打开 " + std::to_string(n));
      break;
    case 3:
      view.AppendLine("plug \xF0\x9F\x94\x8C " + std::to_string(n));
      break;
  }
}

// The start of every line in `text` and one past its end.
std::vector<int> LineStarts(const QString& text) {
  std::vector<int> starts{0};
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n')) starts.push_back(i + 1);
  }
  starts.push_back(static_cast<int>(text.size()) + 1);
  return starts;
}

struct Stage {
  const char* what;
  int lines_appended;  // in all, with a cap of kCap
};
constexpr std::size_t kCap = 6;

TEST(LogViewAccessible, RangesCountAndLinesAgreeWithTheWholeTextAsLinesComeAndGo) {
  LogView view(nullptr, kCap);
  QAccessibleTextInterface* text = TextOf(view);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 0);
  EXPECT_EQ(text->text(0, -1), QString());

  const Stage stages[] = {
      {"a single line", 1},
      {"up to the cap", static_cast<int>(kCap)},
      {"one line dropped", static_cast<int>(kCap) + 1},
      {"nine dropped", static_cast<int>(kCap) + 9},
      {"ten dropped: the dropped line grows a digit", static_cast<int>(kCap) + 10},
      {"many dropped", 1000},
  };
  int appended = 0;
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.what);
    while (appended < stage.lines_appended) AppendMixed(view, appended++);
    const QString whole = view.ToPlainText();
    ASSERT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, -1), whole);
    // Every range, across line boundaries, the surrogate pair included.
    for (int start = 0; start <= whole.size(); ++start) {
      for (int end = start; end <= whole.size(); ++end) {
        ASSERT_EQ(text->text(start, end), whole.mid(start, end - start))
            << "text(" << start << ", " << end << ")";
      }
    }
    // The line at every offset, with its line break, as a reader reads line by line.
    const std::vector<int> starts = LineStarts(whole);
    std::size_t line = 0;
    for (int offset = 0; offset < whole.size(); ++offset) {
      while (starts[line + 1] <= offset) ++line;
      const int end = std::min<int>(starts[line + 1], static_cast<int>(whole.size()));
      int got_start = -1, got_end = -1;
      ASSERT_EQ(text->textAtOffset(offset, QAccessible::LineBoundary, &got_start, &got_end),
                whole.mid(starts[line], end - starts[line]))
          << "offset " << offset;
      EXPECT_EQ(got_start, starts[line]);
      EXPECT_EQ(got_end, end);
    }
    EXPECT_EQ(text->cursorPosition(), starts[starts.size() - 2]) << "the newest line";
  }
}

TEST(LogViewAccessible, CharactersWordsAndNeighboursAroundAnOffset) {
  LogView view;
  view.AppendLine("send Rx cmd->01 1D 20 01 13 ");
  view.AppendLine("plug \xF0\x9F\x94\x8C here");
  const std::uint8_t reply[] = {0x04, 0x0E, 0x04};
  view.AppendHexLine("Recv:", reply);
  QAccessibleTextInterface* text = TextOf(view);
  ASSERT_NE(text, nullptr);
  const QString whole = view.ToPlainText();
  const int second = static_cast<int>(whole.indexOf(QStringLiteral("plug")));
  const int third = static_cast<int>(whole.indexOf(QStringLiteral("Recv:")));

  struct Case {
    const char* what;
    int offset;
    QAccessible::TextBoundaryType boundary;
    int direction;  // -1 before, 0 at, 1 after
    QString expected;
    int expected_start;
  };
  const int plug_char = second + 5;  // the high surrogate
  const Case cases[] = {
      {"a character", 0, QAccessible::CharBoundary, 0, QStringLiteral("s"), 0},
      {"both halves of a surrogate pair", plug_char, QAccessible::CharBoundary, 0,
       whole.mid(plug_char, 2), plug_char},
      {"the word at an offset inside it", 6, QAccessible::WordBoundary, 0, QStringLiteral("Rx"), 5},
      {"a word on the next line", second + 1, QAccessible::WordBoundary, 0, QStringLiteral("plug"),
       second},
      {"the line before", third + 2, QAccessible::LineBoundary, -1,
       whole.mid(second, third - second), second},
      {"the line after", 3, QAccessible::LineBoundary, 1, whole.mid(second, third - second),
       second},
      {"nothing after the last line", third, QAccessible::LineBoundary, 1, QString(), -1},
      {"nothing before the first line", 2, QAccessible::LineBoundary, -1, QString(), -1},
      {"the last line at the very end", static_cast<int>(whole.size()), QAccessible::LineBoundary,
       0, whole.mid(third), third},
  };
  for (const Case& c : cases) {
    int start = -1, end = -1;
    QString got;
    if (c.direction < 0) {
      got = text->textBeforeOffset(c.offset, c.boundary, &start, &end);
    } else if (c.direction > 0) {
      got = text->textAfterOffset(c.offset, c.boundary, &start, &end);
    } else {
      got = text->textAtOffset(c.offset, c.boundary, &start, &end);
    }
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(start, c.expected_start) << c.what;
    if (c.expected_start >= 0) {
      EXPECT_EQ(whole.mid(start, end - start), got) << c.what;
    }
  }
}

// What one round of a reader's questions costs, in lines turned into text.
std::uint64_t LinesRenderedByQuestions(LogView& view) {
  QAccessibleTextInterface* text = TextOf(view);
  const std::uint64_t before = view.Log().LinesRendered();
  const int count = text->characterCount();
  const int middle = count / 2;
  int start = 0, end = 0;
  text->text(middle, middle + 200);
  text->textAtOffset(middle, QAccessible::LineBoundary, &start, &end);
  text->textBeforeOffset(middle, QAccessible::LineBoundary, &start, &end);
  text->textAfterOffset(middle, QAccessible::WordBoundary, &start, &end);
  text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
  text->attributes(middle, &start, &end);
  return view.Log().LinesRendered() - before;
}

TEST(LogViewAccessible, AQuestionCostsAFewLinesOnAShortLogAndAFullOne) {
  std::vector<std::uint64_t> costs;
  for (const int lines : {1'000, 150'000}) {  // the second is past the cap
    LogView view;
    view.resize(400, 300);
    for (int n = 0; n < lines; ++n) AppendMixed(view, n);
    costs.push_back(LinesRenderedByQuestions(view));

    // The control's value is what is on screen, not the log.
    const std::uint64_t before = view.Log().LinesRendered();
    QAccessible::queryAccessibleInterface(&view)->text(QAccessible::Value);
    const auto [first, last] = view.VisibleLines();
    EXPECT_GT(last, first);
    EXPECT_EQ(view.Log().LinesRendered() - before, last - first);
  }
  // Where the middle falls decides whether a neighbour takes one line more;
  // the log's length decides nothing.
  for (const std::uint64_t cost : costs) EXPECT_LE(cost, 20U) << "a round renders a few lines";
}

}  // namespace
}  // namespace app::test
