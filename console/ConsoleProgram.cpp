#include "console/ConsoleProgram.h"

#include "base/AnsiText.h"
#include "console/ConsoleQuestion.h"
#include "console/ConsoleStop.h"
#include "console/ConsoleStream.h"
#include "console/ConsoleSwitches.h"
#include "console/FolderResult.h"
#include "console/ProgressLine.h"
#include "console/RunReport.h"
#include "console/UsageText.h"
#include "erase/EraseRun.h"
#include "report/ChosenFolder.h"
#include "report/CommandLine.h"
#include "report/RunSummary.h"
#include "report/StayedFields.h"

#include <windows.h>

#include <shlwapi.h>

#include <exception>
#include <vector>

namespace
{

constexpr unsigned kProgressMs = 250; // at most four progress lines a second
constexpr wchar_t kUsageHint[] = L"Purgewell.com /? shows every switch.\r\n";

std::wstring WithCrLf(const wchar_t* text)
{
    std::wstring out;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\n' && (c == text || c[-1] != L'\r'))
            out += L'\r';
        out += *c;
    }
    return out;
}

std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

// Where an entry that stayed is, for the person reading: the folder as given, then its relative name.
std::wstring StayedPath(const std::wstring& folder, const StayedList& list, const StayedEntry& entry)
{
    const std::wstring relative = list.RelativeName(entry);
    if (relative.empty())
        return folder;
    std::wstring path = folder;
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path + relative;
}

void PrintStayed(const ConsoleStream& out, const FolderResult& result)
{
    const StayedList& list = result.Outcome.Stayed;
    std::wstring line;
    for (std::size_t i = 0; i < list.Entries().size(); ++i) {
        const StayedEntry& entry = list.Entries()[i];
        line = L"  " + StayedPath(result.Path, list, entry);
        AppendStayedFields(entry, line, result.Holders.HeldBy(i));
        out.Write(line + L"\r\n");
    }
    if (list.More() > 0)
        out.Write(L"  " + StayedMoreText(list.More()) + L"\r\n");
}

std::wstring FailureText(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return base::WidenAnsi(caught.what());
    } catch (...) {
    }
    return L"The erase run failed.";
}

