/*
 * Queues a call for the main window on the GUI thread, checking the weak handle both when queuing
 * and again just before the call runs.
 */
#include "app/tw_framehandle.h"

#include <wx/app.h>

void TwHandBack(const TwFrameHandle& frame, std::function<void(MainFrame&)> call) {
    if (frame.expired() || wxTheApp == nullptr) {
        return;
    }
    wxTheApp->CallAfter([frame, call = std::move(call)] {
        if (auto alive = frame.lock()) {
            call(**alive);
        }
    });
}
