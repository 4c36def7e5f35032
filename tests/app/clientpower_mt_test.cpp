// Starting and stopping the local client from the main window, and the
// start at program start, with stand-ins for the platform commands.
#include <wx/menuitem.h>
#include <wx/statusbr.h>

#include "tests/app/fake_frame_fixture.h"
#include "tests/support/dialog_answers.h"
#include "tests/support/stand_in_commands.h"

namespace {

class ClientPowerTest : public FakeFrameTest {
  protected:
    void SetUp() override {
        FakeFrameTest::SetUp();
        gSettings.poll_interval_ms = 200;
    }

    TwComputer Local(const wxString& name, const wxString& host, bool enabled = true) {
        TwComputer computer = Computer(name, "", enabled);
        computer.host = host;
        return computer;
    }
    // Outlives the window, which the fixture closes first.
    TwStandInCommands commands;
};

TEST_F(ClientPowerTest, TheMenusStartWaitsForTheUnitAndSaysWhenItFailed) {
    Open({Local("idle", "127.0.0.1", false)});
    EXPECT_TRUE(commands.Calls().empty());  // no start at program start by default

    commands.Add("systemctl", 0);
    Click(6011);
    EXPECT_EQ(commands.Calls(), std::vector<std::string>{"systemctl start boinc-client"});
    EXPECT_EQ(Status(), "local client: start requested");

    const wxString failed =
        "Could not start the local client.\n\nTried: systemctl start boinc-client\nThis usually "
        "needs root, so run it yourself or give your user permission for that unit.";
    // One round with systemctl exiting 1 and one with no systemctl at all; both must end in the
    // same dialog and leave the status empty.
    for (const bool missing : {false, true}) {
        TwStandInCommands others;  // a fresh folder: without systemctl, it is missing
        if (!missing)
            others.Add("systemctl", 1);
        // Cleared first, so the empty status checked below shows that the failure wrote nothing
        // there.
        frame->SetStatusText("", 1);
        TwDialogAnswers answers;
        answers.Then(wxID_OK);
        Click(6011);
        // Streaming `missing` names the round that failed.
        ASSERT_EQ(answers.seen.size(), 1u) << missing;
        EXPECT_EQ(answers.seen[0].caption, "Start BOINC Client") << missing;
        EXPECT_EQ(answers.seen[0].message, failed) << missing;
        EXPECT_EQ(Status(), "") << missing;
    }
}

TEST_F(ClientPowerTest, ProgramStartRunsTheClientProgramWhenTheUnitFails) {
    commands.Add("systemctl", 1);
    commands.Add("boinc", 0);
    gSettings.start_client = true;
    // No delay, so the start runs right after Open.
    gSettings.client_delay = 0;
    Open({Local("idle", "127.0.0.1", false)});
    // Waits for both calls: the unit start fails with 1, and only then is the program itself run.
    EXPECT_TRUE(commands.AwaitCalls(2));
    EXPECT_EQ(commands.Calls(),
              (std::vector<std::string>{"systemctl start boinc-client", "boinc --daemon"}));
}

TEST_F(ClientPowerTest, TheStopGoesToTheFirstLocalComputerWithAPoller) {
    fakes.Add("b");
    // a is disabled and has no poller, so the stop must pass over it to b.
    Open({Local("a", "localhost", false), Fake("b")});
    ASSERT_TRUE(PumpUntil([&] { return Connected("b"); }));
    TwDialogAnswers answers;
    // The first answer is No, so nothing is sent; the total of two dialogs at the end shows that
    // the Yes round asked once and showed no further dialog.
    answers.Then(wxID_NO);
    Click(6012);
    EXPECT_EQ(answers.seen.back().caption, "Stop BOINC Client");
    EXPECT_EQ(answers.seen.back().message,
              "Stop the BOINC client on localhost?\n\nRunning tasks are checkpointed and "
              "suspended.");
    answers.Then(wxID_YES);
    Click(6012);
    EXPECT_EQ(Status(), "local client: stop requested");
    EXPECT_TRUE(fakes["b"].AwaitCount("quit", 1));
    EXPECT_EQ(answers.seen.size(), 2u);
}

TEST_F(ClientPowerTest, NoLocalComputerWithAPollerToStop) {
    Open({Local("a", "localhost", false), Local("b", "127.0.0.1", false)});
    TwDialogAnswers answers;
    // Left() reaching 0 shows that both answers were used: the confirmation first, then the notice
    // that no computer is local.
    answers.Then(wxID_YES).Then(wxID_OK);
    Click(6012);
    EXPECT_EQ(answers.seen.back().caption, "Stop BOINC Client");
    EXPECT_EQ(answers.seen.back().message, "No computer in the list points at localhost.");
    EXPECT_EQ(answers.Left(), 0u);
}

TEST_F(ClientPowerTest, RebuildEnablesTheItemsByTheLocalConnections) {
    fakes.Add("local");
    const struct {
        const char* name;
        std::vector<TwComputer> computers;
        bool start;
        bool stop;
    } cases[] = {
        {"no local computer", {Local("far", "127.0.0.2", false)}, false, false},
        {"not connected", {Local("idle", "127.0.0.1", false)}, true, false},
        {"connected", {Fake("local")}, false, true},
    };
    for (const auto& c : cases) {
        Open(c.computers);
        // Only the connected case waits for the fake; the other cases pass at once.
        ASSERT_TRUE(PumpUntil([&] { return !c.stop || Connected("local"); })) << c.name;
        frame->Rebuild();
        EXPECT_EQ(frame->start_client_item->IsEnabled(), c.start) << c.name;
        EXPECT_EQ(frame->stop_client_item->IsEnabled(), c.stop) << c.name;
        frame->Close(true);
        Settle();
        // Reset after each closed window, so the next Open starts without it.
        frame = nullptr;
    }
}

}  // namespace
