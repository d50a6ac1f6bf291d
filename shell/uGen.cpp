#include "shell/uGen.h"

#include "vcl/SysUtils.h"

#include <windows.h>

#include <cstring>

std::string GetAppFolder()
{
    // 261 bytes: a path of MAX_PATH characters and its NUL. On a cut path the call may leave no NUL,
    // hence the bounded length.
    char buffer[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return vcl::ExtractFilePath(std::string(buffer, strnlen(buffer, sizeof buffer)));
}
