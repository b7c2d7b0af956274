/*
 * Checks the WAN window's command rules as a table: for each command and window state, whether the
 * command is offered and which row indexes it acts on. Each case starts from the same listening
 * state with four rows and changes a single field through With, so a failing case points at one
 * condition. A separate test covers the row a heartbeat starts from, the order and deduplication
 * of screens to compile, and which commands need ticked rows.
 */
#include "app/wan/WanRules.h"

#include <gtest/gtest.h>

using namespace kavet::app;

namespace {

// Rows: A online idle ticked, B offline ticked, C online busy ticked, D online idle unticked.
WanWindowState Listening()
{
    WanWindowState state;
    state.listening = true;
    state.hasScreens = true;
    // Each row gives its serial bytes, then the online, busy and ticked flags in the order the
    // comment above names them, then the screen it shows; A, C and D share S1, so row sets that
    // mix them check deduplication.
    state.rows = { { { 'A' }, true, false, true, QStringLiteral("S1") },
        { { 'B' }, false, false, true, QStringLiteral("S2") },
        { { 'C' }, true, true, true, QStringLiteral("S1") },
        { { 'D' }, true, false, false, QStringLiteral("S1") } };
    // D is selected but unticked, which lets the Delete case show that Delete follows the
    // selection and not the ticks.
    state.selectedRow = 3;
    return state;
}

// One table row: name becomes the test's suffix, while enabled and targets are the expected
// results for command on state.
struct RuleCase {
    const char* name;
    WanCommand command;
    WanWindowState state;
    bool enabled;
    std::vector<int> targets;
};

// The state is taken by value, so each case changes its own copy of Listening() and the cases
// never share changes; a captureless lambda converts to the function pointer.
WanWindowState With(WanWindowState state, void (*change)(WanWindowState&))
{
    change(state);
    return state;
}

class WanRuleTest : public testing::TestWithParam<RuleCase> { };

TEST_P(WanRuleTest, EnabledStateAndTargets)
{
    const RuleCase& c = GetParam();
    // Both rules are checked for every case, so a disabled command must also report no targets.
    EXPECT_EQ(IsWanCommandEnabled(c.command, c.state), c.enabled);
    EXPECT_EQ(WanTargetRows(c.command, c.state), c.targets);
}

// Worked targets: Send takes A and B (ticked, not busy) and drops C (busy) and D (unticked),
// giving {0, 1}; Brightness and the other online-only commands also drop offline B, giving {0};
// Rename with A unticked takes B, the first remaining ticked row, even though C is ticked too.
INSTANTIATE_TEST_SUITE_P(Table, WanRuleTest,
    testing::Values(RuleCase { "StartWhileStopped", WanCommand::StartServer, WanWindowState {}, true, {} },
        RuleCase { "StartWhileListening", WanCommand::StartServer, Listening(), false, {} },
        RuleCase { "StopWhileListening", WanCommand::StopServer, Listening(), true, {} },
        RuleCase { "StopWhileCompiling", WanCommand::StopServer,
            With(Listening(), [](WanWindowState& s) { s.compiling = true; }), false, {} },
        // Offline rows get the data queued; a busy row is skipped.
        RuleCase { "SendTickedIdleRows", WanCommand::Send, Listening(), true, { 0, 1 } },
        RuleCase { "SendWithoutServer", WanCommand::Send,
            With(Listening(), [](WanWindowState& s) { s.listening = false; }), false, {} },
        RuleCase { "SendWithoutWanScreens", WanCommand::Send,
            With(Listening(), [](WanWindowState& s) { s.hasScreens = false; }), false, {} },
        RuleCase { "SendWhileCompiling", WanCommand::Send,
            With(Listening(), [](WanWindowState& s) { s.compiling = true; }), false, {} },
        RuleCase { "SendSkipsRowsWithoutSerialNumber", WanCommand::Send,
            With(Listening(), [](WanWindowState& s) { s.rows[0].sn.clear(); }), true, { 1 } },
        RuleCase { "BrightnessOnlineIdleTicked", WanCommand::Brightness, Listening(), true, { 0 } },
        RuleCase { "TimeCalibrationOnlineIdleTicked", WanCommand::TimeCalibration, Listening(), true, { 0 } },
        RuleCase { "UpgradeOnlineIdleTicked", WanCommand::Upgrade, Listening(), true, { 0 } },
        RuleCase { "HeartbeatOnlineIdleTicked", WanCommand::Heartbeat, Listening(), true, { 0 } },
        RuleCase { "CommandWithNothingTickedStaysOffered", WanCommand::PowerOff,
            With(Listening(),
                [](WanWindowState& s) {
                    // With nothing ticked the command stays enabled but has no targets; the window
                    // then asks the user to tick a row.
                    for (auto& row : s.rows) {
                        row.ticked = false;
                    }
                }),
            true, {} },
        RuleCase { "RenameTakesTheFirstTickedRow", WanCommand::Rename,
            With(Listening(), [](WanWindowState& s) { s.rows[0].ticked = false; }), true, { 1 } },
        RuleCase { "DeleteTakesTheSelectedRowTickedOrNot", WanCommand::Delete, Listening(), true, { 3 } },
        RuleCase { "DeleteWithoutSelection", WanCommand::Delete,
            With(Listening(), [](WanWindowState& s) { s.selectedRow = -1; }), false, {} },
        RuleCase { "DeleteWithoutServer", WanCommand::Delete,
            With(Listening(), [](WanWindowState& s) { s.listening = false; }), false, {} }),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// HeartbeatSourceRow scans for the last ticked row that is not busy: D is unticked and C busy, so
// it gives B (1), then A (0) once B is unticked, then -1 when none is left. ScreensToCompile keeps
// the first-seen order of the given rows and each screen once: rows 0 to 3 show S1, S2, S1, S1 and
// give S1, S2, while rows 1, 0 give S2, S1.
TEST(WanRulesTest, HeartbeatStartsFromTheLastTickedIdleRowAndEachScreenCompilesOnce)
{
    WanWindowState state = Listening();
    EXPECT_EQ(HeartbeatSourceRow(state), 1) << "C is busy";
    state.rows[1].ticked = false;
    EXPECT_EQ(HeartbeatSourceRow(state), 0);
    state.rows[0].ticked = false;
    EXPECT_EQ(HeartbeatSourceRow(state), -1);

    const WanWindowState all = Listening();
    EXPECT_EQ(ScreensToCompile(all, { 0, 1, 2, 3 }), (std::vector<QString> { "S1", "S2" }));
    EXPECT_EQ(ScreensToCompile(all, { 1, 0 }), (std::vector<QString> { "S2", "S1" }));
    EXPECT_TRUE(NeedsTickedRows(WanCommand::Send));
    EXPECT_FALSE(NeedsTickedRows(WanCommand::Delete));
}

} // namespace
