#pragma once
// Everything a handler may touch, passed as one value so that each handler is
// a plain function of it and tests can assemble one from fakes.

#include "commands/form_view.h"
#include "commands/measured_count.h"
#include "commands/shared_state.h"
#include "commands/comm_port.h"
#include "commands/timer.h"

namespace rf {

struct Bench {
  SharedStateRecord& State;
  FormView& Form;
  CommPort& VaComm1;
  ConfigDialog& VaConfigDialog1;
  Timer& Timer1;
  Timer& Timer2;
  // None: every count is taken as measured, as a bench without an exchange
  // record must.
  const MeasuredCount* Measured = nullptr;
};

}  // namespace rf
