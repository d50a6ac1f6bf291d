#pragma once
// The questions put to a copy of another process's handle: whether it is on a disk file, and which. They
// run on a thread of their own, one at a time, so that one that does not come back (a device that never
// answers) costs only that thread: it is left waiting, never killed, and a new one takes the next
// questions.

#include <memory>

#include "base/UniqueHandles.h"
#include "erase/Stayed.h"

// A handle's answer: whether it is on a disk file, and which file.
struct HandleAnswer {
    bool disk = false;
    bool folder = false;
    FileIdentity identity;
};

class HandleAsker
{
  public:
    HandleAsker() = default;
    HandleAsker(const HandleAsker&) = delete;
    HandleAsker& operator=(const HandleAsker&) = delete;
    // Lets the thread end once it is idle (or once its question comes back).
    ~HandleAsker();

    // The answer for `handle` (closed by the asker once asked), or false when it did not come in time.
    bool Ask(base::FileHandle handle, HandleAnswer& answer);

  private:
    struct State;
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> state_; // the thread's, shared with it; null until the first question
};
