// Wheel turns, clicks and keys as a user makes them: the test display's own
// pointer and keyboard, worked through the X server (its XTest extension),
// so the event takes the toolkit's whole road. A synthetic wxWidgets event
// would miss it: the toolkit's spin buttons act on the wheel before
// wxWidgets hears of it, and its notebook moves the keyboard on a click.
// Needs a display; link the target with tw_xtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "tests/support/short_screen.h"
#include "tests/support/toolkit_focus.h"
#include "tests/support/wx_gui_environment.h"

// The X server's calls, declared as their C interface has them: their
// headers are not part of the build, their libraries are.
extern "C" {
typedef struct _XDisplay Display;
Display* XOpenDisplay(const char* name);
int XFlush(Display* display);
unsigned char XKeysymToKeycode(Display* display, unsigned long keysym);
int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
int XTestFakeButtonEvent(Display* display, unsigned button, int is_press, unsigned long delay);
int XTestFakeKeyEvent(Display* display, unsigned keycode, int is_press, unsigned long delay);
}

// X's names of the keys the tests press.
inline constexpr unsigned long kTwKeyTab = 0xff09;
inline constexpr unsigned long kTwKeyRight = 0xff53;
inline constexpr unsigned long kTwKeyPageDown = 0xff56;
inline constexpr unsigned long kTwKeyControl = 0xffe3;

// The test display, opened once.
inline Display* TwXDisplay() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

// Moves the pointer to `where` on the screen and presses and releases
// `button` there.
inline void TwPressAt(wxPoint where, unsigned button) {
    Display* const display = TwXDisplay();
    ASSERT_NE(display, nullptr);
    XTestFakeMotionEvent(display, -1, where.x, where.y, 0);
    XTestFakeButtonEvent(display, button, 1, 0);
    XTestFakeButtonEvent(display, button, 0, 0);
    XFlush(display);
}

// Presses `keys` together, in their order, and releases them in reverse:
// {kTwKeyControl, kTwKeyPageDown} is Ctrl+PgDn. The keys go to the window
// under the pointer.
inline void TwPressKeys(std::initializer_list<unsigned long> keys) {
    Display* const display = TwXDisplay();
    ASSERT_NE(display, nullptr);
    for (unsigned long key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), 1, 0);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), 0, 0);
    XFlush(display);
}

// A dialog this short scrolls every page that holds a control.
inline constexpr int kTwWheelRoom = 300;

// Where the pointer goes to act on `control`: near its left end, as a
// spin control's middle may fall between its text and its buttons, where
// it takes no input.
inline wxPoint TwPointInto(const wxWindow& control) {
    const wxRect shown = control.GetScreenRect();
    return wxPoint(shown.GetLeft() + std::min(12, shown.GetWidth() / 2),
                   shown.GetTop() + shown.GetHeight() / 2);
}

// Moves the pointer over `control` and turns the wheel one notch.
inline void TwTurnWheelOver(const wxWindow& control, bool down) {
    TwPressAt(TwPointInto(control), down ? 5 : 4);  // X's wheel buttons
}

// Clicks into `control` with the left button.
inline void TwClickInto(const wxWindow& control) {
    TwPressAt(TwPointInto(control), 1);
}

// Where a click hits a tab: the middle of its label, or its lower edge just
// above the page, which the toolkit takes for the tab though wxWidgets
// does not.
enum class TwTabSpot { kMiddle, kLowerEdge };

// Clicks the tab of page `index` of `book` with the left button and waits
// until the page shows.
inline void TwClickTab(wxNotebook& book, size_t index, TwTabSpot spot = TwTabSpot::kMiddle) {
    wxRect label;
    const wxSize size = book.GetSize();
    for (int y = 0; y < size.GetHeight(); y += 2)
        for (int x = 0; x < size.GetWidth(); x += 2)
            if (book.HitTest(wxPoint(x, y)) == static_cast<int>(index))
                label.Union(wxRect(x, y, 1, 1));
    ASSERT_FALSE(label.IsEmpty()) << book.GetPageText(index);
    wxPoint where = book.ClientToScreen(label.GetPosition() + label.GetSize() / 2);
    if (spot == TwTabSpot::kLowerEdge)
        where.y = book.GetCurrentPage()->GetScreenPosition().y - 1;
    TwPressAt(where, 1);
    const wxWindow& page = *book.GetPage(index);
    EXPECT_TRUE(TwPumpUntil([&] { return page.IsShownOnScreen(); }, std::chrono::seconds(2)))
        << book.GetPageText(index);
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

// A spin control that has the keyboard takes a wheel turn as the toolkit
// does: its value moves.
inline void TwExpectTheSpinTakesTheWheel(const wxWindow& spin, const wxString& name) {
    const double value = TwWheelValue(spin);
    TwTurnWheelOver(spin, !TwAtRangeStart(spin));
    EXPECT_TRUE(TwPumpUntil([&] { return TwWheelValue(spin) != value; }, std::chrono::seconds(2)))
        << name;
}

// The first spin control of a shown page, given the keyboard focus, takes
// the wheel.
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
    TwExpectTheSpinTakesTheWheel(focused, name);
}

// Both checks on every scrolled page of `book` that holds a control the
// wheel can change, `dialog` shown kTwWheelRoom high, each page chosen by a
// click on its tab, the first page last, after the others.
inline void TwExpectWheelScrollsEveryPage(wxDialog& dialog, wxNotebook& book) {
    TwShowWithin(dialog, kTwWheelRoom, *book.GetPage(0));
    for (size_t k = 1; k <= book.GetPageCount(); ++k) {
        const size_t i = k % book.GetPageCount();
        wxWindow& page = *book.GetPage(i);
        if (dynamic_cast<wxScrollHelper*>(&page) == nullptr || TwWheelControls(page).empty())
            continue;
        TwClickTab(book, i);
        // The click leaves the keyboard on the tab row, not in a control of
        // the page that the user never picked.
        EXPECT_TRUE(TwKeyboardComesTo(book)) << book.GetPageText(i);
        TwExpectWheelScrollsThePage(page, book.GetPageText(i));
        TwExpectAFocusedSpinTakesTheWheel(page, book.GetPageText(i));
    }
}
