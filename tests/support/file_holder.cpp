// Not a test: another program that holds an entry, with a window of its own. Started as
// `file_holder.exe <hold|cwd> <path> <event prefix> [refuse] [crowd]`: "hold" opens the file for reading
// with no sharing at all, as an editor holds its document; "cwd" makes the folder its current folder, as
// a shell inside it does. "refuse" makes its window ignore the request to close; "crowd" opens a few
// hundred more handles, pipes among them and a pipe one of its threads is blocked reading. It sets
// "<prefix>-ready" once all is held, and ends when its window closes.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace
{

bool refuse = false;

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        if (!refuse)
            DestroyWindow(window);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

DWORD WINAPI ReadForEver(void* pipe)
{
    char byte = 0;
    DWORD read = 0;
    ReadFile(static_cast<HANDLE>(pipe), &byte, 1, &read, nullptr); // nobody ever writes
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4)
        return 2;
    const std::wstring mode = args[1], path = args[2], prefix = args[3];
    bool crowd = false;
    for (int i = 4; i < count; ++i) {
        refuse = refuse || std::wstring(args[i]) == L"refuse";
        crowd = crowd || std::wstring(args[i]) == L"crowd";
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-ready").c_str());
    if (!ready)
        return 3;
    HANDLE held = INVALID_HANDLE_VALUE;
    if (mode == L"hold") {
        held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE)
            return static_cast<int>(GetLastError());
    } else if (!SetCurrentDirectoryW(path.c_str())) {
        return static_cast<int>(GetLastError());
    }
    std::vector<HANDLE> many;
    if (crowd) {
        for (int i = 0; i < 100; ++i) {
            HANDLE read = nullptr, write = nullptr;
            if (CreatePipe(&read, &write, nullptr, 0)) {
                many.push_back(read);
                many.push_back(write);
            }
        }
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        for (int i = 0; i < 200; ++i)
            many.push_back(CreateFileW(self, FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
        const std::wstring name = L"\\\\.\\pipe\\" + prefix + L"-blocked";
        HANDLE server =
            CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
        HANDLE client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        many.push_back(server);
        many.push_back(client);
        if (client != INVALID_HANDLE_VALUE)
            CloseHandle(CreateThread(nullptr, 0, ReadForEver, client, 0, nullptr));
    }

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PurgewellTestHolder";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"PurgewellTestHolder", L"Holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, instance, nullptr);
    if (!window)
        return 4;
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    return 0;
}
