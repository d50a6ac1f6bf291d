// Not a test: another program that holds an entry, with a window of its own. Started as
// `file_holder.exe <hold|cwd|idle> <path> <event prefix> [refuse] [crowd] [shell]`: "hold" opens the file
// for reading with no sharing at all, as an editor holds its document; "cwd" makes the folder its current
// folder, as a shell inside it does; "idle" holds nothing. "refuse" makes its window ignore the request to
// close; "crowd" opens a few hundred more handles, pipes among them and a pipe one of its threads is
// blocked reading; "shell" makes its window the shell's desktop window (SetShellWindow), as the shell's
// own is. It sets "<prefix>-ready" once all is held, "<prefix>-asked" at each request to close, answers
// WM_APP by setting "<prefix>-probed" (what was posted before it has been handled by then), and ends when
// its window closes.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

extern "C" __declspec(dllimport) BOOL WINAPI SetShellWindow(HWND window); // user32, not in the SDK headers

namespace
{

bool refuse = false;
HANDLE asked = nullptr, probed = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP) {
        SetEvent(probed);
        return 0;
    }
    if (msg == WM_CLOSE) {
        SetEvent(asked);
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
    bool crowd = false, shell = false;
    for (int i = 4; i < count; ++i) {
        refuse = refuse || std::wstring(args[i]) == L"refuse";
        crowd = crowd || std::wstring(args[i]) == L"crowd";
        shell = shell || std::wstring(args[i]) == L"shell";
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-ready").c_str());
    asked = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-asked").c_str());
    probed = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-probed").c_str());
    if (!ready || !asked || !probed)
        return 3;
    HANDLE held = INVALID_HANDLE_VALUE;
    if (mode == L"hold") {
        held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE)
            return static_cast<int>(GetLastError());
    } else if (mode == L"cwd" && !SetCurrentDirectoryW(path.c_str())) {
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
    if (shell && !SetShellWindow(window))
        return 5; // there is a shell already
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
