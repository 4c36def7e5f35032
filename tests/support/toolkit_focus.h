// Where the toolkit sends the keys typed into a window. wxWidgets' own
// FindFocus misses a focus on a control's inner parts and on a window that
// is not active (without a window manager it may never be).
#pragma once

#include <chrono>

#include <wx/window.h>

#include "tests/support/wx_gui_environment.h"

// The toolkit's own call, declared as its C interface has it: its headers
// are not part of the build, its library is.
extern "C" {
typedef struct _GtkWindow GtkWindow;
GtkWidget* gtk_window_get_focus(GtkWindow* window);
}

// Whether the keys typed into the window of `control` go to `control`.
inline bool TwHasKeyboard(const wxWindow& control) {
    const wxWindow* window = wxGetTopLevelParent(const_cast<wxWindow*>(&control));
    return gtk_window_get_focus(reinterpret_cast<GtkWindow*>(window->GetHandle())) ==
           control.GetHandle();
}

// Waits until `control` has the keyboard; whether it came.
inline bool TwKeyboardComesTo(const wxWindow& control) {
    return TwPumpUntil([&] { return TwHasKeyboard(control); }, std::chrono::seconds(2));
}
