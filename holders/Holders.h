#pragma once
// Which processes hold files open. Every open handle of another process is found, and a handle counts as
// one on a file when the file it is on has the same identity (volume serial number and file index): never
// by name, so a file of the same name elsewhere is never taken for it. Another process's handle is
// copied only to ask which file it is on, and only once its type says it is a disk file; a pipe or a
// device, whose questions can wait for ever, is asked its type alone, on a thread that may be left
// waiting (HandleAsker). Nothing here closes, changes or ends anything of another process.

#include <vector>

#include "erase/Stayed.h"
#include "holders/Holder.h"

// Asks the whole system, on the caller's thread (never the window's: it can take a while), for about
// `budgetMs` at most. How the handles are found is chosen once per search (holders/wine/ChooseSearch).
HolderSearch FindHolders(const std::vector<FileIdentity>& files, unsigned budgetMs);
