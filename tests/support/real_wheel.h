// Wheel turns as a user's mouse makes them: the test display's own pointer,
// moved and turned through the X server (its XTest extension), so the event
// takes the toolkit's whole road. A synthetic wxWidgets event would miss
// it: the toolkit's spin buttons act on the wheel before wxWidgets hears of
// it. Needs a display; link the target with tw_xtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "tests/support/short_screen.h"
#include "tests/support/wx_gui_environment.h"

// The X calls, declared as their C interface has them: the extension's
// headers are not part of the build, its library is.
extern "C" {
typedef struct _XDisplay Display;
Display* XOpenDisplay(const char* name);
int XFlush(Display* display);
int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
int XTestFakeButtonEvent(Display* display, unsigned button, int is_press, unsigned long delay);
}

// A dialog this short scrolls every page that holds a control.
inline constexpr int kTwWheelRoom = 300;

// Moves the pointer over `control` and turns the wheel one notch. The
// pointer goes near the control's left end: a spin control's middle may
// fall between its text and its buttons, where it takes no input.
inline void TwTurnWheelOver(const wxWindow& control, bool down) {
    static Display* const display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const wxRect shown = control.GetScreenRect();
    const unsigned button = down ? 5 : 4;  // X's wheel buttons
    XTestFakeMotionEvent(display, -1, shown.GetLeft() + std::min(12, shown.GetWidth() / 2),
                         shown.GetTop() + shown.GetHeight() / 2, 0);
    XTestFakeButtonEvent(display, button, 1, 0);
    XTestFakeButtonEvent(display, button, 0, 0);
    XFlush(display);
}

inline bool TwIsSpin(const wxWindow& window) {
    return dynamic_cast<const wxSpinCtrl*>(&window) != nullptr ||
           dynamic_cast<const wxSpinCtrlDouble*>(&window) != nullptr;
}

// Whether the wheel can change `window`: a spin control, a choice, a combo
// box or a slider.
inline bool TwTakesTheWheel(const wxWindow& window) {
    return TwIsSpin(window) || dynamic_cast<const wxChoice*>(&window) != nullptr ||
           dynamic_cast<const wxComboBox*>(&window) != nullptr ||
           dynamic_cast<const wxSlider*>(&window) != nullptr;
}

// What such a control shows: its value, or its chosen entry.
inline double TwWheelValue(const wxWindow& control) {
    if (auto* spin = dynamic_cast<const wxSpinCtrl*>(&control))
        return spin->GetValue();
    if (auto* spin = dynamic_cast<const wxSpinCtrlDouble*>(&control))
        return spin->GetValue();
    if (auto* slider = dynamic_cast<const wxSlider*>(&control))
        return slider->GetValue();
    if (auto* combo = dynamic_cast<const wxComboBox*>(&control))
        return combo->GetSelection();
    return dynamic_cast<const wxChoice*>(&control)->GetSelection();
}

// Whether a spin control stands at the start of its range.
inline bool TwAtRangeStart(const wxWindow& spin) {
    if (auto* whole = dynamic_cast<const wxSpinCtrl*>(&spin))
        return whole->GetValue() <= whole->GetMin();
    auto* real = dynamic_cast<const wxSpinCtrlDouble*>(&spin);
    return real->GetValue() <= real->GetMin();
}

// Every control inside `window`, however deep, that the wheel can change.
inline std::vector<wxWindow*> TwWheelControls(wxWindow& window) {
    std::vector<wxWindow*> found;
    for (wxWindow* child : window.GetChildren()) {
        if (TwTakesTheWheel(*child))
            found.push_back(child);
        for (wxWindow* inner : TwWheelControls(*child))
            found.push_back(inner);
    }
    return found;
}

