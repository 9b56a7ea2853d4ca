#pragma once
// The board check beside the port field: which protocol a board on the chosen port
// answers and at which speed, asked on a worker thread so that the dialog stays usable.
// Going away (the dialog closed) stops the check and waits for its thread.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "wire/protocol.h"

class QLabel;
class QPushButton;
class QThread;
class QWidget;

namespace sweep {
struct ProbeResult;
}

class BoardCheck : public QObject {
  Q_OBJECT

 public:
  // `port` names the port at the moment of the click; the button and the label are made
  // children of `parent`, for its layout to place.
  BoardCheck(std::function<QString()> port, QWidget* parent);
  ~BoardCheck() override;

  QPushButton* Button() const { return button_; }
  QLabel* Result() const { return result_; }

 signals:
  // A board answered at `baud` in `protocol`; the port is left at that speed.
  void Found(int baud, wire::Protocol protocol);

 private:
  struct Run;

  void Start();
  void Show(const QString& port, const sweep::ProbeResult& result);
  void Stop();

  std::function<QString()> port_;
  QPushButton* button_;
  QLabel* result_;
  std::shared_ptr<Run> run_;
  QThread* thread_ = nullptr;
};
