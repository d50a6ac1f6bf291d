/*
 * Starts the console program in one of two ways and gives the tests what it wrote. RunPiped joins
 * it to three pipes, feeds the input, drains both outputs at once and returns them with the exit
 * code. ConsoleSession gives it a console of its own, moves the test process into that console,
 * then reads the screen buffer and writes key records there. A process has one console at a time,
 * so a session changes the state of the whole test process until its destructor runs, and two
 * sessions must not overlap.
 */
#include "ConsoleDriver.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace
{

constexpr DWORD kHangMs = 60000;

// Only the program path is quoted here; the arguments go in as they stand, so a caller quotes its
// own paths.
std::wstring CommandLine(const std::wstring& arguments, const std::wstring& program = BuiltConsoleProgram())
{
    return L"\"" + program + L"\" " + arguments;
}

// Reads a pipe to its end.
std::string Drain(HANDLE pipe)
{
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // ReadFile fails once the last write handle is closed and the pipe is empty, which ends the
    // loop; a write end left open in this process would keep it waiting.
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

struct Pipe {
    base::FileHandle read, write;
    // `inheritRead`: the child reads from it.
    explicit Pipe(bool inheritRead)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE r = nullptr, w = nullptr;
        CreatePipe(&r, &w, &inherit, 0);
        read.reset(r);
        write.reset(w);
        // Both ends are made inheritable, then the end the test keeps is taken out again. A child
        // that inherited the write end of its own input would never see that input end.
        SetHandleInformation(inheritRead ? w : r, HANDLE_FLAG_INHERIT, 0);
    }
};

HANDLE OpenConsoleBuffer(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

bool Poll(const std::function<bool()>& done)
{
    const ULONGLONG until = GetTickCount64() + kHangMs;
    while (GetTickCount64() < until) {
        if (done())
            return true;
        Sleep(10);
    }
    return done();
}

// Ctrl+Break, which the null handler does not ignore, reaches this test too while it shares the console.
BOOL WINAPI IgnoreBreak(DWORD event)
{
    // TRUE stops the default handler, which would end the test process; other events go on to the
    // next handler.
    return event == CTRL_BREAK_EVENT;
}

} // namespace

std::wstring BuiltConsoleProgram()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    // A copy beside this test (as run_unprivileged.sh puts it) comes first.
    const std::wstring beside = dir.substr(0, dir.find_last_of(L'\\')) + L"\\Purgewell.com";
    if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES)
        return beside;
    // Cuts one part a turn: C:\b\tests\console\t.exe becomes C:\b\tests\console, then C:\b\tests,
    // then C:\b.
    for (int i = 0; i < 3; ++i)
        dir.resize(dir.find_last_of(L'\\'));
    return dir + L"\\console\\Purgewell.com";
}

