#pragma once
// The kernel and registry handles the program opens, each owned through base::UniqueAny.

#include "base/UniqueAny.h"

#include <windows.h>

namespace base
{

// Opening calls report failure with null or INVALID_HANDLE_VALUE, depending on the call.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { FindClose(handle); }
};

// Root keys the caller passes in are never put into an owner.
struct RegKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type key) { return key != nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};

// A view of a file mapping (MapViewOfFile).
struct MappedViewTraits {
    using Type = void*;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type view) { return view != nullptr; }
    static void Close(Type view) { UnmapViewOfFile(view); }
};

using FileHandle = UniqueAny<KernelHandleTraits>; // files, processes and the like
using FindHandle = UniqueAny<FindHandleTraits>;   // FindFirstFile listings
using RegKey = UniqueAny<RegKeyTraits>;
using MappedView = UniqueAny<MappedViewTraits>;

} // namespace base
