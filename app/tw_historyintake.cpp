/*
 * Take merges a computer's waiting rows with the new ones and offers them all to the store. It
 * forgets them once stored and otherwise keeps only the newest kPendingLimit.
 */
#include "app/tw_historyintake.h"

#include <cstddef>
#include <iterator>

void TwHistoryIntake::Take(const wxString& computer, std::vector<TwHistoryRow>& rows,
                           const Store& store) {
    // With no new rows and nothing waiting, the store is not called at all.
    if (rows.empty() && !pending.contains(computer)) {
        return;
    }
    std::vector<TwHistoryRow>& batch = pending[computer];
    if (batch.empty()) {
        batch = std::move(rows);
    } else {
        batch.insert(batch.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    }
    rows.clear();
    if (store(batch)) {
        pending.erase(computer);
        return;
    }
    if (batch.size() > kPendingLimit) {
        // The oldest rows are dropped first: 100005 waiting rows lose their first 5.
        batch.erase(batch.begin(), batch.end() - static_cast<std::ptrdiff_t>(kPendingLimit));
    }
}

std::size_t TwHistoryIntake::Pending(const wxString& computer) const {
    const auto waiting = pending.find(computer);
    return waiting == pending.end() ? 0 : waiting->second.size();
}
