// Not a test: another program of the same user that takes the names by which copies of Purgewell in one
// folder find each other before any copy starts. Started as `name_squatter.exe <names> <publish|hold|claim>
// <event prefix>`: it makes the claim, the door and its event under <names> as the program makes them.
// "publish" also writes its own window and process into the door and sets the event, as a running copy
// does; "claim" writes only its process; "hold" writes nothing. Its window takes any start's folder and
// sets "<prefix>-took" when one came. It sets "<prefix>-ready" once all is in place, and ends when its
// window closes.
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/OneCopyDoor.h"

namespace
{

HANDLE took = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA) {
        SetEvent(took);
        return TRUE;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4)
        return 2;
    const std::wstring names = args[1], mode = args[2], prefix = args[3];
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-ready").c_str());
    took = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-took").c_str());
    if (!ready || !took)
        return 3;
    // First, or the test is wrong.
    HANDLE claim = CreateMutexW(nullptr, FALSE, (names + L"-copy").c_str());
    if (!claim || GetLastError() == ERROR_ALREADY_EXISTS)
        return 4;
    HANDLE published = CreateEventW(nullptr, TRUE, FALSE, (names + L"-ready").c_str());
    HANDLE door = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(OneCopyDoor),
                                     (names + L"-window").c_str());
    if (!published || !door || GetLastError() == ERROR_ALREADY_EXISTS)
        return 5;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PurgewellTestSquatter";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"PurgewellTestSquatter", L"Squatter", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, instance, nullptr);
    if (!window)
        return 6;
    if (mode != L"hold") {
        auto* view = static_cast<OneCopyDoor*>(MapViewOfFile(door, FILE_MAP_WRITE, 0, 0, sizeof(OneCopyDoor)));
        if (!view)
            return 7;
        view->Claimant = GetCurrentProcessId();
        if (mode == L"publish")
            view->Window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
        UnmapViewOfFile(view);
        if (mode == L"publish")
            SetEvent(published);
    }
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
