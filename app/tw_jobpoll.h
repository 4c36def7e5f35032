// Following up a request that starts work in a client (account look-up,
// project attach, account manager): the client answers its poll with error
// number -204 while the work goes on, so the poll is repeated with a pause
// until the client reports an outcome.
#pragma once

#include <chrono>
#include <functional>

struct TwJobPolling {
    int max_polls = 1;
    std::chrono::milliseconds pause{0};  // after each poll that did not end the polling
    // Whether a poll whose reply could not be read (-112) is tried again.
    // A poll that lost the connection always ends the polling: every
    // later one would fail the same way.
    bool retry_unreadable = false;
};

// Runs `poll` (one exchange: 0 or a negative error number) until it returns
// 0 while `error_num` (the client's error number in the poll's record) is
// not -204, until it fails in a way that ends the polling, or until
// max_polls polls have run. Returns the last poll's return code.
int TwPollClientJob(const std::function<int()>& poll, const std::function<int()>& error_num,
                    const TwJobPolling& polling);

// Whether an operation's result means the connection is gone.
bool TwLostConnection(int code);
