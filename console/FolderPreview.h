#pragma once
// /Preview: a folder walked as a run would walk it, nothing removed; what would go is counted and what
// would stay is listed with its reason.

#include "console/ConsoleSwitches.h"
#include "console/FolderResult.h"
#include "erase/EraseRun.h"

class ConsoleStream;

void PreviewFolder(PreparedFolder folder, const ConsoleRequest& request, FolderResult& result);
void PrintPreview(const ConsoleStream& out, const ConsoleRequest& request, const FolderResult& result);
