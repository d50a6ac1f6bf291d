#pragma once
// Ctrl+C and Ctrl+Break: the run going on stops at once, as the window's Stop does (no removal starts
// after it), and no later folder is touched.

class EraseRun;

// Installs the handler for the life of the program.
void WatchConsoleStop();
// The run the next Ctrl+C stops; nullptr for none. Held under a lock, so the handler never meets a run
// that has gone.
void SetStoppableRun(EraseRun* run);
bool StopRequested();
