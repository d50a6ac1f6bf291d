#pragma once
// Resource identifiers shared by the resource script and the code.

#define IDR_BANNER 101 // the main window's banner, a baseline JPEG (RCDATA)
// The application icon is the icon group named "MAINICON".
