#pragma once

#include <cstdlib>

// A property a fuzz target holds: when it fails the run stops, and the
// fuzzer keeps the input as a reproducer.
inline void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}
