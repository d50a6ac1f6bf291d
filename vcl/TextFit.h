#pragma once
// Text fitted into a width in pixels, as drawn with the font selected into a device context.

#include <windows.h>

#include <string>

namespace vcl
{

// `text` when it fits in `width`; otherwise cut in the middle with an ellipsis, keeping its start and all
// that follows its last backslash (a path keeps its file name). When even that part does not fit it is
// kept whole after the ellipsis, and the one who draws it cuts its end.
std::wstring CutInTheMiddle(HDC dc, const std::wstring& text, int width);

} // namespace vcl
