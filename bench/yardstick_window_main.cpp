// The yardstick for start-up: a plain Qt Widgets program with the kinds of
// control the tool's window really has, at the same size and in the same
// fonts, and none of the tool's own code: editable lists without completers,
// Chinese captions, radio groups, labelled fields, memos in large fonts,
// buttons, a tool button with a menu, and a splitter with two views above a
// one-line field. What a first window of this kind costs any Qt program is
// what the tool's start-up is compared with.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/window_geometry.h"
#include "app/window_texts.h"

namespace geo = app::geometry;

namespace {

constexpr int kChannels = 40;
constexpr int kShortLists = 8;
constexpr int kResultFields = 5;
constexpr int kLogStretch = 3;
constexpr int kSecondViewStretch = 2;

QFont Font(const QFont& base, int pixel_size, bool bold = false) {
  QFont font(base);
  font.setFamilies({QString::fromUtf8(app::kWindowFontFamily),
                    QString::fromUtf8(app::kCjkFontFamily), base.family()});
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QStringList Items(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i)
    items << QStringLiteral("0x%1 :Fixed %2Mhz").arg(i, 2, 16, QLatin1Char('0')).arg(2402 + 2 * i);
  return items;
}

QComboBox* List(QWidget* parent, const QRect& bounds, int items) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->addItems(Items(items));
  box->setGeometry(bounds);
  return box;
}

QGroupBox* Radios(QWidget* parent, const char* caption, int count, int columns,
                  const QRect& bounds) {
  auto* group = new QGroupBox(Utf8(caption), parent);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(geo::kRadioMargin, geo::kRadioMargin, geo::kRadioMargin,
                           geo::kRadioMargin);
  for (int i = 0; i < count; ++i) {
    auto* radio = new QRadioButton(QStringLiteral("Item %1").arg(i), group);
    radio->setChecked(i == 0);
    grid->addWidget(radio, i / columns, i % columns);
  }
  group->setGeometry(bounds);
  return group;
}

QPlainTextEdit* Memo(QWidget* parent, int pixel_size, const QString& text) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setFont(Font(parent->font(), pixel_size));
  memo->setMinimumWidth(geo::kMemoMinimumWidth);
  return memo;
}

QWidget* Panel(QWidget* parent, int width, int height) {
  auto* panel = new QWidget(parent);
  panel->setFixedWidth(width);
  panel->setMinimumHeight(height);
  return panel;
}

