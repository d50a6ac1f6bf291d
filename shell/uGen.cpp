/*
 * Forwards to base::ProgramFolder, so both give the same folder string.
 */
#include "shell/uGen.h"

#include "base/ProgramFolder.h"

std::wstring GetAppFolder()
{
    return base::ProgramFolder();
}
