/*
 * Keeps the designed panel widths in a list and recomputes all part edges from it when a panel is
 * added or the DPI changes, while the panel texts live only in the control.
 */
#include "vcl/StatusBar.h"

#include <commctrl.h>

namespace vcl
{

TStatusBar::TStatusBar(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    // Placed by the layout, not by the control itself; no size grip on a fixed-size window.
    CreateHandle(STATUSCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE);
}

void TStatusBar::AddPanel(int width, const std::string& text)
{
    widths_.push_back(width);
    ApplyPanels();
    SetPanelText(PanelCount() - 1, text);
}

void TStatusBar::ApplyPanels()
{
    std::vector<int> edges;
    int right = 0;
    for (size_t i = 0; i < widths_.size(); ++i) {
        right += Scaled(widths_[i]);
        // Edges are running sums: widths 100, 50 and 80, if scaling leaves them unchanged, give
        // 100, 150 and -1, so the last width counts only once another panel follows.
        edges.push_back(i + 1 == widths_.size() ? -1 : right); // the last panel fills the rest
    }
    SendMessageA(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

std::string TStatusBar::PanelText(int index) const
{
    auto length = LOWORD(SendMessageA(Handle(), SB_GETTEXTLENGTHA, static_cast<WPARAM>(index), 0));
    // The reported length excludes the terminating null that SB_GETTEXTA also writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(Handle(), SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

void TStatusBar::SetPanelText(int index, const std::string& text)
{
    SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace vcl
