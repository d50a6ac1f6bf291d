/*
 * Picks one of two walks and pairs it with whether other processes' memory is read.
 */
#include "holders/wine/ChooseSearch.h"

#include "erase/wine/RunsUnderWine.h"
#include "holders/HandleListSearch.h"
#include "holders/wine/ProcessByProcessSearch.h"

SearchWay ChooseSearch()
{
    if (RunsUnderWine())
        return {ProcessMemory::LeftAlone, SearchProcessByProcess};
    return {ProcessMemory::Read, SearchTheHandleList};
}
