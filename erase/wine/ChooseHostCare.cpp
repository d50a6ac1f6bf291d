/*
 * Asks which host this is and makes a new care at each call.
 */
#include "erase/wine/ChooseHostCare.h"

#include "erase/WindowsCare.h"
#include "erase/wine/RunsUnderWine.h"
#include "erase/wine/WineCare.h"

std::shared_ptr<HostCare> ChooseHostCare()
{
    return RunsUnderWine() ? MakeWineCare() : MakeWindowsCare();
}
