#pragma once
// Where a run picks how its files go, from the options, once.

#include <atomic>
#include <memory>

#include "erase/EntryAccess.h"
#include "erase/EraseOptions.h"
#include "erase/FileMethod.h"

// The method `options` ask for, for one worker, which lends it its entry access (and with it the host's
// care).
std::unique_ptr<FileMethod> MakeFileMethod(const EraseOptions& options, EntryAccess& access,
                                           const std::atomic<bool>* stop, const PassDoneCallback& passDone,
                                           const WriteDoneCallback& writeDone = {});
