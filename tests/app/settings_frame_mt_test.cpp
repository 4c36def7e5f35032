// An OK in the settings dialog with pollers running: they restart only for
// a new refresh interval, and the settings they read reach them without.
#include <ctime>
#include <memory>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/spinctrl.h>

#include "tests/app/fake_computers.h"
#include "tests/app/settings_fixture.h"

namespace {

// Refresh interval entries of the dialog.
constexpr int kAutomatic = 0;
constexpr int kOneSecond = 1;
constexpr int kTwoSeconds = 2;
constexpr int kFiveSeconds = 3;

// Reads the main frame's poller list, its restart token and its snapshots directly.
class SettingsPollersTest : public SettingsFrameTest {
  protected:
    // Expires when the running pollers are stopped.
    std::weak_ptr<MainFrame*> Pollers() const { return frame->pollers_token; }

    // Each running poller's interval, in poller order, so a case can check that all of them got
    // the same period.
    std::vector<int> Intervals() const {
        std::vector<int> intervals;
        for (const auto& poller : frame->pollers) {
            intervals.push_back(poller->interval_ms);
        }
        return intervals;
    }

    // The status of task `name` in the computer's latest snapshot.
    wxString TaskStatus(const wxString& computer, const wxString& name) const {
        // An empty status, whether the computer or the task is missing, lets PumpUntil keep
        // waiting.
        const auto found = frame->snapshots.find(computer);
        if (found == frame->snapshots.end()) {
            return {};
        }
        for (const TwTaskRow& task : found->second->tasks) {
            if (task.name == name) {
                return task.status;
            }
        }
        return {};
    }
};

// The cases run in order on one frame, each first storing its own value. Where the interval is
// automatic (0), the file and frame keep 0 while the pollers run at 2000 ms. A stored 3000 matches
// no entry and is shown as automatic, so an untouched OK stores 0 and restarts the pollers.
TEST_F(SettingsPollersTest, OnlyANewRefreshIntervalRestartsThePollers) {
    gSettings.poll_interval_ms = 2000;
    // Neither computer answers, so pollers exist but no data arrives to disturb the checks.
    Open({Computer("a", "", true), Computer("b", "", true)});  // nobody answers
    ASSERT_EQ(frame->pollers.size(), 2u);

    const struct {
        const char* what;
        int stored;  // put into the settings before the dialog opens
        std::function<void(TwSettingsDlg&)> edit;
        bool restart;
        int file;
        int interval;
    } cases[] = {
        {"no change", 2000, [](TwSettingsDlg& d) { d.interval->SetSelection(kTwoSeconds); }, false,
         2000, 2000},
        {"colour only", 2000,
         [](TwSettingsDlg& d) { d.cpu_colours[2]->SetColour(wxColour(1, 2, 3)); }, false, 2000,
         2000},
        {"2 s to 5 s", 2000, [](TwSettingsDlg& d) { d.interval->SetSelection(kFiveSeconds); }, true,
         5000, 5000},
        // Shown as automatic, so left there it changes the setting.
        {"3000 unchanged", 3000, [](TwSettingsDlg&) {}, true, 0, 2000},
        {"automatic again", 0, [](TwSettingsDlg& d) { d.interval->SetSelection(kAutomatic); },
         false, 0, 2000},
    };
    for (const auto& c : cases) {
        gSettings.poll_interval_ms = c.stored;
        // The weak token expires only if OK stopped the running pollers, which tells restart apart
        // from keeping them.
        const std::weak_ptr<MainFrame*> before = Pollers();
        Settings(c.edit);
        EXPECT_EQ(before.expired(), c.restart) << c.what;
        EXPECT_EQ(Stored().poll_interval_ms, c.file) << c.what;
        EXPECT_EQ(frame->poll_interval, c.file) << c.what;
        EXPECT_EQ(Intervals(), std::vector<int>(2, c.interval)) << c.what;
        // A restart must rebuild the by-name index for both computers as well.
        EXPECT_EQ(frame->poller_by_name.size(), 2u) << c.what;
    }
}

// The tasks fall due in 2 and 5 days and the warning threshold becomes 3. After OK, only the
// nearer task's status gains the suffix, and this happens without restarting the pollers.
TEST_F(SettingsPollersTest, DeadlineWarningReachesRunningPollers) {
    FakeComputers fakes;
    FakeComputer& fake = fakes.Add("a");
    // The fake's task list is changed under its lock and the two task names are returned for
    // lookup.
    const auto [soon, later] = fake.fake->locked([&] {
        std::vector<FakeTask>& tasks = fake.state->tasks;
        tasks[0].report_deadline = double(std::time(nullptr)) + 2 * 86400;
        tasks[1].report_deadline = double(std::time(nullptr)) + 5 * 86400;
        return std::pair(wxString(tasks[0].name), wxString(tasks[1].name));
    });
    // 1000 ms shows as the one-second entry, which the dialog asserts, so the OK keeps the
    // interval and the pollers.
    gSettings.poll_interval_ms = 1000;
    TwComputer computer = Computer("a", "", true, fake.fake->port());
    computer.password = FakeComputers::kPassword;
    Open({computer});
    // Waits for a first snapshot so the status is known to lack the warning before the setting
    // changes.
    ASSERT_TRUE(PumpUntil([&] { return !TaskStatus("a", soon).empty(); }));
    EXPECT_FALSE(TaskStatus("a", soon).EndsWith(", Deadline warning"));

    const std::weak_ptr<MainFrame*> before = Pollers();
    Settings([](TwSettingsDlg& d) {
        ASSERT_EQ(d.interval->GetSelection(), kOneSecond);
        d.warn_deadline->SetValue(true);
        d.deadline_days->SetValue(3);
    });
    EXPECT_TRUE(PumpUntil([&] { return TaskStatus("a", soon).EndsWith(", Deadline warning"); }));
    EXPECT_FALSE(TaskStatus("a", later).EndsWith(", Deadline warning"));  // 5 days > 3.5
    EXPECT_FALSE(before.expired());
}

}  // namespace
