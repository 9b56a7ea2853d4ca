// A typed device path that does not exist: the error box names it, the port stays
// closed and the window goes on working.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "app/log_view.h"
#include "serial/tvacomm.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

class MissingDevice : public OperatorTest {};

TEST_F(MissingDevice, IsNamedInTheErrorBoxAndTheWindowStaysUsable) {
  const QString path = QStringLiteral("/dev/ble-rf-e2e-absent");
  ASSERT_FALSE(QFile::exists(path));
  OpenThroughDialog(path);

  EXPECT_EQ(TakeErrors(), QStringList{QStringLiteral("Specified device not found (") + path +
                                      QStringLiteral(").")});
  EXPECT_FALSE(form_->VaComm1->Active());
  EXPECT_EQ(form_->Button2->text(), QStringLiteral("打开串口"));

  Click(form_->Button1);
  EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Serial Not Opened!")});
  EXPECT_EQ(form_->Edit1->text(), QStringLiteral("send Reset cmd->01 03 0C 00 "));
}

}  // namespace
}  // namespace app::test
