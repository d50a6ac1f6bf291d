/*
 * Marks a folder's result as failed with a fixed reason, and prints the reason a result holds as
 * one line.
 */
#include "console/FolderPreview.h"

#include "console/ConsoleStream.h"

void PreviewFolder(PreparedFolder, const ConsoleRequest&, FolderResult& result)
{
    result.End = FolderEnd::Failed;
    result.Reason = L"The preview is not available.";
    result.Code = ExitCode::Failed;
}

void PrintPreview(const ConsoleStream& out, const ConsoleRequest&, const FolderResult& result)
{
    out.Write(result.Reason + L"\r\n");
}
