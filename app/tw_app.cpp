#include "app/tw_app.h"

#include <sys/resource.h>

#include <csignal>

#include "app/tw_mainframe.h"
#include "core/tw_allocator.h"

bool TwRaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

bool TwApp::OnInit() {
    // A write to a connection the client closed must fail, not end us.
    std::signal(SIGPIPE, SIG_IGN);
    TwRaiseFileLimit();
    TwTuneAllocator();
    auto* frame = new MainFrame;
    frame->Show(true);
    return true;
}
