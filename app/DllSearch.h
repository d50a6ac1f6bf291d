#pragma once
// The program runs elevated and may be started from any folder (a Downloads folder, say): no DLL
// placed beside the executable may ever be loaded in place of a system one.

// Restricts the process's DLL search to the system folder. False where the system lacks the call
// (Windows Vista, or Windows 7 without its update); the search then stays as it was.
bool RestrictDllSearchToSystem32();
