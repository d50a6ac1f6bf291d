#pragma once
// "Standard file deletion" (and the removal at once of "Delete files after reboot"): the file is marked
// for deletion through its handle and goes when the handle closes.

#include "erase/FileMethod.h"

class StandardFileMethod : public FileMethod
{
  public:
    explicit StandardFileMethod(EntryAccess& access) : access_(access) {}
    FileEnd Remove(const FileToGo& file) override;

  private:
    EntryAccess& access_;
};
