// Editing a client's preferences through the main window, against a fake
// client: what reaches the client's override and configuration, and what
// the user is told.
#include <gmock/gmock.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textdlg.h>
#include <wx/treectrl.h>

#include "app/tw_daygrid.h"
#include "app/tw_prefs.h"
#include "tests/app/fake_frame_fixture.h"
#include "tests/app/prefs_text.h"
#include "tests/support/dialog_answers.h"
#include "views/tw_computersview.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// The fake's preferences file with a computing window on Monday and a
// network window on Wednesday.
const std::string kPrefsWithDays = [] {
    // The days are inserted just before the closing tag, so they lie inside the global preferences
    // element.
    std::string text = FAKE_PREFS_FILE;
    text.insert(text.find("</global_preferences>"),
                "   <day_prefs>\n      <day_of_week>1</day_of_week>\n"
                "      <start_hour>9.00</start_hour>\n      <end_hour>17.00</end_hour>\n"
                "   </day_prefs>\n"
                "   <day_prefs>\n      <day_of_week>3</day_of_week>\n"
                "      <net_start_hour>1.00</net_start_hour>\n"
                "      <net_end_hour>5.00</net_end_hour>\n   </day_prefs>\n");
    return text;
}();

// An override already holding three fields; tests check these are sent again with the edit.
const char kOverrideOfThree[] =
    "<global_preferences>\n"
    "   <cpu_usage_limit>50</cpu_usage_limit>\n"
    "   <disk_max_used_gb>20</disk_max_used_gb>\n"
    "   <max_bytes_sec_down>2048</max_bytes_sec_down>\n"
    "</global_preferences>\n";

// Client configuration naming two exclusive applications, in this order.
const char kConfigOfTwo[] =
    "<cc_config>\n<options>\n"
    "<exclusive_app>blender</exclusive_app>\n<exclusive_app>vlc</exclusive_app>\n"
    "</options>\n</cc_config>\n";

FakeClient::Match Request(const std::string& element) {
    // Matches a fake request by its element name, to change one reply with expect.
    return [element](const FakeRequest& r) { return r.element == element; };
}

// A dialog answer: edits the preferences dialog, then presses OK.
TwDialogAnswers::Answer Edit(std::function<void(TwPrefsDlg&)> edit) {
    return [edit](wxDialog& dialog) {
        // The cast throws if the dialog shown is not the preferences dialog.
        edit(dynamic_cast<TwPrefsDlg&>(dialog));
        return wxID_OK;
    };
}

void ChangeIdleTime(TwPrefsDlg& dialog) {
    // Sent as idle_time_to_run 10.000000 when it differs from the opened value.
    dialog.idle_time_to_run->SetValue(10);
}

// Adds a name to the list as the "Add..." button would.
void AddApp(TwPrefsDlg& dialog, const char* name) {
    TwDialogAnswers typed;
    // A local queue for the entry dialog that the click below opens.
    typed.Then([name](wxDialog& entry) {
        dynamic_cast<wxTextEntryDialog&>(entry).SetValue(name);
        return wxID_OK;
    });
    wxCommandEvent click(wxEVT_BUTTON, dialog.add_button->GetId());
    dialog.add_button->ProcessWindowEvent(click);
}

class PrefsEditTest : public FakeFrameTest {
  protected:
    // Computer a, served by a fake holding kPrefsWithDays and two exclusive
    // applications, selected in the tree; "off" is disabled.
    void OpenOnFake() {
        FakeComputer& a = fakes.Add("a");
        // The fake gets its files before the frame opens, so the first poll already sees them; the
        // configuration is set under the fake's lock.
        a.prefs->set_prefs_file(kPrefsWithDays);
        a.fake->locked([&] { a.config->cc_config = kConfigOfTwo; });
        gSettings.poll_interval_ms = 60000;  // polls when a job wakes it
        Open({Fake("a"), Computer("off", "", false)});
        // Waits until the first poll has reached the status bar.
        ASSERT_TRUE(PumpUntil([&] { return Status().Contains("Tasks"); }));
        // A hidden window defers its rebuilds, which would rewrite the
        // status bar before a test reads an edit's outcome there.
        frame->Hide();
        // Selecting a in the tree makes it the target of OnBoincSettings.
        frame->computer_tree->SelectItem(TreeItem("a"));
    }

    FakeComputer& A() { return fakes["a"]; }

    // Starts an edit of a and waits for its outcome in the status bar.
    void EditAndAwait(const wxString& status) {
        frame->OnBoincSettings();
        // The status text is printed when the wait times out.
        EXPECT_TRUE(PumpUntil([&] { return Status() == status; })) << Status();
    }

    // The fields of the override request a received.
    PrefsText OverrideSent() {
        // Waits for a's override request and parses its body.
        return ReadPrefsText(A().AwaitRequest("set_global_prefs_override"));
    }

