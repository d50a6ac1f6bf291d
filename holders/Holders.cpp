/*
 * Runs one search: the chosen way walks the handles into a HandleSearch, which then gives up its
 * result.
 */
#include "holders/Holders.h"

#include "holders/HandleSearch.h"
#include "holders/wine/ChooseSearch.h"

HolderSearch FindHolders(const std::vector<FileIdentity>& files, unsigned budgetMs)
{
    if (files.empty())
        return {};
    const SearchWay way = ChooseSearch();
    HandleSearch search(files, budgetMs, way.memory);
    way.walk(search);
    return search.TakeResult();
}
