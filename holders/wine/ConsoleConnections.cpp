#include "holders/wine/ConsoleConnections.h"

#include <mutex>
#include <vector>

namespace
{

// The copies kept, each still owned. At the program's end they are let go of, not closed: the system
// closes them after the program's last output, which a close during the exit's clean-up could cut off.
class KeptConnections
{
  public:
    void Keep(base::FileHandle copy)
    {
        std::lock_guard guard(lock_);
        copies_.push_back(std::move(copy));
    }
    ~KeptConnections()
    {
        for (base::FileHandle& copy : copies_)
            copy.release();
    }

  private:
    std::mutex lock_;
    std::vector<base::FileHandle> copies_;
};

KeptConnections& Kept()
{
    static KeptConnections kept;
    return kept;
}

} // namespace

bool HasConsole()
{
    DWORD one = 0;
    return GetConsoleProcessList(&one, 1) != 0;
}

void KeepConsoleConnection(base::FileHandle copy)
{
    Kept().Keep(std::move(copy));
}
