#pragma once

#include "link/Bytes.h"

#include <QString>
#include <vector>

namespace kavet::app {

// The commands of the WAN sending window.
enum class WanCommand {
    StartServer,
    StopServer,
    Send,
    TimeCalibration,
    Brightness,
    PowerOn,
    PowerOff,
    TimedSwitch,
    DotFrequency,
    Rename,
    Upgrade,
    Heartbeat,
    Delete,
};

// One row of the device list as the rules see it.
struct WanRowState {
    link::Bytes sn;
    bool online = false;
    bool jobRunning = false;
    bool ticked = false;
    QString content; // the screen chosen in the row
};

// The window as the rules see it.
struct WanWindowState {
    std::vector<WanRowState> rows;
    int selectedRow = -1; // the row under the cursor (Delete acts on it)
    bool listening = false;
    bool compiling = false; // screen data is being prepared for a send
    bool hasScreens = false; // the project has a screen in WAN mode
};

// Whether the window offers the command now. Commands that need ticked rows
// stay enabled without them: they then ask the user to tick some.
bool IsWanCommandEnabled(WanCommand command, const WanWindowState& state);

// The rows the command acts on, in list order: Send, every ticked row with a
// serial number and no running job; the device commands, Upgrade and
// Heartbeat, every ticked row that is online without a running job; Rename,
// the first ticked row; Delete, the selected row; the server commands none.
std::vector<int> WanTargetRows(WanCommand command, const WanWindowState& state);

// The row whose heartbeat starts the heartbeat dialog: the last ticked row
// without a running job, or -1.
int HeartbeatSourceRow(const WanWindowState& state);

// The distinct screens a send compiles, in the order of their first row.
std::vector<QString> ScreensToCompile(const WanWindowState& state, const std::vector<int>& rows);

// Whether the command needs ticked rows (it asks for them when none is).
bool NeedsTickedRows(WanCommand command);

} // namespace kavet::app
