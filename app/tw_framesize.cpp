#include "app/tw_framesize.h"

#include <algorithm>

// The toolkit's own calls, declared as its C interface has them: the
// toolkit's headers are not part of the build, its library is.
extern "C" {
typedef struct _GtkWindow GtkWindow;
struct TwGtkAllocation {
    int x;
    int y;
    int width;
    int height;
};
void gtk_window_get_size(GtkWindow* window, int* width, int* height);
void gtk_widget_set_allocation(GtkWidget* widget, const TwGtkAllocation* allocation);
void gtk_widget_get_preferred_size(GtkWidget* widget, void* minimum, void* natural);
void gtk_widget_size_allocate(GtkWidget* widget, TwGtkAllocation* allocation);
}

namespace {

TwGtkAllocation WindowSize(GtkWidget* widget) {
    TwGtkAllocation allocation{0, 0, 0, 0};
    gtk_window_get_size(reinterpret_cast<GtkWindow*>(widget), &allocation.width,
                        &allocation.height);
    return allocation;
}

}  // namespace

wxSize TwFitWithin(const wxSize& wanted, const wxSize& room) {
    return {std::min(wanted.GetWidth(), room.GetWidth()),
            std::min(wanted.GetHeight(), room.GetHeight())};
}

// wxWidgets keeps the minimum as a whole-window size, counting the
// decorations it knows of; until the manager first reports them it knows
// none, so the minimum is set again whenever the difference changes.
void TwHoldMinClientSize(wxTopLevelWindow& window, const wxSize& least) {
    window.SetMinClientSize(least);
    window.Bind(wxEVT_SIZE, [&window, least](wxSizeEvent& event) {
        if (window.GetMinClientSize() != least) {
            window.SetMinClientSize(least);
        }
        event.Skip();
    });
}

// Under a window manager that reports frame extents, wxWidgets creates the
// native window at a 2 x 1 placeholder and asks for the real size only just
// before mapping it. The manager takes the placeholder as the window's
// normal size, so the toolkit lays every pane out at that size (notebooks
// below their minimum, each with a critical) and un-maximising falls back
// to the bare menu bar. With the size the toolkit is about to request as its
// allocation, the native window is created at that size instead.
void TwSizeNativeWindow(wxTopLevelWindow& window) {
    GtkWidget* widget = window.GetHandle();
    const TwGtkAllocation allocation = WindowSize(widget);
    gtk_widget_set_allocation(widget, &allocation);
}

void TwLayOutNow(wxTopLevelWindow& window) {
    GtkWidget* widget = window.GetHandle();
    TwGtkAllocation allocation = WindowSize(widget);
    // The toolkit allocates a window only after asking for its size.
    gtk_widget_get_preferred_size(widget, nullptr, nullptr);
    gtk_widget_size_allocate(widget, &allocation);
}
