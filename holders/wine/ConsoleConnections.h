#pragma once
// Copies of other processes' console connections that this program keeps open to its end. Under Wine the
// wine server takes a process off its console when that process closes any handle on a console connection
// (an object of type "Device"), even a copy of another process's: the console program would lose its own
// output and Ctrl+C. So a copy on a device, made while this process has a console, is never closed by
// the program; the system closes it when the program ends.

#include "base/UniqueHandles.h"

// True while this process has a console.
bool HasConsole();

// Keeps `copy` open until the program ends.
void KeepConsoleConnection(base::FileHandle copy);
