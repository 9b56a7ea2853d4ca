#include "link/port_toggle.h"

#include <string>

#include "link/device_detection.h"

namespace rf {

void Button2Click(Bench& bench) {
  auto& port = bench.VaComm1;
  if (port.Active()) {
    port.Close();
    bench.Form.SetText(TextField::Button2, kOpenPortCaption);
  } else if (bench.VaConfigDialog1.Execute() == kDialogOk && !port.PortName().empty()) {
    // Cancel opens nothing: the operator who backs out of the dialog expects
    // the port to stay as it was.
    port.Open();
    bench.Form.SetText(TextField::Button2,
                       std::string(kClosePortCaptionPrefix) + port.PortName() + kClosePortCaptionSuffix);
  }
  if (!port.Active()) StopDetection(bench);
}

void PortLost(Bench& bench, std::string_view reason) {
  bench.VaComm1.Close();
  bench.Form.SetText(TextField::Button2, kOpenPortCaption);
  StopDetection(bench);
  throw CommError(std::string(reason));
}

}  // namespace rf
