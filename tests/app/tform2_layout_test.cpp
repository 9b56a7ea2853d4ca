// Five bands top to bottom: the first four keep their heights, the fifth
// takes what is left; nothing is cut off at the start-up size.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QSplitter>
#include <QTest>
#include <QTranslator>
#include <QCoreApplication>

#include "app/decoded_view.h"
#include "app/status_label.h"

#include "form_fixture.h"

namespace app::test {
namespace {

// Checks the form's geometry in three ways: exact band rectangles, the sharing out of extra
// height, and a recursive walk that looks for cut-off controls. Bands() supplies the panels for
// both the rectangle check and the walk. Tests that change the size go through ResizeTo, which
// waits for the layout, so what they read afterwards is settled. A derived fixture repeats the
// walk with a translator installed before the base SetUp runs.
constexpr int kWidth = 964;
constexpr int kHeight = 617;
// In the order of Bands(), by index. They add up to 354, which leaves 617 - 354 = 263 for the
// fifth band at the start-up height.
constexpr int kFixedBandHeights[] = {41, 143, 86, 84};

class LayoutTest : public FormTest {
 protected:
  std::vector<QWidget*> Bands() const {
    return {form_->Panel1, form_->GroupBox1, form_->GroupBox2, form_->GroupBox3, form_->Panel2};
  }

  void ResizeTo(QSize size) {
    form_->resize(size);
    // QRect::bottom() is the last row inside, so a height of 817 means 816. The size must be one
    // the form accepts: below the minimum this wait would time out.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form_->Panel2->geometry().bottom() == size.height() - 1; }));
  }

  void ExpectBands(QSize size) {
    int top = 0;
    const auto bands = Bands();
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const QRect band = bands[i]->geometry();
      // At height 617 the tops run 0, 41, 184, 270, 354; the last band has no entry in the table
      // and takes the remainder.
      const int height =
          i < std::size(kFixedBandHeights) ? kFixedBandHeights[i] : size.height() - top;
      EXPECT_EQ(band, QRect(0, top, size.width(), height)) << "band " << i + 1;
      top += height;
    }
  }
};

TEST_F(LayoutTest, BandsAtTheStartUpSize) {
  ExpectBands(QSize(kWidth, kHeight));
}

TEST_F(LayoutTest, ExtraHeightGoesToTheLogAreaAndEdit1StaysAtTheBottom) {
  constexpr int kExtraHeight = 200, kExtraWidth = 236;
  // Read before the resize, so the later checks can demand that the splitter gains all 200 pixels
  // and the status line none.
  const int log_area_height = form_->LogSplitter->height();
  const int status_height = form_->StatusLine->height();
  const QSize larger(kWidth + kExtraWidth, kHeight + kExtraHeight);
  ResizeTo(larger);
  ExpectBands(larger);
  EXPECT_EQ(form_->LogSplitter->height(), log_area_height + kExtraHeight);
  EXPECT_EQ(form_->StatusLine->height(), status_height);
  // The hex log and the decoded pane below it share the height.
  EXPECT_GT(form_->Memo4->height(), kExtraHeight / 2);
  EXPECT_GT(form_->Decoded->height(), kExtraHeight / 2);
  const QRect edit1 = form_->Edit1->geometry();
  EXPECT_EQ(edit1.bottom(), form_->Panel6->rect().bottom());
  EXPECT_EQ(edit1.right(), form_->Panel6->rect().right());
  EXPECT_EQ(edit1.height(), 21);
  // The edit starts on the row right after the splitter's last one, with neither gap nor overlap.
  EXPECT_EQ(form_->LogSplitter->geometry().bottom() + 1, edit1.top());
}

// A control whose rectangle leaves its parent's, or whose text needs more
// room than it has, is cut off on screen.
void ExpectNotClipped(const QWidget* widget, const std::string& path) {
  const std::string here = path + "/" + widget->metaObject()->className();
  // Must not be null, so the walk starts at the bands and not at the window itself.
  const QWidget* parent = widget->parentWidget();
  EXPECT_TRUE(parent->rect().contains(widget->geometry())) << here;

  const QSize size = widget->size();
  // This branch has to come first: a QRadioButton is also a QAbstractButton and would otherwise
  // get the looser text check meant for other buttons.
  if (qobject_cast<const QRadioButton*>(widget) != nullptr ||
      qobject_cast<const QLabel*>(widget) != nullptr) {
    EXPECT_LE(widget->sizeHint().width(), size.width()) << here;
    EXPECT_LE(widget->sizeHint().height(), size.height()) << here;
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    const QFontMetrics metrics = button->fontMetrics();
    // Only the bare text is measured, strictly smaller than the button so that some room is left
    // for its frame.
    EXPECT_LT(metrics.horizontalAdvance(button->text()), size.width()) << here;
    EXPECT_LT(metrics.height(), size.height()) << here;
  } else if (qobject_cast<const QComboBox*>(widget) != nullptr ||
             qobject_cast<const QLineEdit*>(widget) != nullptr) {
    // Height alone is checked, since a long text can scroll sideways in an edit field.
    EXPECT_LE(widget->fontMetrics().height(), widget->contentsRect().height()) << here;
  } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    // The style decides where the caption goes, so it is asked for the rectangle instead of
    // assuming a height.
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    EXPECT_TRUE(group->rect().contains(label)) << here;
    // Children sit below the caption.
    for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible() && !group->title().isEmpty()) {
        // bottom() is the caption's last row, so a child may share that one row but not start
        // higher.
        EXPECT_GE(child->geometry().top(), label.bottom())
            << here << " child " << child->metaObject()->className();
      }
    }
  }
  // Inside composite controls only their own parts live.
  if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
      qobject_cast<const QLineEdit*>(widget)) {
    return;
  }
  // Direct children only, because the recursion goes deeper and holds each widget against its own
  // parent. A hidden child is skipped with everything inside it.
  for (const QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) ExpectNotClipped(child, here);
  }
}

TEST_F(LayoutTest, NothingIsClippedAtTheStartUpSize) {
  for (const QWidget* band : Bands()) ExpectNotClipped(band, "TForm2");
}

TEST_F(LayoutTest, NothingIsClippedAtTheMinimumSize) {
  ResizeTo(form_->minimumSize());
  for (const QWidget* band : Bands()) ExpectNotClipped(band, "TForm2");
  // The reference text never scrolls: its four lines are all in view.
  EXPECT_EQ(form_->Memo3->verticalScrollBar()->maximum(), 0);
}

class EnglishLayoutTest : public LayoutTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(translator_.load(QStringLiteral(":/i18n/ble-rf-test_en.qm")));
    // Comes before the base SetUp so that texts translated while the form is set up are already
    // the English ones.
    QCoreApplication::installTranslator(&translator_);
    LayoutTest::SetUp();
  }
  void TearDown() override {
    LayoutTest::TearDown();
    // Keeps the translation from reaching tests that run later in the same process.
    QCoreApplication::removeTranslator(&translator_);
  }
  // QCoreApplication holds only a pointer to it, so it has to live as long as it is installed.
  QTranslator translator_;
};

TEST_F(EnglishLayoutTest, NothingIsClippedAtTheStartUpOrTheMinimumSize) {
  for (const QWidget* band : Bands()) ExpectNotClipped(band, "TForm2");
  ResizeTo(form_->minimumSize());
  for (const QWidget* band : Bands()) ExpectNotClipped(band, "TForm2");
  EXPECT_EQ(form_->Memo3->verticalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace app::test
