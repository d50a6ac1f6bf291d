#include "shell/uGen.h"

#include "base/ProgramFolder.h"

std::string GetAppFolder()
{
    return base::ProgramFolder();
}
