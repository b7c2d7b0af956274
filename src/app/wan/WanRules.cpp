/*
 * Rules for the WAN window, worked out over a plain snapshot of it (WanWindowState): which
 * commands are enabled, which rows each command acts on, which row seeds the heartbeat dialog, and
 * which distinct screens a send must compile. The window builds the snapshot and asks these
 * functions, and nothing here touches widgets or the server. WanTargetRows checks
 * IsWanCommandEnabled first, so a disabled command targets no row.
 */
#include "app/wan/WanRules.h"

#include <algorithm>

namespace kavet::app {

namespace {

// The commands sent to controllers as jobs. Upgrade and Heartbeat count here too, so they share
// the online, no-running-job filter and need ticked rows.
bool IsDeviceJob(WanCommand command)
{
    switch (command) {
    case WanCommand::TimeCalibration:
    case WanCommand::Brightness:
    case WanCommand::PowerOn:
    case WanCommand::PowerOff:
    case WanCommand::TimedSwitch:
    case WanCommand::DotFrequency:
    case WanCommand::Upgrade:
    case WanCommand::Heartbeat:
        return true;
    default:
        return false;
    }
}

// Indices of the rows that keep accepts, in ascending order; for example, ticks on rows 0 and 2 of
// three give {0, 2}.
template<typename Keep> std::vector<int> RowsWhere(const WanWindowState& state, Keep keep)
{
    std::vector<int> rows;
    for (int i = 0; i < int(state.rows.size()); ++i) {
        if (keep(state.rows[size_t(i)])) {
            rows.push_back(i);
        }
    }
    return rows;
}

} // namespace

bool NeedsTickedRows(WanCommand command)
{
    return command == WanCommand::Send || command == WanCommand::Rename || IsDeviceJob(command);
}

bool IsWanCommandEnabled(WanCommand command, const WanWindowState& state)
{
    switch (command) {
    case WanCommand::StartServer:
        return !state.listening;
    case WanCommand::StopServer:
        return state.listening && !state.compiling;
    case WanCommand::Send:
        return state.listening && !state.compiling && state.hasScreens;
    case WanCommand::Delete:
        // Delete needs a selected row inside the list: -1 (nothing selected) or an index past the
        // end disables it.
        return state.listening && !state.compiling && state.selectedRow >= 0
            && state.selectedRow < int(state.rows.size());
    default:
        // The device commands and the rename need the server's records.
        return state.listening && !state.compiling;
    }
}

std::vector<int> WanTargetRows(WanCommand command, const WanWindowState& state)
{
    if (!IsWanCommandEnabled(command, state)) {
        return {};
    }
    if (command == WanCommand::Send) {
        // Send does not require the row to be online, only a serial number, a chosen screen and no
        // running job.
        return RowsWhere(state, [](const WanRowState& row) {
            return row.ticked && !row.sn.empty() && !row.jobRunning && !row.content.isEmpty();
        });
    }
    if (IsDeviceJob(command)) {
        return RowsWhere(
            state, [](const WanRowState& row) { return row.ticked && row.online && !row.jobRunning; });
    }
    if (command == WanCommand::Rename) {
        const auto ticked = RowsWhere(state, [](const WanRowState& row) { return row.ticked; });
        // Only the first ticked row is renamed; for example, ticks on rows 1 and 3 give {1}.
        return ticked.empty() ? ticked : std::vector<int> { ticked.front() };
    }
    if (command == WanCommand::Delete) {
        // The enabled check above has already kept selectedRow within the rows.
        return { state.selectedRow };
    }
    return {};
}

int HeartbeatSourceRow(const WanWindowState& state)
{
    const auto rows = RowsWhere(state, [](const WanRowState& row) { return row.ticked && !row.jobRunning; });
    // The last one in list order: idle ticked rows 0 and 4 give 4.
    return rows.empty() ? -1 : rows.back();
}

std::vector<QString> ScreensToCompile(const WanWindowState& state, const std::vector<int>& rows)
{
    std::vector<QString> names;
    for (const int row : rows) {
        const QString& name = state.rows[size_t(row)].content;
        // A linear search keeps the order of first appearance; rows using screens A, B, A give {A,
        // B}.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace kavet::app