// The run's progress on one console line: the window's counts, the time so far and, for a secure run,
// how much has been overwritten (the window's other progress lines would not fit a console row).
std::wstring ConsoleProgress(const EraseProgress& progress, std::uint64_t elapsedMs)
{
    const std::uint64_t seconds = elapsedMs / 1000;
    wchar_t time[32];
    std::swprintf(time, std::size(time), L"%u:%02u", static_cast<unsigned>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    std::wstring text = base::WidenAnsi(CountsText(progress)) + L" \u2014 " + time + L" elapsed";
    if (progress.Overwritten > 0)
        text += L" \u2014 " + std::to_wstring(progress.Overwritten / (1024 * 1024)) + L" MB overwritten";
    return text;
}

std::wstring PreviewWords(const EraseOutcome& outcome)
{
    return outcome.End == RunEnd::Stopped ? L"Preview, " : L"Preview, nothing removed: ";
}

// "; 1.20 MB (1258291 bytes) in the files a run would remove".
std::wstring BytesWords(std::uint64_t bytes)
{
    wchar_t shortSize[32] = {};
    StrFormatByteSizeW(static_cast<LONGLONG>(bytes), shortSize, static_cast<UINT>(std::size(shortSize)));
    return L"; " + std::wstring(shortSize) + L" (" + std::to_wstring(bytes) +
           L" bytes) in the files a run would remove";
}

ExitCode RefusalCode(Refusal refusal)
{
    return refusal == Refusal::Missing ? ExitCode::Missing : ExitCode::Refused;
}

class Program
{
  public:
    Program() : out_(STD_OUTPUT_HANDLE), err_(STD_ERROR_HANDLE), progress_(err_) {}

    int Run(const wchar_t* commandLine)
    {
        std::vector<std::wstring> args = SplitCommandLine(commandLine);
        if (!args.empty())
            args.erase(args.begin());
        const ParsedCommandLine parsed = ParseConsoleArguments(args);
        if (parsed.Request.Help) {
            out_.Write(WithCrLf(UsageText()));
            return 0;
        }
        if (!parsed.Error.empty()) {
            err_.Write(parsed.Error + L"\r\n" + kUsageHint);
            return static_cast<int>(ExitCode::Usage);
        }
        request_ = parsed.Request;
        if (!request_.Yes && !request_.Preview && !InputIsConsole()) {
            err_.Write(L"Nothing was removed: the input is not a console, so Purgewell cannot ask. Add /Y to delete "
                       L"without a question.\r\n");
            return static_cast<int>(ExitCode::Usage);
        }
        WatchConsoleStop();
        run_.SetWorkers(request_.Workers);
        SetStoppableRun(&run_);
        ExitCode code = ExitCode::Done;
        for (const std::wstring& folder : request_.Folders) {
            results_.push_back(Folder(folder));
            code = Worst(code, results_.back().Code);
        }
        SetStoppableRun(nullptr);
        if (!request_.Report.empty()) {
            std::wstring error;
            if (!WriteRunReport(request_.Report, request_, results_, error)) {
                err_.Write(L"The report " + Quoted(request_.Report) + L" could not be written: " + error + L"\r\n");
                code = Worst(code, ExitCode::ReportLost);
            }
        }
        return static_cast<int>(code);
    }

  private:
    FolderResult Folder(const std::wstring& path)
    {
        FolderResult result;
        result.Path = path;
        if (StopRequested()) {
            result.End = FolderEnd::NotStarted;
            result.Code = ExitCode::Stopped;
            return result;
        }
        // Judged once: the folder stays open through the question, and the run starts from it.
        PreparedFolder folder = EraseRun::Prepare(path);
        if (folder.Refused() != Refusal::None) {
            result.End = folder.Refused() == Refusal::Missing ? FolderEnd::Missing : FolderEnd::Refused;
            result.Reason = RefusalText(folder.Refused(), folder.Protection(), path);
            result.Code = RefusalCode(folder.Refused());
            // The missing folder's sentence does not name it.
            err_.Write((folder.Refused() == Refusal::Missing ? Quoted(path) + L": " : std::wstring()) + result.Reason +
                       L"\r\n");
            return result;
        }
        if (!request_.Yes && !request_.Preview) {
            const Answer answer = AskToDelete(err_, path);
            if (answer == Answer::Stopped || StopRequested()) {
                result.End = FolderEnd::Stopped;
                result.Code = ExitCode::Stopped;
                return result;
            }
            if (answer != Answer::Yes) {
                result.End = FolderEnd::Declined;
                out_.Write(Quoted(path) + L": not deleted.\r\n");
                return result;
            }
        }
        const std::uint64_t start = GetTickCount64();
        EraseOptions options = request_.Options;
        options.Preview = request_.Preview;
        run_.Start(std::move(folder), options, !request_.KeepFolder && !request_.Preview, nullptr, 0);
        if (StopRequested()) // a Ctrl+C between the check above and the start
            run_.Stop();
        while (!run_.WaitForEnd(kProgressMs))
            progress_.Show(ConsoleProgress(run_.Progress(), GetTickCount64() - start));
        progress_.Clear();
        result.Overwritten = run_.Progress().Overwritten;
        result.Outcome = run_.Take();
        switch (result.Outcome.End) {
        case RunEnd::Done:
            result.End = request_.Preview ? FolderEnd::Previewed : FolderEnd::Done;
            result.Code = result.Outcome.Counts.LeftCount > 0 && !request_.Preview ? ExitCode::Stayed : ExitCode::Done;
            break;
        case RunEnd::Stopped:
            result.End = FolderEnd::Stopped;
            result.Code = ExitCode::Stopped;
            break;
        case RunEnd::Failed:
            result.End = FolderEnd::Failed;
            result.Reason = FailureText(result.Outcome.Error);
            result.Code = ExitCode::Failed;
            break;
        }
        // What is in use is held by someone: found before the summary, as the window's list names them
        // (a preview names them too, so its lines are the ones the run would print).
        if (result.End != FolderEnd::Failed)
            result.Holders.Find(result.Outcome.Stayed);
        out_.Write(Quoted(path) + L": " + (request_.Preview ? PreviewWords(result.Outcome) : std::wstring()) +
                   base::WidenAnsi(SummaryText(result.Outcome)) +
                   (request_.Preview ? BytesWords(result.Outcome.Counts.Bytes) : std::wstring()) + L"\r\n");
        if (result.End == FolderEnd::Failed)
            err_.Write(Quoted(path) + L": " + result.Reason + L"\r\n");
        if (!request_.Quiet)
            PrintStayed(out_, result);
        return result;
    }

    ConsoleStream out_, err_;
    ProgressLine progress_;
    ConsoleRequest request_;
    EraseRun run_;
    std::vector<FolderResult> results_;
};

} // namespace

int RunConsoleProgram(const wchar_t* commandLine)
{
    return Program().Run(commandLine);
}
