// The yardstick for start-up: a plain Qt Widgets window with 40 controls and
// nothing else, built as a program of its own.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {
constexpr int kPlainControls = 40;
constexpr int kGridColumns = 4;
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* grid = new QGridLayout(&window);
  for (int i = 0; i < kPlainControls; ++i) {
    QWidget* c = nullptr;
    switch (i % 3) {
      case 0:
        c = new QPushButton(QStringLiteral("Button %1").arg(i));
        break;
      case 1:
        c = new QLabel(QStringLiteral("Label %1").arg(i));
        break;
      default:
        c = new QLineEdit(QStringLiteral("Edit %1").arg(i));
        break;
    }
    grid->addWidget(c, i / kGridColumns, i % kGridColumns);
  }
  window.show();
  return app.exec();
}
