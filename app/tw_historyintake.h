// Finished tasks on their way into the history store. Every snapshot's
// rows are handed over as soon as the snapshot arrives, whatever is shown;
// rows the store could not take wait per computer and go again with that
// computer's next snapshot.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

class TwHistoryIntake {
  public:
    // Stores the rows; false when they were not all committed. Storing is
    // idempotent (a task already stored is ignored), so a batch can go again.
    using Store = std::function<bool(const std::vector<TwHistoryRow>&)>;

    // Rows kept per computer while the store refuses them; the oldest go
    // beyond this, so a store that never opens cannot eat the memory.
    static constexpr std::size_t kPendingLimit = 100000;

    // Hands the computer's waiting rows and `rows` (emptied) to `store`.
    void Take(const wxString& computer, std::vector<TwHistoryRow>& rows, const Store& store);

    std::size_t Pending(const wxString& computer) const;

  private:
    std::map<wxString, std::vector<TwHistoryRow>> pending;
};