    std::vector<std::string> ClientApps() {
        // Read under the fake's lock, like the write in OpenOnFake.
        const std::string config = A().fake->locked([&] { return A().config->cc_config; });
        std::vector<std::string> apps;
        // Takes the text after each opening tag up to the next '<'; kConfigOfTwo gives blender,
        // vlc.
        for (size_t at = config.find("<exclusive_app>"); at != std::string::npos;
             at = config.find("<exclusive_app>", at + 1)) {
            const size_t start = at + std::string("<exclusive_app>").size();
            apps.push_back(config.substr(start, config.find('<', start) - start));
        }
        return apps;
    }

    // Selects the line of `name` alone on the "Computers" page.
    void SelectOnComputersPage(const wxString& name) {
        ComputersView& view = *frame->computers_view;
        // Fills the page from the frame's computers, then tries each line as the only selection
        // until FirstSelectedName gives name.
        view.SetRows(frame->computers, {});
        for (long line = 0; line < view.GetItemCount(); ++line) {
            for (long other = 0; other < view.GetItemCount(); ++other)
                view.SetItemState(other, other == line ? wxLIST_STATE_SELECTED : 0,
                                  wxLIST_STATE_SELECTED);
            if (view.FirstSelectedName() == name)
                return;
        }
        ADD_FAILURE() << name << " is not on the Computers page";
    }

    TwDialogAnswers answers;
};

TEST_F(PrefsEditTest, AChangeWithoutOverrideSendsThatFieldAndThePresentDays) {
    OpenOnFake();
    answers.Then(Edit(ChangeIdleTime));
    frame->OnBoincSettings();
    // The status changes at the call itself, before the fetch completes.
    EXPECT_EQ(Status(), "a: reading preferences...");
    ASSERT_TRUE(PumpUntil([&] { return Status() == "a: preferences applied"; })) << Status();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].title,
              wxString::Format("BOINC Settings: 127.0.0.1:%d, a", A().fake->port()));

    const PrefsText sent = OverrideSent();
    // Only the changed field reaches the top level, while both days from the file go along.
    EXPECT_THAT(sent.fields, ElementsAre(Pair("idle_time_to_run", "10.000000")));
    EXPECT_EQ(sent.days.size(), 2u);
    // The override is read once, for the fetch.
    EXPECT_EQ(A().prefs->override_reads(), 1);
    EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString("preferences applied")));
    // An untouched list is never written.
    EXPECT_EQ(A().Received("set_cc_config"), 0u);
}

TEST_F(PrefsEditTest, AValueBeyondItsControlsRangeIsWrittenOnlyWhenChanged) {
    OpenOnFake();
    std::string text = FAKE_PREFS_FILE;
    text.insert(text.find("</global_preferences>"),
                "   <cpu_scheduling_period_minutes>0.5</cpu_scheduling_period_minutes>\n");
    // Replaces the 8-character 0.100000 by 50, putting work_buf_min_days above its control's
    // range.
    text.replace(text.find("0.100000</work_buf_min_days>"), 8, "50");
    A().prefs->set_prefs_file(text);

    answers.Then(wxID_OK);
    EditAndAwait("a: no changes");
    // Lets any late write arrive before counting.
    Settle();
    EXPECT_EQ(A().Received("set_global_prefs_override"), 0u);

    answers.Then(Edit([](TwPrefsDlg& dialog) { dialog.work_buf_min_days->SetValue(20); }));
    EditAndAwait("a: preferences applied");
    // Only the changed field is sent; the out-of-range scheduling period stays unwritten.
    EXPECT_THAT(OverrideSent().fields, ElementsAre(Pair("work_buf_min_days", "20.000000")));
}

TEST_F(PrefsEditTest, TheOverridesFieldsGoAlongWithTheirWorkingValues) {
    OpenOnFake();
    A().prefs->install_override(kOverrideOfThree);
    answers.Then(Edit(ChangeIdleTime));
    EditAndAwait("a: preferences applied");
    // Override fields go along with their values, written with six decimals.
    EXPECT_THAT(OverrideSent().fields,
                UnorderedElementsAre(Pair("cpu_usage_limit", "50.000000"),
                                     Pair("disk_max_used_gb", "20.000000"),
                                     Pair("max_bytes_sec_down", "2048.000000"),
                                     Pair("idle_time_to_run", "10.000000")));
}

