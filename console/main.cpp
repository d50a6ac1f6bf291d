// Purgewell.com: the console companion of Purgewell.exe. No window, no Settings.ini: a script behaves
// the same wherever it runs.
#include <windows.h>

#include "console/ConsoleProgram.h"

int main()
{
    return RunConsoleProgram(GetCommandLineW());
}
