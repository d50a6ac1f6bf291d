#pragma once
// "Secure file deletion": the file's data is overwritten through a handle of its own (see
// SecureOverwrite.h), then its length and name are scrubbed and it is removed. A file whose data another
// name shares, or whose allocated ranges cannot be listed, stays untouched; one that grows through every
// round stays. A stop in the middle of a file's passes ends them at once, between two writes: a file
// with any of its data written by then stays partly overwritten, and says so.

#include "erase/FileMethod.h"
#include "erase/SecureOverwrite.h"

class SecureFileMethod : public FileMethod
{
  public:
    // `care`: the host's, which says whether a second handle is on the file judged.
    SecureFileMethod(OverwriteScheme scheme, unsigned passes, EntryAccess& access, const HostCare& care,
                     const std::atomic<bool>* stop, PassDoneCallback passDone, WriteDoneCallback writeDone = {});
    FileEnd Remove(const FileToGo& file) override;
    // Every file is looked at before it is touched.
    bool TakesTheShortWay() const override { return false; }

  private:
    EntryAccess& access_;
    const HostCare& care_;
    PassDoneCallback passDone_;
    SecureOverwrite overwrite_;
};
