/*
 * Marks a file for deletion through its entry and sorts the resulting status into marked, already
 * gone, or staying with a reason.
 */
#include "erase/StandardFileMethod.h"

FileEnd StandardFileMethod::Remove(const FileToGo& file)
{
    FileEnd end;
    end.status = access_.Dispose(file.entry, file.attributes);
    if (nt::Succeeded(end.status))
        end.kind = FileEnd::Kind::Marked; // the walk closes the entry
    else if (nt::Vanished(end.status))
        end.kind = FileEnd::Kind::Gone;
    else
        end.reason = ReasonOf(end.status);
    return end;
}
