// Not a test: another program that writes to a file. Started as
// `file_writer.exe <file> <event prefix> <text>`, it opens the file for appending with every sharing
// right, as a log writer does, and then appends the text each time "<prefix>-ask" is set, answering
// every step on "<prefix>-done", until "<prefix>-quit" is set. An open that fails ends it at once with
// the open's error as its exit code.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4)
        return 2;
    const std::wstring prefix = args[2];
    const std::wstring text = args[3];
    HANDLE ask = OpenEventW(SYNCHRONIZE, FALSE, (prefix + L"-ask").c_str());
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"-done").c_str());
    HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, (prefix + L"-quit").c_str());
    if (!ask || !done || !quit)
        return 3;
    HANDLE file =
        CreateFileW(args[1], FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    const std::string bytes(text.begin(), text.end()); // the tests pass ASCII
    SetEvent(done);
    const HANDLE waits[] = {quit, ask};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            return 4;
        SetEvent(done);
    }
    CloseHandle(file);
    return 0;
}
