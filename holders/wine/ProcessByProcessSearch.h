#pragma once
// The process-by-process way, Wine's: each process's handle numbers tried in turn. Under Wine 8 the
// system's list of every handle is not asked: the wine server can fail while it compiles one beside
// processes that open and close many handles, and every process of the prefix then waits for ever.

#include "holders/HandleSearch.h"

void SearchProcessByProcess(HandleSearch& search);