// Scrolls `page` until `control` is in view, its top at the view's top as
// far as the page scrolls.
inline void TwScrollToControl(wxWindow& page, wxScrollHelper& scroll, const wxWindow& control) {
    int unit_x = 0, unit_y = 0;
    scroll.GetScrollPixelsPerUnit(&unit_x, &unit_y);
    const int top = control.GetScreenPosition().y - page.GetScreenPosition().y +
                    scroll.GetViewStart().y * unit_y;
    scroll.Scroll(0, top / unit_y);
    TwPumpUntilStill([&] { return control.GetScreenRect(); });
}

// Over every control of a shown page that scrolls, without the keyboard
// focus, a wheel turn scrolls the page and leaves the control's value.
inline void TwExpectWheelScrollsThePage(wxWindow& page, const wxString& name) {
    auto* scroll = dynamic_cast<wxScrollHelper*>(&page);
    ASSERT_NE(scroll, nullptr) << name;
    ASSERT_GT(page.GetVirtualSize().GetHeight(), page.GetClientSize().GetHeight()) << name;
    auto view = [&] { return scroll->GetViewStart().y; };
    const std::vector<wxWindow*> controls = TwWheelControls(page);
    for (size_t i = 0; i < controls.size(); ++i) {
        const wxWindow& control = *controls[i];
        const wxString what =
            wxString::Format("%s: %s %zu", name, control.GetClassInfo()->GetClassName(), i);
        TwScrollToControl(page, *scroll, control);
        ASSERT_TRUE(page.GetScreenRect().Contains(control.GetScreenRect())) << what;
        EXPECT_FALSE(control.HasFocus()) << what;
        const int before = view();
        const double value = TwWheelValue(control);
        TwTurnWheelOver(control, before == 0);
        TwPumpUntil([&] { return view() != before || TwWheelValue(control) != value; },
                    std::chrono::seconds(2));
        EXPECT_NE(view(), before) << what;
        EXPECT_EQ(TwWheelValue(control), value) << what;
    }
}

// The first spin control of a shown page, given the keyboard focus, takes
// a wheel turn as the toolkit does: its value moves.
inline void TwExpectAFocusedSpinTakesTheWheel(wxWindow& page, const wxString& name) {
    const std::vector<wxWindow*> controls = TwWheelControls(page);
    auto spin = std::find_if(controls.begin(), controls.end(),
                             [](const wxWindow* control) { return TwIsSpin(*control); });
    if (spin == controls.end())
        return;
    wxWindow& focused = **spin;
    TwScrollToControl(page, *dynamic_cast<wxScrollHelper*>(&page), focused);
    focused.SetFocus();
    TwPumpUntil([&] { return focused.HasFocus(); }, std::chrono::seconds(2));
    const double value = TwWheelValue(focused);
    TwTurnWheelOver(focused, !TwAtRangeStart(focused));
    EXPECT_TRUE(
        TwPumpUntil([&] { return TwWheelValue(focused) != value; }, std::chrono::seconds(2)))
        << name;
}

// Both checks on every scrolled page of `book` that holds a control the
// wheel can change, `dialog` shown kTwWheelRoom high.
inline void TwExpectWheelScrollsEveryPage(wxDialog& dialog, wxNotebook& book) {
    TwShowWithin(dialog, kTwWheelRoom, *book.GetPage(0));
    wxWindow& ok = *dialog.FindWindow(wxID_OK);
    for (size_t i = 0; i < book.GetPageCount(); ++i) {
        wxWindow& page = *book.GetPage(i);
        if (dynamic_cast<wxScrollHelper*>(&page) == nullptr || TwWheelControls(page).empty())
            continue;
        book.SetSelection(i);
        TwPumpUntil([&] { return page.IsShownOnScreen(); }, std::chrono::seconds(2));
        // A page change moves a focus left in the old page into the new
        // one; a click on the tab would have taken it out.
        ok.SetFocus();
        TwPumpUntil([&] { return ok.HasFocus(); }, std::chrono::seconds(2));
        TwExpectWheelScrollsThePage(page, book.GetPageText(i));
        TwExpectAFocusedSpinTakesTheWheel(page, book.GetPageText(i));
    }
}
