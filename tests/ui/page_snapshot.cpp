// Shows the main window as start-up leaves it, with one page in front, and saves its menu bar and
// client area as a 24-bit BMP: the README's screenshots (scripts/screenshots.sh).
// Usage: page_snapshot <page 0-3> <file.bmp>
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

bool SaveScreenArea(const RECT& area, const char* path)
{
    int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // bottom-up rows, as every reader expects
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    int stride = (width * 3 + 3) & ~3;
    std::vector<unsigned char> bits(static_cast<size_t>(stride) * height);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bits.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + bits.size());
    FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(bits.data(), bits.size(), 1, out) == 1;
    return std::fclose(out) == 0 && ok;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (__argc < 3)
        return 2;
    vcl::Application.Initialize();
    vcl::Application.SetTitle("Purgewell");
    vcl::Application.CreateForm(Form1);
    Form1->Show();
    Form1->PC1->SetActivePageIndex(std::atoi(__argv[1]));
    Form1->PC1->SetFocus(); // as after a click on the tab
    RedrawWindow(Form1->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Wine hands the painted windows to the X server a little later: wait before reading the screen.
    for (DWORD until = GetTickCount() + 1000; GetTickCount() < until; Sleep(20))
        vcl::Application.ProcessMessages();

    // From the top of the menu bar to the bottom of the client area, frame included, title bar left out.
    RECT frame{}, client{};
    GetWindowRect(Form1->Handle(), &frame);
    GetClientRect(Form1->Handle(), &client);
    MapWindowPoints(Form1->Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    LONG top =
        GetMenuBarInfo(Form1->Handle(), OBJID_MENU, 0, &bar) ? bar.rcBar.top : client.top - GetSystemMetrics(SM_CYMENU);
    RECT area{frame.left, top, frame.right, frame.bottom};
    return SaveScreenArea(area, __argv[2]) ? 0 : 1;
}
