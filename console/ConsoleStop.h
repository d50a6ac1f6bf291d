#pragma once
// Ctrl+C and Ctrl+Break: the run going on stops at once, as the window's Stop does (no removal starts
// after it), the question waiting for an answer ends as stopped, and no later folder is touched.

class EraseRun;

// Installs the handler for the life of the program.
void WatchConsoleStop();
// The run the next Ctrl+C stops; nullptr for none. Held under a lock, so the handler never meets a run
// that has gone.
void SetStoppableRun(EraseRun* run);
bool StopRequested();
// What Ctrl+C does, for a stop the program itself sees first (a read of the console that Ctrl+C ended
// before the handler ran).
void RequestStop();

// While it lives, Ctrl+C and Ctrl+Break cancel the read of the console this thread waits in (the
// question's): the system ends such a read for Ctrl+C on its own, but not for Ctrl+Break, nor once the
// read has been made without line processing.
class PendingQuestion
{
  public:
    PendingQuestion();
    ~PendingQuestion();
    PendingQuestion(const PendingQuestion&) = delete;
    PendingQuestion& operator=(const PendingQuestion&) = delete;
};
