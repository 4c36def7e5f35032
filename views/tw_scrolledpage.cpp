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
void* g_object_get_data(void* object, const char* key);
void g_object_set_data(void* object, const char* key, void* data);
GtkWidget* gtk_widget_get_parent(GtkWidget* widget);
void gtk_widget_grab_focus(GtkWidget* widget);
}

namespace {

// Runs `handler` on each `signal` of `widget`, ahead of the toolkit's own.
template <class Handler>
void Connect(GtkWidget* widget, const char* signal, Handler* handler, void* data) {
    g_signal_connect_data(widget, signal, reinterpret_cast<void (*)()>(handler), data, nullptr, 0);
}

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
            Connect(child->GetHandle(), "scroll-event", &OnControlWheel, child);
        LeaveUnfocusedWheelToPage(*child);
    }
}

// As a notebook page is picked, the toolkit carries the keyboard into its
// first control: after a click on its tab, unless the tab row had the
// keyboard, and after Ctrl+PgUp/PgDn from inside the old page. The user
// never picked that control, yet it would take the wheel. So the notebook
// notes the page picked, until the user next moves the keyboard through
// the notebook (Tab, arrows), and the toolkit's moves into that page leave
// the keyboard on the tab row.
constexpr char kPickedPage[] = "tw-picked-page";

// The notebook's "switch-page", before the page shows.
void OnPagePicked(GtkWidget* tab_row, GtkWidget* picked, unsigned /*number*/, void* page) {
    if (picked == page)
        g_object_set_data(tab_row, kPickedPage, page);
}

// The notebook's "focus": the user moves the keyboard through the notebook.
int OnKeyboardThroughTabRow(GtkWidget* tab_row, int /*direction*/, void* page) {
    if (g_object_get_data(tab_row, kPickedPage) == page)
        g_object_set_data(tab_row, kPickedPage, nullptr);
    return 0;  // the toolkit moves the keyboard on
}

// The page's "focus": the keyboard is to move into the page. The toolkit
// may try twice for one pick, so the note stays.
int OnKeyboardIntoPage(GtkWidget* page, int /*direction*/, void* /*data*/) {
    GtkWidget* const tab_row = gtk_widget_get_parent(page);
    if (g_object_get_data(tab_row, kPickedPage) != page)
        return 0;  // the user's own move
    gtk_widget_grab_focus(tab_row);
    return 1;  // placed: the toolkit moves the keyboard no further
}

void KeepKeyboardOnTabRow(wxNotebook& book, wxWindow& page) {
    Connect(book.GetHandle(), "switch-page", &OnPagePicked, page.GetHandle());
    Connect(book.GetHandle(), "focus", &OnKeyboardThroughTabRow, page.GetHandle());
    Connect(page.GetHandle(), "focus", &OnKeyboardIntoPage, nullptr);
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
