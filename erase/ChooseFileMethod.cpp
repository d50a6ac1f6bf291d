/*
 * Maps the chosen erase method to an object: Secure gets one built with the scheme, passes, stop
 * flag and callbacks, while Standard and Restart share one that needs just the entry access.
 */
#include "erase/ChooseFileMethod.h"

#include "erase/SecureFileMethod.h"
#include "erase/StandardFileMethod.h"

std::unique_ptr<FileMethod> MakeFileMethod(const EraseOptions& options, EntryAccess& access,
                                           const std::atomic<bool>* stop, const PassDoneCallback& passDone,
                                           const WriteDoneCallback& writeDone)
{
    switch (options.Method) {
    case EraseMethod::Secure:
        return std::make_unique<SecureFileMethod>(options.Scheme, options.Passes, access, access.Care(), stop, passDone,
                                                  writeDone);
    case EraseMethod::Standard:
    case EraseMethod::Restart: // removed at once as well; the walk schedules what is in use
        break;
    }
    // Outside the switch, so a value that no case names still yields a method.
    return std::make_unique<StandardFileMethod>(access);
}
