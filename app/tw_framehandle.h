// What threads and queued jobs hold to hand a result back to the main
// window: a weak handle that expires when the window closes, so a result
// arriving later is dropped instead of reaching a window that is gone.
// Unlike the pollers' own token it outlives a poller restart, so a restart
// (a settings OK, a computer edit) never drops an editor's result.
#pragma once

#include <functional>
#include <memory>

class MainFrame;

using TwFrameHandle = std::weak_ptr<MainFrame*>;

// Queues `call` on the GUI thread; it runs there only while the frame the
// handle names is still open. Callable from any thread.
void TwHandBack(const TwFrameHandle& frame, std::function<void(MainFrame&)> call);
