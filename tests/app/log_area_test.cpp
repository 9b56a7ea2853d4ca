// The log area as an operator sees it: the status line keeps its one or two
// lines wherever the splitter is dragged, and the hex log wraps between bytes
// at every width, never inside one.

#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

#include "app/decoded_view.h"
#include "app/status_label.h"
#include "form_fixture.h"

namespace app::test {
namespace {

using LogAreaTest = FormTest;

// Drags the handle between the hex log and the decoded pane by `dy` pixels.
void DragSplitter(QSplitter* splitter, int dy) {
  QSplitterHandle* handle = splitter->handle(1);
  const QPoint from = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step) {
    QTest::mouseMove(handle, from + QPoint(0, dy * step / kSteps));
  }
  QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, dy));
  QCoreApplication::processEvents();
}

TEST_F(LogAreaTest, TheStatusLineKeepsTwoLinesWhereverTheSplitterIsDragged) {
  const QString texts[] = {
      QStringLiteral("Reset done"),
      QStringLiteral("✖ LE Receiver Test rejected: 0x12 Invalid HCI Command Parameters"),
      // A capture failure names a path: longer than two lines at any width.
      QStringLiteral("⚠ capture stopped after 123456 packets: writing "
                     "/home/operator/.cache/ble-rf-test/captures/session-AbCdEf.btsnoop failed: "
                     "No space left on device; the log goes on, the capture does not, and "
                     "saving it later gives the packets written until then"),
  };
  const int two_lines = kStatusLines * form_->StatusLine->fontMetrics().lineSpacing();
  const QSize sizes[] = {form_->size(), form_->minimumSize()};
  const int drags[] = {-60, 90, -400, 400};
  for (const QSize& size : sizes) {
    form_->resize(size);
    QCoreApplication::processEvents();
    for (const QString& text : texts) {
      form_->StatusLine->setText(text);
      for (const int dy : drags) {
        SCOPED_TRACE(QStringLiteral("%1x%2, drag %3, %4")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(dy)
                         .arg(text)
                         .toStdString());
        const int log_height = form_->Memo4->height();
        DragSplitter(form_->LogSplitter, dy);
        EXPECT_NE(form_->Memo4->height(), log_height) << "the drag moved nothing";
        EXPECT_GE(form_->StatusLine->ShownLines(), 1);
        EXPECT_LE(form_->StatusLine->ShownLines(), kStatusLines);
        EXPECT_GE(form_->StatusLine->contentsRect().height(), two_lines);
        EXPECT_LE(form_->StatusLine->height(), two_lines + form_->StatusLine->fontMetrics().lineSpacing());
        // What is drawn fits the label's width, and the text reads from its start.
        for (const QString& line : form_->StatusLine->ShownText()) {
          EXPECT_LE(form_->StatusLine->fontMetrics().horizontalAdvance(line),
                    form_->StatusLine->contentsRect().width())
              << line.toStdString();
        }
        EXPECT_TRUE(text.startsWith(form_->StatusLine->ShownText().first()));
      }
    }
  }
}

TEST_F(LogAreaTest, TheHexLogWrapsBetweenBytesAtEveryWidth) {
  std::vector<std::uint8_t> burst(200);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i * 7);
  form_->AppendHexLine(rf::MemoId::Memo4, "Recv:", burst);
  form_->AppendLine(rf::MemoId::Memo4, "send Rx cmd->01 1D 20 01 13 ");
  const int margins = 2 * 3;  // the log's text margin on either side
  const int widths[] = {700, 577, 401, 333, 250, 131};
  for (const int width : widths) {
    form_->Memo4->resize(width, form_->Memo4->height());
    QCoreApplication::processEvents();
    for (std::size_t line = 0; line < 2; ++line) {
      SCOPED_TRACE("width " + std::to_string(width) + ", line " + std::to_string(line));
      const QStringList rows = form_->Memo4->RowTexts(line);
      EXPECT_EQ(rows.join(QString()), form_->Memo4->ToPlainText().split(QLatin1Char('\n'))[line]);
      for (qsizetype r = 0; r < rows.size(); ++r) {
        // Every row but the last ends after a whole byte and its blank.
        if (r + 1 < rows.size()) {
          EXPECT_TRUE(rows[r].endsWith(QLatin1Char(' '))) << rows[r].toStdString();
        }
        EXPECT_LE(form_->Memo4->fontMetrics().horizontalAdvance(rows[r].trimmed()),
                  form_->Memo4->viewport()->width() - margins)
            << rows[r].toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace app::test
