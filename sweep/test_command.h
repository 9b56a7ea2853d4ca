#pragma once
// The one builder of test commands lives in the core, where the window's builders use it
// too; the runner speaks of it by its plain names.

#include "commands/test_command.h"
#include "sweep/test_settings.h"

namespace sweep {

using rf::Command;
using rf::FrameOf;
using rf::PhyByte;
using rf::PowerSent;
using rf::ReadBdAddrCommand;
using rf::ResetCommand;
using rf::TestCommand;
using rf::TestEndCommand;

}  // namespace sweep
