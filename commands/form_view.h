#pragma once
// What the test logic needs from the window, and nothing more. The Qt window
// implements it; tests use a fake. Texts are UTF-8.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rf {

// Controls whose text the logic reads or sets.
enum class TextField {
  ComboBox1,     // transmit channel
  ComboBox3,     // payload pattern
  ComboBox4,     // transmitter mode
  ComboBox5,     // receive channel
  LabeledEdit1,  // total packets
  LabeledEdit2,  // received
  LabeledEdit3,  // PER
  LabeledEdit4,  // lost
  LabeledEdit5,  // success rate
  Edit1,         // last frame sent
  Button2,       // open / close port
  Button7,       // single-carrier detection
};

enum class MemoId { Memo1, Memo2, Memo4 };

enum class RadioGroupId { RadioGroup_Test_Type, RadioGroup1, RadioGroup2 };

inline constexpr int kNoItemSelected = -1;

class FormView {
 public:
  virtual ~FormView() = default;

  virtual std::string Text(TextField field) const = 0;
  // Setting the text a control already shows must do nothing and raise no
  // change event.
  virtual void SetText(TextField field, std::string_view text) = 0;

  virtual void AppendLine(MemoId memo, std::string_view line) = 0;
  // A log line made of a prefix and bytes in log form ("XX " each). Views that
  // keep the raw bytes instead of the text override it.
  virtual void AppendHexLine(MemoId memo, std::string_view prefix,
                             std::span<const std::uint8_t> bytes);
  virtual void ClearLines(MemoId memo) = 0;

  // Index of the checked item, kNoItemSelected when none is checked.
  virtual int ItemIndex(RadioGroupId group) const = 0;
  virtual void SetEnabled(RadioGroupId group, bool enabled) = 0;

  // The user's decimal separator, for the rate fields.
  virtual std::string DecimalSeparator() const { return "."; }
};

}  // namespace rf
