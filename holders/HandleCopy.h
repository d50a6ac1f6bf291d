#pragma once
// Copies of another process's handles, each held by an owner: a copy is made only to ask it questions
// (its object type here, its file through HandleAsker) and is closed when its owner goes. Closing a copy
// never closes the other process's handle.

#include <windows.h>

#include <cstdint>

#include "base/UniqueHandles.h"

// A copy of handle `value` of `process` (opened with PROCESS_DUP_HANDLE) with the same access; empty when
// it cannot be made (no such handle, or the process refuses).
base::FileHandle CopyOf(HANDLE process, ULONG_PTR value);

enum class ObjectType : std::uint8_t {
    File,   // files, pipes and most devices
    Device, // a device itself; under Wine also a console connection
    Other,
};

// The handle's object type, as the system names it; Other when it does not say.
ObjectType TypeOf(HANDLE handle);
