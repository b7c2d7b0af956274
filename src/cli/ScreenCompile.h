#pragma once

#include "cli/CliSession.h"

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavet::cli {

// The compilation time fixed by SOURCE_DATE_EPOCH (whole seconds since
// 1970, UTC); nothing when unset; false in `valid` when it is no number.
std::optional<QDateTime> FixedCompilationTime(bool& valid);

// A screen of a loaded project, checked and compiled for sending.
struct CompiledScreen {
    NodeId screen = 0;
    std::vector<uint8_t> bytes;
};

// Loads `project` into the session, takes the screen named `screenName`
// (the first screen when empty) and makes it current, or fails with the
// exit code after printing why.
std::optional<int> LoadScreen(CliSession& session, const QString& project, const QString& screenName,
    CliContext& context, NodeId& screen);

// Loads the project and runs the send check and the compiler on the screen,
// as every send path does; `outputPath` is where the compiler also writes
// the screen data (empty: nowhere). The compilation time written into the
// data is the clock's, or SOURCE_DATE_EPOCH's when that is set, so that
// the same project compiles to the same bytes. Nothing on success, else
// the exit code after printing why.
std::optional<int> CompileScreen(CliSession& session, const QString& project, const QString& screenName,
    const QString& outputPath, CliContext& context, CompiledScreen& result);

} // namespace kavet::cli
