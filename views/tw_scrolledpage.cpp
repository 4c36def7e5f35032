#include "views/tw_scrolledpage.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

// The toolkit's own calls, declared as its C interface has them: the
// toolkit's headers are not part of the build, its libraries are.
extern "C" {
typedef struct _GtkScrolledWindow GtkScrolledWindow;
void gtk_scrolled_window_set_overlay_scrolling(GtkScrolledWindow* window, int overlay);
unsigned long g_signal_connect_data(void* instance, const char* signal, void (*handler)(),
                                    void* data, void (*destroy_data)(void*, void*), int flags);
void g_signal_stop_emission_by_name(void* instance, const char* signal);
typedef struct _GtkContainer GtkContainer;
GtkWidget* gtk_container_get_focus_child(GtkContainer* container);
void gtk_widget_grab_focus(GtkWidget* widget);
}

namespace {

// Controls whose value the wheel changes.
bool TakesTheWheel(wxWindow* window) {
    return dynamic_cast<wxSpinCtrl*>(window) != nullptr ||
           dynamic_cast<wxSpinCtrlDouble*>(window) != nullptr ||
           dynamic_cast<wxChoice*>(window) != nullptr ||
           dynamic_cast<wxComboBox*>(window) != nullptr ||
           dynamic_cast<wxSlider*>(window) != nullptr;
}

// The toolkit's "scroll-event" of such a control; it runs before the
// control's own handler, and before wxWidgets sees a spin control's wheel
// at all. Stopping the signal keeps the control from taking the turn, and
// the event goes on up to the page, which scrolls as it does over a label.
int OnControlWheel(GtkWidget* widget, void* /*event*/, void* control) {
    if (!static_cast<wxWindow*>(control)->HasFocus())
        g_signal_stop_emission_by_name(widget, "scroll-event");
    return 0;  // not handled here: the event travels on
}

// A wheel turn that passes over a control while the user scrolls the page
// must not change the control: only a focused control, one the user picked,
// takes the wheel.
void LeaveUnfocusedWheelToPage(wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
        if (TakesTheWheel(child))
            g_signal_connect_data(child->GetHandle(), "scroll-event",
                                  reinterpret_cast<void (*)()>(&OnControlWheel), child, nullptr, 0);
        LeaveUnfocusedWheelToPage(*child);
    }
}

// The toolkit carries the keyboard into a page as it is picked: into its
// first control after a click on its tab, unless the tab row had the
// keyboard, and after a page change with the keyboard inside the old page
// (Ctrl+PgUp/PgDn). The user never picked that control, yet it would take
// the wheel. The tab row takes the keyboard first, and the toolkit leaves
// it there, as it does when the tab row had it; Tab moves on into the page.
void KeepKeyboardOnTabRow(wxNotebook& book, const wxWindow& page) {
    GtkWidget* const tab_row = book.GetHandle();
    book.Bind(wxEVT_LEFT_DOWN, [&book, &page, tab_row](wxMouseEvent& event) {
        event.Skip();
        const int tab = book.HitTest(event.GetPosition());
        if (tab != wxNOT_FOUND && book.GetPage(tab) == &page)
            gtk_widget_grab_focus(tab_row);
    });
    book.Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [&book, &page, tab_row](wxBookCtrlEvent& event) {
        event.Skip();
        if (event.GetEventObject() != &book || book.GetPage(event.GetSelection()) != &page)
            return;
        if (gtk_container_get_focus_child(reinterpret_cast<GtkContainer*>(tab_row)) != nullptr)
            gtk_widget_grab_focus(tab_row);
    });
}

}  // namespace

wxPanel* TwScrolledPage(wxWindow* parent) {
    auto* page = new wxScrolled<wxPanel>(parent);
    if (auto* book = dynamic_cast<wxNotebook*>(parent))
        KeepKeyboardOnTabRow(*book, *page);
    page->SetScrollRate(0, 10);
    // The toolkit's overlay scroll bar hides until the pointer is over it,
    // so nothing would show that more controls lie below.
    gtk_scrolled_window_set_overlay_scrolling(
        reinterpret_cast<GtkScrolledWindow*>(page->GetHandle()), 0);
    return page;
}

void TwSetPageSizer(wxPanel* page, wxSizer* sizer) {
    page->SetSizer(sizer);
    page->FitInside();
    // A scrolled window asks for no height of its own: ask for the whole
    // page, so the dialog fits it where the screen has the room.
    page->SetMinSize(sizer->GetMinSize());
    LeaveUnfocusedWheelToPage(*page);
}

void TwFitHeightTo(wxDialog& dialog, int room) {
    if (dialog.GetSize().GetHeight() <= room)
        return;
    // The pages that now scroll show their scroll bar beside the controls:
    // widen by it, or it covers their right edge.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &dialog);
    // The fitted size is also the least one: lower it, or the toolkit keeps
    // the dialog as tall as the screen.
    dialog.SetMinSize(wxSize(dialog.GetMinSize().GetWidth() + bar, room));
    dialog.SetSize(dialog.GetSize().GetWidth() + bar, room);
}

void TwFitHeightToScreen(wxDialog& dialog) {
    TwFitHeightTo(dialog, wxDisplay(&dialog).GetClientArea().GetHeight() * 9 / 10);
}