QHBoxLayout* Row(QWidget* parent) {
  auto* row = new QHBoxLayout(parent);
  row->setContentsMargins(0, 0, 0, 0);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(Utf8(app::kWindowCaption));
  window.setFont(Font(window.font(), geo::kDefaultFontPx));
  auto* column = new QVBoxLayout(&window);

  auto* headline = new QLabel(Utf8(app::kHeadline), &window);
  headline->setFixedHeight(geo::kHeadlineHeight);
  headline->setAlignment(Qt::AlignCenter);
  headline->setFont(Font(window.font(), geo::kHeadlineFontPx, true));
  column->addWidget(headline);

  auto* transmitter = new QGroupBox(Utf8(app::kTransmitterGroupCaption), &window);
  transmitter->setFixedHeight(geo::kTransmitterBandHeight);
  QWidget* tx_panel = Panel(transmitter, geo::kTransmitterPanelWidth, geo::kTestTypeRect.bottom());
  Radios(tx_panel, app::kTestTypeCaption, 5, 1, geo::kTestTypeRect);
  for (const QRect& r : {geo::kTxChannelRect, geo::kPatternRect, geo::kModeRect, geo::kTxPowerRect})
    List(tx_panel, r, r == geo::kTxChannelRect ? kChannels + 2 : kShortLists);
  QHBoxLayout* tx_row = Row(transmitter);
  tx_row->addWidget(tx_panel);
  tx_row->addWidget(Memo(transmitter, geo::kTxPreviewFontPx, Utf8(app::kHeadline)), 1);
  column->addWidget(transmitter);

  auto* receiver = new QGroupBox(Utf8(app::kReceiverGroupCaption), &window);
  receiver->setFixedHeight(geo::kReceiverBandHeight);
  QWidget* rx_panel = Panel(receiver, geo::kReceiverPanelWidth, geo::kRxChannelRect.bottom());
  List(rx_panel, geo::kRxChannelRect, kChannels);
  QHBoxLayout* rx_row = Row(receiver);
  rx_row->addWidget(rx_panel);
  rx_row->addWidget(Memo(receiver, geo::kRxPreviewFontPx, {}), 1);
  column->addWidget(receiver);

  auto* result = new QGroupBox(&window);
  result->setFixedHeight(geo::kResultBandHeight);
  auto* per = new QGroupBox(Utf8(app::kPerGroupCaption), result);
  per->setGeometry(geo::kPerGroupRect);
  const char* labels[kResultFields] = {app::kTotalPacketsLabel, app::kReceivedLabel,
                                       app::kLostLabel, app::kPerLabel, app::kSuccessRateLabel};
  for (int i = 0; i < kResultFields; ++i) {
    auto* label = new QLabel(Utf8(labels[i]), per);
    label->move(geo::kPerFieldLefts[i], geo::kPerFieldTop - label->sizeHint().height());
    auto* field = new QLineEdit(per);
    field->setGeometry(QRect(QPoint(geo::kPerFieldLefts[i], geo::kPerFieldTop), geo::kPerFieldSize));
  }
  auto* result_row = Row(result);
  result_row->setContentsMargins(geo::kReferenceRect.left(), geo::kReferenceRect.top(), 0, 0);
  result_row->addWidget(Memo(result, geo::kDefaultFontPx, Utf8(app::kHeadline)), 1);
  column->addWidget(result);

  auto* commands = new QWidget(&window);
  QWidget* buttons = Panel(commands, geo::kCommandPanelWidth, geo::kDetectRect.bottom());
  for (const QRect& r : {geo::kResetRect, geo::kReadMacRect, geo::kStopRect, geo::kClearRect,
                         geo::kSendRect, geo::kDetectRect})
    (new QPushButton(Utf8(app::kReceivedLabel), buttons))->setGeometry(r);
  Radios(buttons, app::kHciVersionCaption, 2, 2, geo::kHciVersionRect);
  Radios(buttons, app::kPhySelectCaption, 2, 2, geo::kPhySelectRect);

  auto* right = new QWidget(commands);
  auto* splitter = new QSplitter(Qt::Horizontal, right);
  auto* log_pane = new QWidget(splitter);
  auto* status = new QLabel(log_pane);
  status->setWordWrap(true);
  auto* menu_button = new QToolButton(log_pane);
  menu_button->setText(QStringLiteral("Session"));
  menu_button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(menu_button);
  menu->addAction(QStringLiteral("Decoded view"))->setCheckable(true);
  menu->addAction(QStringLiteral("Save log..."));
  menu->addAction(QStringLiteral("Save capture..."));
  menu_button->setMenu(menu);
  auto* status_row = new QHBoxLayout;
  status_row->addWidget(status, 1);
  status_row->addWidget(menu_button, 0, Qt::AlignTop);
  auto* pane_column = new QVBoxLayout(log_pane);
  pane_column->setContentsMargins(0, 0, 0, 0);
  pane_column->addLayout(status_row);
  auto* log = new QPlainTextEdit(log_pane);
  log->setReadOnly(true);
  log->setMinimumHeight(geo::kLogMinimumHeight);
  pane_column->addWidget(log, 1);
  splitter->addWidget(log_pane);
  splitter->addWidget(new QListWidget(splitter));
  splitter->setStretchFactor(0, kLogStretch);
  splitter->setStretchFactor(1, kSecondViewStretch);
  auto* right_column = new QVBoxLayout(right);
  right_column->setContentsMargins(0, 0, 0, 0);
  right_column->addWidget(splitter, 1);
  auto* last_line = new QLineEdit(right);
  last_line->setFixedHeight(geo::kLastFrameHeight);
  right_column->addWidget(last_line);
  QHBoxLayout* command_row = Row(commands);
  command_row->addWidget(buttons);
  command_row->addWidget(right, 1);
  column->addWidget(commands, 1);

  window.resize(geo::kClientSize);
  window.show();
  return app.exec();
}
