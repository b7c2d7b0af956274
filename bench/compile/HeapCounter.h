#pragma once

#include <cstdint>

// Counts the heap bytes in use in this program: every malloc-family call is
// passed to the C library and its block size added or taken away. For
// measuring how much memory one piece of work needs at its peak.
namespace heap {

int64_t InUse();
int64_t Peak();
// Starts a new peak from what is in use now.
void ResetPeak();

} // namespace heap
