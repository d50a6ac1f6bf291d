#pragma once
// Where a search for holders picks how it finds the system's handles, once: the one place in holders/
// that asks whether the program runs under Wine.

#include "holders/HandleSearch.h"
#include "holders/ProcessFacts.h"

struct SearchWay {
    // Whether the other processes' memory is read for their current folders.
    ProcessMemory memory = ProcessMemory::Read;
    // How their handles are found.
    void (*walk)(HandleSearch& search) = nullptr;
};

// Elsewhere the system's list of every handle, the other processes' memory read; under Wine process by
// process, their memory left alone (reading it stops the process through the wine server, and the whole
// prefix waits while it does).
SearchWay ChooseSearch();
