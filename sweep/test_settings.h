#pragma once
// The test settings live in the core, where the window's builders use them too; the runner
// speaks of them by their plain names.

#include "commands/test_settings.h"
#include "sweep/test_timing.h"

namespace sweep {

using rf::ChannelMhz;
using rf::CheckChannel;
using rf::CheckSettings;
using rf::CteSettings;
using rf::CteType;
using rf::Direction;
using rf::kHighestChannel;
using rf::kHighestPowerDbm;
using rf::kHighestReceiverVersion;
using rf::kHighestTransmitterVersion;
using rf::kLowestPowerDbm;
using rf::kLowestVersion;
using rf::kPowerMaximum;
using rf::kPowerMinimum;
using rf::Modulation;
using rf::TestSettings;

}  // namespace sweep
