#pragma once
// The owner of a handle from the NT layer's open calls.

#include <windows.h>

#include "base/NtApi.h"
#include "base/UniqueAny.h"

struct NtHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { NtClose(handle); }
};

using NtHandle = base::UniqueAny<NtHandleTraits>;