TEST_F(PrefsEditTest, ADayGridAloneSendsItsDailyWindowAndEveryPresentDay) {
    OpenOnFake();
    A().prefs->install_override(kOverrideOfThree);
    answers.Then(Edit([](TwPrefsDlg& dialog) {
        dialog.compute_grid->week.set(2, 6, 8);
        dialog.compute_grid->touched = true;
    }));
    EditAndAwait("a: preferences applied");
    const PrefsText sent = OverrideSent();
    // A grid edit alone adds the computing daily window's start_hour and end_hour to the
    // override's three fields.
    EXPECT_THAT(FieldNames(sent), ElementsAre("cpu_usage_limit", "disk_max_used_gb", "end_hour",
                                              "max_bytes_sec_down", "start_hour"));
    EXPECT_EQ(sent.fields.at("start_hour"), "0.000000");
    // The two days from the file and the new day 2.
    EXPECT_EQ(sent.days.size(), 3u);
}

TEST_F(PrefsEditTest, AnOverrideThatCannotBeReadStopsTheEdit) {
    OpenOnFake();
    A().prefs->install_override(kOverrideOfThree);
    // An empty reply cut at once makes the override read fail.
    A().fake->expect(Request("get_global_prefs_override"), FakeReply::body("").cut(0));
    answers.Then(wxID_OK);
    EditAndAwait("a: cannot read preferences");
    ASSERT_EQ(answers.seen.size(), 1u);
    // The failure is also shown in a message box, which takes the queued OK.
    EXPECT_EQ(answers.seen[0].caption, "BOINC Settings");
    EXPECT_EQ(answers.seen[0].message, "Could not read preferences from a.");
    Settle();
    EXPECT_EQ(A().Received("set_global_prefs_override"), 0u);
}

TEST_F(PrefsEditTest, AClientWithoutOverrideGetsTheChangedFieldsOnly) {
    OpenOnFake();
    // What a client without an override answers: no preferences (-161), or
    // preferences without a field (-224).
    for (const char* reply : {"<error>no prefs override file</error>\n",
                              "<global_preferences>\n</global_preferences>\n"}) {
        // Each pass reinstalls the override and clears earlier requests, so the override request
        // awaited is this pass's own.
        A().prefs->install_override(kOverrideOfThree);
        A().fake->clear_requests();
        // The stored override is there, but this reply replaces it.
        A().fake->expect(Request("get_global_prefs_override"), FakeReply::body(reply));
        answers.Then(Edit(ChangeIdleTime));
        // Clearing the status makes the second pass wait for its own outcome, not the first's.
        frame->SetStatusText("", 1);
        EditAndAwait("a: preferences applied");
        // The three override fields are not sent, since the reply carried none.
        EXPECT_THAT(FieldNames(OverrideSent()), ElementsAre("idle_time_to_run")) << reply;
    }
}

TEST_F(PrefsEditTest, TheListAndThePreferencesReportTheirOwnOutcome) {
    OpenOnFake();
    answers.Then(Edit([](TwPrefsDlg& dialog) {
        dialog.apps_list->SetSelection(0);
        wxCommandEvent click(wxEVT_BUTTON, dialog.remove_button->GetId());
        dialog.remove_button->ProcessWindowEvent(click);
    }));
    // A list-only edit writes the configuration and sends no override.
    EditAndAwait("a: exclusive applications applied");
    EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString("exclusive applications applied")));
    EXPECT_THAT(ClientApps(), ElementsAre("vlc"));
    // The client is asked once to re-read its configuration after the write.
    EXPECT_EQ(A().fake->locked([&] { return A().config->reread_count; }), 1);
    EXPECT_EQ(A().Received("set_global_prefs_override"), 0u);

    answers.Then(Edit([](TwPrefsDlg& dialog) {
        ChangeIdleTime(dialog);
        AddApp(dialog, "gimp");
    }));
    // Both outcomes are joined with a semicolon, preferences first.
    EditAndAwait("a: preferences applied; exclusive applications applied");
    EXPECT_THAT(ClientApps(), ElementsAre("vlc", "gimp"));

    answers.Then(wxID_OK);
    // A bare OK on an unchanged dialog writes nothing.
    EditAndAwait("a: no changes");

    const size_t lines = frame->log_view->Entries().size();
    // The first dialog sets idle time to 20 and presses OK; the second is cancelled.
    answers.Then(Edit([](TwPrefsDlg& dialog) { dialog.idle_time_to_run->SetValue(20); }))
        .Then(wxID_CANCEL);
    frame->OnBoincSettings();  // OK without a change
    frame->OnBoincSettings();  // Cancel
    ASSERT_TRUE(PumpUntil([&] { return answers.Left() == 0; }));
    EXPECT_TRUE(PumpUntil([&] { return Status() == "a: preferences applied"; }));
    Settle();
    // Only the applied edit adds a log line; the cancelled one adds none.
    EXPECT_EQ(frame->log_view->Entries().size(), lines + 1);
    // Still the two list writes from above: neither of these dialogs changes the list.
    EXPECT_EQ(A().Received("set_cc_config"), 2u);
}