Finished RunPiped(const std::wstring& arguments, const std::string& input, const std::wstring& folder,
                  const std::wstring& program, const std::function<void(DWORD processId)>& started)
{
    Finished finished;
    Pipe in(true), out(false), err(false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read.get();
    startup.hStdOutput = out.write.get();
    startup.hStdError = err.write.get();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so it gets a buffer of its own.
    std::wstring command = CommandLine(arguments, program);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | (started ? CREATE_SUSPENDED : 0), nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return finished;
    const base::FileHandle process(info.hProcess), thread(info.hThread);
    if (started) {
        started(info.dwProcessId);
        ResumeThread(thread.get());
    }
    // The child has its own copies by now. These must go before the draining, or the outputs would
    // never reach their end.
    in.read.reset();
    out.write.reset();
    err.write.reset();
    DWORD written = 0;
    if (!input.empty())
        WriteFile(in.write.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    in.write.reset();
    // Both outputs are read at the same time: if they were read one after the other, a child that
    // filled the second pipe would block while the test waited on the first.
    std::thread errors([&] { finished.Err = Drain(err.read.get()); });
    finished.Out = Drain(out.read.get());
    errors.join();
    if (WaitForSingleObject(process.get(), kHangMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.get(), &finished.Code);
    return finished;
}

ConsoleSession::ConsoleSession(const std::wstring& arguments)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring command = CommandLine(arguments);
    // A console of its own with no window: its input, output and errors are that console.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
        return;
    process_.reset(info.hProcess);
    CloseHandle(info.hThread);
    id_ = info.dwProcessId;
    // AttachConsole fails while the process still has a console, so the test leaves its own first.
    FreeConsole();
    // The console exists once the program has started in it.
    attached_ = Poll([this] { return AttachConsole(id_) != FALSE; });
    if (attached_) {
        SetConsoleCtrlHandler(nullptr, TRUE);
        SetConsoleCtrlHandler(IgnoreBreak, TRUE);
    }
}

ConsoleSession::~ConsoleSession()
{
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        // TerminateProcess returns before the process is gone, hence the second wait.
        WaitForSingleObject(process_.get(), kHangMs);
    }
    if (attached_) {
        SetConsoleCtrlHandler(IgnoreBreak, FALSE);
        SetConsoleCtrlHandler(nullptr, FALSE);
        FreeConsole();
    }
}

std::wstring ConsoleSession::Screen() const
{
    const base::FileHandle screen(OpenConsoleBuffer(L"CONOUT$"));
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    if (!screen || !GetConsoleScreenBufferInfo(screen.get(), &buffer) || buffer.dwSize.X <= 0)
        return {};
    // The rows up to the cursor's, in one read.
    const std::size_t width = static_cast<std::size_t>(buffer.dwSize.X);
    // The cursor's row counts from 0, so row 4 means five rows to read.
    const std::size_t rows = static_cast<std::size_t>(buffer.dwCursorPosition.Y) + 1;
    std::wstring all(width * rows, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen.get(), all.data(), static_cast<DWORD>(all.size()), {0, 0}, &read);
    all.resize(read);
    std::wstring text;
    for (std::size_t at = 0; at < all.size(); at += width) {
        std::wstring line = all.substr(at, width);
        // A full row is one that wrapped: the next one goes on with it.
        if (line.size() < width || line.back() == L' ') {
            // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
            // erased and just the line break stays.
            line.erase(line.find_last_not_of(L' ') + 1);
            line += L'\n';
        }
        text += line;
    }
    text.erase(text.find_last_not_of(L'\n') + 1);
    return text;
}

std::string ReadBytes(const std::wstring& path)
{
    const base::FileHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

std::wstring Squeezed(const std::wstring& text)
{
    std::wstring out;
    for (const wchar_t c : text)
        if (c != L' ' && c != L'\n' && c != L'\t')
            out += c;
    return out;
}

bool ConsoleSession::Shows(const std::wstring& text) const
{
    return Squeezed(Screen()).find(Squeezed(text)) != std::wstring::npos;
}

bool ConsoleSession::WaitForScreen(const std::wstring& text) const
{
    return Poll([&] { return Shows(text); });
}

bool ConsoleSession::Type(const std::wstring& keys) const
{
    const base::FileHandle input(OpenConsoleBuffer(L"CONIN$"));
    if (!input)
        return false;
    std::vector<INPUT_RECORD> records;
    for (const wchar_t key : keys) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.uChar.UnicodeChar = key;
        // The low byte is the key code; the high byte, the shift state, is dropped, and the
        // character itself travels in UnicodeChar.
        record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : LOBYTE(VkKeyScanW(key));
        if (key == L'\x1a') {
            record.Event.KeyEvent.wVirtualKeyCode = 'Z';
            record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        }
        record.Event.KeyEvent.bKeyDown = TRUE;
        records.push_back(record);
        record.Event.KeyEvent.bKeyDown = FALSE;
        records.push_back(record);
    }
    DWORD written = 0;
    return WriteConsoleInputW(input.get(), records.data(), static_cast<DWORD>(records.size()), &written) &&
           written == records.size();
}

bool ConsoleSession::Interrupt(DWORD event) const
{
    // Group 0 means all processes on this console, the test among them, which is why the
    // constructor set its handlers.
    return GenerateConsoleCtrlEvent(event, 0) != FALSE;
}

std::size_t ConsoleSession::Windows() const
{
    // A lambda passed as a Win32 callback cannot capture, so the id and the count travel through
    // the LPARAM.
    struct Count {
        DWORD process;
        std::size_t windows = 0;
    } count{id_};
    EnumWindows(
        [](HWND window, LPARAM param) WINAPI -> BOOL {
            auto& c = *reinterpret_cast<Count*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == c.process)
                ++c.windows;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

DWORD ConsoleSession::Wait() const
{
    // Stays as it is when the program never started or outlived the wait, so a hang cannot pass
    // for exit code 0.
    DWORD code = 0xFFFFFFFF;
    if (process_ && WaitForSingleObject(process_.get(), kHangMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process_.get(), &code);
    return code;
}
