#include "app/tw_remoteedit.h"

#include <memory>

#include <wx/msgdlg.h>

#include "app/tw_commandjobs.h"
#include "app/tw_mainframe.h"
#include "views/tw_logview.h"

namespace {

// Queues one job for `computer`; false when it has no poller.
bool PostTo(MainFrame& frame, const wxString& computer, TwPoller::Job job) {
    std::vector<TwCommandJob> jobs;
    jobs.push_back({computer, std::move(job)});
    return TwPostJobs(std::move(jobs), frame.poller_by_name) == 1;
}

}  // namespace

void TwFetchForEdit(MainFrame& frame, const TwRemoteRecord& record,
                    std::function<int(RPC_CLIENT&)> fetch,
                    std::function<void(MainFrame&, const wxString& computer)> edit) {
    const wxString name = frame.TargetComputer();
    if (name.empty()) {
        wxMessageBox(record.no_target, record.caption, wxOK | wxICON_INFORMATION, &frame);
        return;
    }
    const bool queued =
        PostTo(frame, name,
               [handle = frame.Handle(), record, name, fetch = std::move(fetch),
                edit = std::move(edit)](RPC_CLIENT& rpc) {
                   const int code = fetch(rpc);
                   TwHandBack(handle, [record, name, code, edit](MainFrame& frame) {
                       if (code != 0) {
                           if (!record.unreadable.empty())
                               frame.SetStatusText(name + record.unreadable, 1);
                           wxMessageBox("Could not read " + record.what + " from " + name + ".",
                                        record.caption, wxOK | wxICON_ERROR, &frame);
                           return;
                       }
                       edit(frame, name);
                   });
               });
    if (queued && !record.reading.empty())
        frame.SetStatusText(name + record.reading, 1);
}

void TwWriteEdit(MainFrame& frame, const wxString& computer,
                 std::function<wxString(RPC_CLIENT&)> write) {
    PostTo(frame, computer,
           [handle = frame.Handle(), computer, write = std::move(write)](RPC_CLIENT& rpc) {
               const wxString text = write(rpc);
               TwHandBack(handle, [computer, text](MainFrame& frame) {
                   TwShowResult(frame, computer, text);
               });
           });
}

void TwShowResult(MainFrame& frame, const wxString& computer, const wxString& text) {
    frame.SetStatusText(computer + ": " + text, 1);
    frame.log_view->Append(computer, text);
}