TEST_F(PrefsEditTest, AListTheDialogNeverShowedIsNotWrittenOver) {
    OpenOnFake();
    // The configuration read at the fetch fails: the dialog shows no names.
    A().fake->expect(Request("get_cc_config"), FakeReply::body("<error>busy</error>\n"));
    answers.Then(Edit([](TwPrefsDlg& dialog) {
        EXPECT_TRUE(dialog.ExclusiveApps().empty());
        AddApp(dialog, "gimp");
    }));
    // Writing a list the user never saw is refused and reported as a failed write.
    EditAndAwait("a: exclusive applications: write failed");
    EXPECT_EQ(A().Received("set_cc_config"), 0u);
    // The client keeps its two names.
    EXPECT_THAT(ClientApps(), ElementsAre("blender", "vlc"));
}

TEST_F(PrefsEditTest, WriteFailuresNameWhatFailed) {
    OpenOnFake();
    struct Case {
        const char* what;
        const char* fails;  // the request whose reply is lost
        bool prefs;         // change a preference (else the list)
        const char* status;
    };
    const Case cases[] = {
        {"list re-read", "get_cc_config", false, "a: "},
        {"list write", "set_cc_config", false, "a: exclusive applications: write failed"},
        {"override write", "set_global_prefs_override", true, "a: preferences: write failed"},
    };
    for (const Case& c : cases) {
        frame->SetStatusText("", 1);
        A().fake->clear_requests();
        answers.Then(Edit([&](TwPrefsDlg& dialog) {
            // Only the write's request fails, not the fetch's.
            A().fake->expect(Request(c.fails), FakeReply::body("").cut(0));
            if (c.prefs)
                ChangeIdleTime(dialog);
            else
                AddApp(dialog, "gimp");
        }));
        EditAndAwait(c.status);
        // Mid(3) drops the "a: " prefix: the log line holds the outcome alone, under the
        // computer's name.
        EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString(c.status).Mid(3))) << c.what;
        // The list write is sent only in the case whose own reply is lost.
        EXPECT_EQ(A().Received("set_cc_config"), c.fails == std::string("set_cc_config") ? 1u : 0u)
            << c.what;
        // A failed write asks the client to re-read nothing.
        EXPECT_EQ(A().Received("read_cc_config"), 0u) << c.what;
        EXPECT_EQ(A().Received("read_global_prefs_override"), 0u) << c.what;
        // Waits for the poller to reconnect after the lost reply before the next case.
        EXPECT_TRUE(PumpUntil([&] { return Snapshot("a").connected; })) << c.what;
    }
    // No case changed the client's list.
    EXPECT_THAT(ClientApps(), ElementsAre("blender", "vlc"));
}

TEST_F(PrefsEditTest, WithoutATargetOrAPollerNothingIsAskedOrWritten) {
    OpenOnFake();
    // The all-computers item names no single target, so a message asks for a selection.
    frame->computer_tree->SelectItem(frame->all_computers_item);
    answers.Then(wxID_OK);
    frame->OnBoincSettings();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].caption, "BOINC Settings");
    EXPECT_EQ(answers.seen[0].message,
              "Select a computer first - either in the tree on the left or on the Computers tab.");

    // A disabled computer (chosen on the "Computers" page) has no poller:
    // nothing at all.
    SelectOnComputersPage("off");
    frame->SetStatusText("before", 1);
    // The status and the count of shown dialogs stay as they were.
    frame->OnBoincSettings();
    Settle();
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(answers.seen.size(), 1u);

    // The pollers stop while the dialog is open: the edit is dropped.
    frame->computer_tree->SelectItem(TreeItem("a"));
    const size_t lines = frame->log_view->Entries().size();
    answers.Then(Edit([&](TwPrefsDlg& dialog) {
        ChangeIdleTime(dialog);
        // The stop runs inside the answer, after a change was made but before OK.
        frame->StopPollers();
    }));
    frame->OnBoincSettings();
    ASSERT_TRUE(PumpUntil([&] { return answers.Left() == 0; }));
    Settle();
    EXPECT_EQ(frame->log_view->Entries().size(), lines);
    EXPECT_EQ(A().Received("set_global_prefs_override"), 0u);
}

TEST_F(PrefsEditTest, AnEditOutlivesAPollerRestart) {
    OpenOnFake();
    answers.Then(Edit([&](TwPrefsDlg& dialog) {
        ChangeIdleTime(dialog);
        // Stopping and restarting while the dialog is open still lets the edit reach a through its
        // new poller.
        frame->StopPollers();
        frame->StartPollers();
    }));
    EditAndAwait("a: preferences applied");
    EXPECT_THAT(FieldNames(OverrideSent()), ElementsAre("idle_time_to_run"));
}

}  // namespace
