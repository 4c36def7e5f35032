#include "app/tw_remoteedit.h"

#include "app/tw_mainframe.h"
#include "views/tw_logview.h"

void TwShowEditResult(MainFrame& frame, const wxString& computer, const wxString& text) {
    frame.SetStatusText(computer + ": " + text, 1);
    if (frame.log_view != nullptr)
        frame.log_view->Append(computer, text);
}
