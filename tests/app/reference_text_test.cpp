// The reference replies beside the result fields are what an operator
// compares the log with; each example must read, byte for byte, as the reply
// it names, in either language.

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTranslator>
#include <variant>

#include "form_fixture.h"
#include "wire/command_reply.h"
#include "wire/opcodes.h"
#include "wire/status_codes.h"

namespace app::test {
namespace {

struct ReferenceReply {
  int line;  // in the reference text
  std::uint16_t opcode;
};

// The receiver test's Command Complete and LE Test End's reply on success.
constexpr ReferenceReply kReplies[] = {
    {0, wire::kOpLeReceiverTestV1},
    {3, wire::kOpLeTestEnd},
};

// The first run of hex bytes that starts with an event indicator.
wire::Bytes EventBytes(const QString& line) {
  static const QRegularExpression kRun(QStringLiteral("04( [0-9A-Fa-f]{2})+"));
  const QRegularExpressionMatch match = kRun.match(line);
  wire::Bytes bytes;
  if (!match.hasMatch()) return bytes;
  for (const QString& hex : match.captured().split(QLatin1Char(' ')))
    bytes.push_back(static_cast<std::uint8_t>(hex.toUInt(nullptr, 16)));
  return bytes;
}

void ExpectRepliesOfSuccess(const QPlainTextEdit& reference) {
  const QStringList lines = reference.toPlainText().split(QLatin1Char('\n'));
  for (const ReferenceReply& expected : kReplies) {
    ASSERT_LT(expected.line, lines.size());
    const QString& line = lines[expected.line];
    SCOPED_TRACE(line.toStdString());
    const wire::ReplyOutcome outcome = wire::ParseCommandReply(EventBytes(line));
    const auto* reply = std::get_if<wire::CommandReply>(&outcome);
    ASSERT_NE(reply, nullptr) << "no Command Complete in the example";
    EXPECT_EQ(reply->opcode, expected.opcode);
    EXPECT_EQ(reply->status, wire::kStatusSuccess);
  }
}

class ReferenceText : public FormTest {};

TEST_F(ReferenceText, ExamplesAreRepliesOfSuccessInChinese) {
  ExpectRepliesOfSuccess(*form_->Memo3);
}

class EnglishReferenceText : public FormTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(translator_.load(QStringLiteral(":/i18n/ble-rf-test_en.qm")));
    QCoreApplication::installTranslator(&translator_);
    FormTest::SetUp();
  }
  void TearDown() override {
    FormTest::TearDown();
    QCoreApplication::removeTranslator(&translator_);
  }
  QTranslator translator_;
};

TEST_F(EnglishReferenceText, ExamplesAreRepliesOfSuccessInEnglish) {
  ExpectRepliesOfSuccess(*form_->Memo3);
}

}  // namespace
}  // namespace app::test
