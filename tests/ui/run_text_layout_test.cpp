// The run's texts on the Main page: the longest progress (a secure run in a deep folder) and the longest
// summary (a stopped run with every kind of what stayed) fit inside the page or wrap there, cover no
// control, and leave every point of "Details..." to its clicks. At the run's screen setting
// (tests/ui/run_at_dpi.sh runs it again at 120 and 144 dpi) and, through WM_DPICHANGED, at the others
// up to 192 dpi.
#include "report/RunSummary.h"
#include "tests/support/MainFormFixture.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

int ExpectedDpi()
{
    const char* dpi = std::getenv("PURGEWELL_DPI");
    return dpi && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}

std::string LongestProgress()
{
    EraseProgress progress;
    progress.FileCount = 4000000000u;
    progress.DirCount = 4000000000u;
    progress.Totals.Known = true;
    progress.Totals.Files = 4294967295u;
    progress.Totals.Dirs = 4294967295u;
    progress.Secure = true;
    progress.Totals.Bytes = 999ull << 40;
    progress.ToWrite = 35 * progress.Totals.Bytes;
    progress.Overwritten = progress.ToWrite / 3;
    progress.Pass = 35;
    progress.Passes = 35;
    RunPace pace;
    for (std::uint64_t ms = 0; ms <= 360000000; ms += 1000000) // a hundred hours, at one steady pace
        pace.Look(ms, ms * 50, {ms * 50, 1ull << 60});
    const std::wstring folder = L"C:\\Users\\Somebody With A Rather Long Name\\Documents\\Projects\\" +
                                std::wstring(90, L'W') + L"\\build output\\intermediate files";
    return ProgressText(progress, 359999000, folder, pace);
}

// As the window shows it: the folder it is about, the summary, and what a restart finishes.
std::string LongestSummary()
{
    EraseOutcome outcome;
    outcome.End = RunEnd::Stopped;
    outcome.Counts.FileCount = outcome.Counts.DirCount = outcome.Counts.LeftCount = outcome.Counts.KeptCount =
        outcome.Counts.RestartCount = outcome.Counts.PartlyOverwrittenCount = 4294967295u;
    return "C:\\Users\\Somebody With A Rather Long Name\\Documents\\" + std::string(90, 'W') + ": " +
           SummaryText(outcome) + " \x97 restart Windows to finish";
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
}

class RunTextLayout : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        f->Show();
        Application.ProcessMessages();
    }

    // The label shows `text` as a run would (with the bar under it while it goes); every check at the
    // window's present dpi.
    void ExpectFits(const std::string& text, bool running)
    {
        f->Lbl->SetCaption(text);
        f->Details->SetVisible(!running);
        f->pbRun->SetVisible(running);
        if (running)
            f->PlaceRunBar();
        Application.ProcessMessages();

        RECT page{};
        GetClientRect(f->TabSheet1->Handle(), &page);
        const RECT label = f->Lbl->BoundsRect();
        // Inside the page, whatever the text's length.
        EXPECT_GE(label.left, page.left);
        EXPECT_GE(label.top, page.top);
        EXPECT_LE(label.right, page.right);
        EXPECT_LE(label.bottom, page.bottom);
        // Nothing of the text is cut: laid out in the label's own font and format at its width, it
        // needs no more than the label's size.
        const TextExtent needed =
            MeasureText(f->Lbl->Handle(), f->Lbl->FontHandleOf(), text, f->Lbl->TextFormat(), label.right - label.left);
        EXPECT_LE(needed.Width, label.right - label.left);
        EXPECT_LE(needed.Height, label.bottom - label.top);
        EXPECT_GT(needed.Height, needed.LineHeight) << "the case is meant to wrap";
        // No control under it.
        for (TControl* other :
             std::vector<TControl*>{f->Label1, f->edDir, f->Delete, f->opnFld, f->Details, f->pbRun}) {
            if (!other->Visible())
                continue;
            EXPECT_FALSE(Overlap(label, other->BoundsRect())) << other->Name();
            const RECT placed = other->BoundsRect();
            EXPECT_LE(placed.bottom, page.bottom) << other->Name();
            EXPECT_LE(placed.right, page.right) << other->Name();
        }
        if (running)
            return;
        // Every point of the button is the button's: its clicks reach it.
        const RECT button = f->Details->BoundsRect();
        for (LONG y = button.top; y < button.bottom; y += 3)
            for (LONG x = button.left; x < button.right; x += 3) {
                const HWND hit = ChildWindowFromPointEx(f->TabSheet1->Handle(), POINT{x, y}, CWP_SKIPINVISIBLE);
                ASSERT_EQ(f->Details->Handle(), hit) << "at " << x << "," << y;
            }
    }
};

TEST_F(RunTextLayout, TheLongestTextsFitOrWrapInsideThePageAndCoverNoControl)
{
    ASSERT_EQ(ExpectedDpi(), f->Dpi());
    const struct {
        const char* what;
        std::string text;
        bool running;
    } cases[] = {{"progress of a secure run", LongestProgress(), true},
                 {"summary of a stopped run", LongestSummary(), false}};
    const int home = ExpectedDpi();
    for (int dpi : {home, 96, 120, 144, 192, home}) {
        SCOPED_TRACE(dpi);
        if (dpi != f->Dpi()) {
            RECT frame{};
            GetWindowRect(f->Handle(), &frame);
            RECT suggested{frame.left, frame.top, frame.left + MulDiv(frame.right - frame.left, dpi, f->Dpi()),
                           frame.top + MulDiv(frame.bottom - frame.top, dpi, f->Dpi())};
            SendMessageA(f->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            ASSERT_EQ(dpi, f->Dpi());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ExpectFits(c.text, c.running);
        }
    }
}

} // namespace
