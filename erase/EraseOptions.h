#pragma once
// What a run is asked to do: the options of the Settings, Deletion and Filters pages as the erase
// command hands them to the engine.

#include <cstdint>
#include <string>
#include <vector>

#include "erase/Bool32.h"
#include "erase/SecureOverwrite.h"

// How a file that is to go goes.
enum class EraseMethod : std::uint8_t {
    Standard, // removed at once
    Secure,   // overwritten through its own handle first (see SecureOverwrite.h), then removed
    Restart,  // removed at once; what is in use is scheduled for removal at the next restart
};

struct EraseOptions {
    // Files below the chosen folder are removed.
    Bool32 Recurse = kBool32False;
    // Files directly in the chosen folder stay.
    Bool32 SkipMain = kBool32False;
    // The walk pauses 10 ms before every listing result.
    Bool32 ReduceMem = kBool32False;
    EraseMethod Method = EraseMethod::Standard;
    OverwriteScheme Scheme = OverwriteScheme::DoD7Pass;
    // Passes of OverwriteScheme::CustomRandomized, 1 to 35.
    unsigned Passes = 3;
    // Only files whose extension is one of Extensions go (see ExtensionFilter.h); the entries are
    // taken as the user typed them ("*.tmp", ".TMP", "tmp.tmp", "." for names without one).
    bool OnlyExtensions = false;
    std::vector<std::wstring> Extensions;
    // Nothing is removed, overwritten or scheduled: every entry is reached and judged as a run would, and
    // what would go is counted as gone (EraseCounts::Bytes adds up its files' sizes).
    bool Preview = false;
};
