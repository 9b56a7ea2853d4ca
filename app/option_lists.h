#pragma once
// Item lists of the drop-down lists and radio groups. Every drop-down item
// begins with the value the builders parse out of it.

#include <QString>
#include <QStringList>

#include "wire/rf_channel.h"

namespace app {

inline constexpr int kChannelCount = wire::kLastRfChannel + 1;

// "0x0a :Fixed 2422Mhz": lower-case hex, a blank before the colon.
QString ChannelRow(int channel);

QStringList ReceiveChannelItems();   // the channel rows
QStringList TransmitChannelItems();  // the channel rows and the two hopping rows
QStringList PatternItems();
QStringList ModeItems();
QStringList TestTypeItems();
QStringList HciVersionItems();
QStringList PhyItems();

}  // namespace app
