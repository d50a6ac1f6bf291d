#pragma once
// Where a run picks how its files go, from the options, once.

#include <atomic>
#include <memory>

#include "erase/EntryAccess.h"
#include "erase/EraseOptions.h"
#include "erase/FileMethod.h"

// The method `options` ask for, for one worker, which lends it its entry access.
std::unique_ptr<FileMethod> MakeFileMethod(const EraseOptions& options, EntryAccess& access, bool guardByName,
                                           const std::atomic<bool>* stop, const PassDoneCallback& passDone,
                                           const WriteDoneCallback& writeDone = {});
