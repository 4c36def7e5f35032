/*
 * Repeats one client poll, pausing between rounds. It stops when the client reports an outcome,
 * when a failure ends it, or when the round limit is reached.
 */
#include "app/tw_jobpoll.h"

#include <thread>

#include "rpc/error_numbers.h"

bool TwLostConnection(int code) {
    return code == ERR_READ || code == ERR_WRITE || code == ERR_CONNECT;
}

int TwPollClientJob(const std::function<int()>& poll, const std::function<int()>& error_num,
                    const TwJobPolling& polling) {
    int code = 0;
    for (int round = 1; round <= polling.max_polls; ++round) {
        code = poll();
        if (code == 0 && error_num() != ERR_IN_PROGRESS)
            break;
        // A failed poll ends the polling at once unless unreadable replies are retried. A lost
        // connection ends it even then.
        if (code != 0 && (!polling.retry_unreadable || TwLostConnection(code)))
            break;
        // No pause after the last poll: nothing follows it.
        if (round < polling.max_polls)
            std::this_thread::sleep_for(polling.pause);
    }
    return code;
}
