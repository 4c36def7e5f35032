// "Find computers" in the main window against fake clients on 127.0.0.x:
// the prompts, the choice of results, the computers added and stored.
#include <wx/statusbr.h>
#include <wx/textdlg.h>

#include "app/tw_scandlg.h"
#include "tests/app/fake_frame_fixture.h"
#include "tests/support/dialog_answers.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"
#include "views/tw_computersview.h"
#include "views/tw_logview.h"

namespace {

// Unlike FakeComputers, which picks the address, this fixture owns a server that puts clients on
// chosen loopback addresses. The base TearDown closes the frame before members such as `server`
// are destroyed, so the frame is gone before these clients stop.
class FindComputersTest : public FakeFrameTest {
  protected:
    void SetUp() override {
        FakeFrameTest::SetUp();
        // Set before Open, which saves gSettings, so the window polls every 200 ms and
        // PumpUntil(Connected) sees a snapshot well within its limit.
        gSettings.poll_interval_ms = 200;
    }

    // A serving fake client on address, at `port` (0: any free one).
    FakeClient& Client(const std::string& address, const std::string& password, int port = 0) {
        // add returns null when it cannot listen on that address and port. ADD_FAILURE alone would
        // not stop the test, and a reference must be returned, so the run is aborted.
        FakeClient* fake = server.add(port, address);
        if (fake == nullptr) {
            ADD_FAILURE() << "cannot listen on " << address << ":" << port;
            std::abort();
        }
        fake->set_password(password);
        serve_fake_state(*fake, std::make_shared<FakeState>(make_fake_state({.tasks = 2})));
        return *fake;
    }

    // Fills a text prompt and confirms it. wxPasswordEntryDialog derives from wxTextEntryDialog,
    // so this also answers the password prompt. The cast to a reference throws std::bad_cast when
    // another kind of dialog comes at that point.
    static TwDialogAnswers::Answer Enter(const wxString& text) {
        return [=](wxDialog& shown) {
            dynamic_cast<wxTextEntryDialog&>(shown).SetValue(text);
            return wxID_OK;
        };
    }
    // Answers the three prompts, then takes every result found.
    static void Prompts(TwDialogAnswers& answers, const wxString& range, const wxString& ports,
                        const wxString& password) {
        // The fourth answer confirms the results dialog with its ticks as they were shown.
        answers.Then(Enter(range)).Then(Enter(ports)).Then(Enter(password)).Then(wxID_OK);
    }

    static std::vector<TwComputer> Stored() { return TwLoadComputers(); }
    // Scans through the menu, takes every result and returns the stored list.
    std::vector<TwComputer> ScanAndTakeAll(const wxString& range, const wxString& ports,
                                           const wxString& password) {
        TwDialogAnswers answers;
        Prompts(answers, range, ports, password);
        // The menu event is handled synchronously and settled, so every prompt has been answered
        // when Click returns. Left() being 0 shows none of the four answers went unused.
        Click(6005);
        EXPECT_EQ(answers.Left(), 0u);
        return Stored();
    }
    // Whether the "Log" page holds this program-wide line.
    bool Logged(const wxString& text) const {
        // Program-wide lines have an empty computer column (index 1); index 2 holds the event
        // text.
        for (const auto& entry : frame->log_view->Entries())
            if (entry.at(1).empty() && entry.at(2) == text)
                return true;
        return false;
    }

    FakeServer server;
};

TEST_F(FindComputersTest, OnePortNamesTheClientByItsHost) {
    FakeClient& fake = Client("127.0.0.2", "pw");
    // One disabled computer keeps any poller from starting before the scan, and puts the scanned
    // one at index 1 of the stored list.
    Open({Computer("idle", "", false)});
    TwDialogAnswers answers;
    const wxString ports = wxString::Format("%d", fake.port());
    // The prompts offer their defaults, which are replaced, never swept.
    answers
        .Then([](wxDialog& shown) {
            auto& prompt = dynamic_cast<wxTextEntryDialog&>(shown);
            EXPECT_EQ(prompt.GetValue(), "192.168.1.1-254");
            prompt.SetValue("127.0.0.2");
            return wxID_OK;
        })
        .Then([&](wxDialog& shown) {
            auto& prompt = dynamic_cast<wxTextEntryDialog&>(shown);
            EXPECT_EQ(prompt.GetValue(), "31416-31430");
            prompt.SetValue(ports);
            return wxID_OK;
        })
        .Then([](wxDialog& shown) {
            // The third prompt must be the password dialog. It starts empty, unlike the two before
            // it.
            auto& prompt = dynamic_cast<wxPasswordEntryDialog&>(shown);
            EXPECT_EQ(prompt.GetValue(), "");
            prompt.SetValue("pw");
            return wxID_OK;
        })
        .Then([](wxDialog& shown) {
            auto& choice = dynamic_cast<TwScanResultsDlg&>(shown);
            EXPECT_EQ(choice.results.size(), 1u);
            return wxID_OK;
        });
    frame->OnFindComputers();  // no events yet: a snapshot could rewrite the status
    EXPECT_EQ(Status(), "added 1 computer(s)");
    // Every dialog of the scan, the results choice included, carries this title.
    for (const auto& seen : answers.seen)
        EXPECT_EQ(seen.title, "Find computers");
    ASSERT_EQ(answers.Left(), 0u);

    const std::vector<TwComputer> stored = Stored();
    // The existing computer keeps its place and the found one is appended.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].name, "fakehost");
    EXPECT_EQ(stored[1].host, "127.0.0.2");
    EXPECT_EQ(stored[1].port, fake.port());
    EXPECT_EQ(stored[1].password, "pw");
    EXPECT_EQ(stored[1].group, "");
    EXPECT_TRUE(stored[1].enabled);
    EXPECT_TRUE(Logged("added 1 computer(s) from scan"));
    EXPECT_TRUE(TreeItem("fakehost").IsOk());
    // Stored enabled with the password that worked, so the window polls and connects to it.
    EXPECT_TRUE(PumpUntil([&] { return Connected("fakehost"); }));
}

TEST_F(FindComputersTest, APortRangeNamesWithThePort) {
    FakeClient& fake = Client("127.0.0.2", "pw");
    Open({Computer("idle", "", false)});
    TwDialogAnswers answers;
    Prompts(answers, "127.0.0.1-3", wxString::Format("%d-%d", fake.port(), fake.port() + 1), "pw");
    // Starts the scan from the computers view's command rather than the menu; the status and
    // stored list show the same outcome.
    frame->computers_view->onCommand({}, "scan");
    EXPECT_EQ(Status(), "added 1 computer(s)");
    const std::vector<TwComputer> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].name, wxString::Format("fakehost:%d", fake.port()));
}

TEST_F(FindComputersTest, AKnownAddressAndPortAddsNothingButRestartsThePollers) {
    FakeClient& fake = Client("127.0.0.2", "pw");
    TwComputer known = Computer("known", "", true, fake.port());
    known.host = "127.0.0.2";
    known.password = "pw";
    Open({known});
    // Each poller restart replaces the token, so the weak copy expiring shows the pollers were
    // restarted even though nothing was added.
    const std::weak_ptr<MainFrame*> pollers = frame->pollers_token;
    // Only the known computer remains stored: the scan matched its address and port.
    EXPECT_EQ(ScanAndTakeAll("127.0.0.2", wxString::Format("%d", fake.port()), "pw").size(), 1u);
    EXPECT_TRUE(Logged("added 0 computer(s) from scan"));
    EXPECT_TRUE(pollers.expired());
}

// It refused the entered password and took none: stored with the entered
// one it would never connect.
TEST_F(FindComputersTest, AClientThatTookOnlyTheEmptyPasswordIsStoredWithoutOne) {
    // This client accepts only the empty password, while the scan is given "pw".
    FakeClient& fake = Client("127.0.0.3", "");
    Open({Computer("idle", "", false)});
    const std::vector<TwComputer> stored =
        ScanAndTakeAll("127.0.0.3", wxString::Format("%d", fake.port()), "pw");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].name, "fakehost");
    EXPECT_EQ(stored[1].password, "");
    EXPECT_TRUE(PumpUntil([&] { return Connected("fakehost"); }));
}

TEST_F(FindComputersTest, ANameInUseIsNumbered) {
    FakeClient& two = Client("127.0.0.2", "pw");
    // The second client shares the first one's port on another address, so one port scans both.
    Client("127.0.0.3", "pw", two.port());
    TwComputer idle = Computer("fakehost", "", false);
    Open({idle});
    const std::vector<TwComputer> stored =
        ScanAndTakeAll("127.0.0.2-3", wxString::Format("%d", two.port()), "pw");
    ASSERT_EQ(stored.size(), 3u);
    // "fakehost" is taken by the idle computer, so the results are numbered in address order, (2)
    // then (3).
    EXPECT_EQ(stored[1].name, "fakehost (2)");
    EXPECT_EQ(stored[1].host, "127.0.0.2");
    EXPECT_EQ(stored[2].name, "fakehost (3)");
    EXPECT_EQ(stored[2].host, "127.0.0.3");
}

TEST_F(FindComputersTest, EndingWithoutAddingAnything) {
    FakeClient& fake = Client("127.0.0.2", "pw");
    const wxString port = wxString::Format("%d", fake.port());
    const auto none_ticked = [](wxDialog& shown) {
        // Unticks every result before confirming, so the choice is accepted yet empty.
        dynamic_cast<TwScanResultsDlg&>(shown).SetAll(false);
        return wxID_OK;
    };
    const wxString no_clients = "No BOINC clients answered on that range.";
    // Each case leaves the scan at a different step. The range without a dot is refused after the
    // first prompt with no message box. The last two end on the "no clients" message box, which
    // the final wxID_OK dismisses. In the last case, 4294967296 is 2^32, one past the largest
    // 32-bit value.
    const struct {
        const char* name;
        std::vector<TwDialogAnswers::Answer> answers;
        wxString message;  // the last dialog's, when it is a message box
    } cases[] = {
        {"cancel the range", {[](wxDialog&) { return wxID_CANCEL; }}, ""},
        {"a range without a dot", {Enter("nodots")}, ""},
        {"cancel the ports", {Enter("127.0.0.2"), [](wxDialog&) { return wxID_CANCEL; }}, ""},
        {"cancel the password",
         {Enter("127.0.0.2"), Enter(port), [](wxDialog&) { return wxID_CANCEL; }},
         ""},
        {"cancel the choice",
         {Enter("127.0.0.2"), Enter(port), Enter("pw"), [](wxDialog&) { return wxID_CANCEL; }},
         ""},
        {"none ticked", {Enter("127.0.0.2"), Enter(port), Enter("pw"), none_ticked}, ""},
        {"no client answered",
         {Enter("127.0.0.4"), Enter(port), Enter("pw"), [](wxDialog&) { return wxID_OK; }},
         no_clients},
        {"a range too wide to count",
         {Enter("127.0.0.0-4294967296"), Enter(port), Enter("pw"),
          [](wxDialog&) { return wxID_OK; }},
         no_clients},
    };
    Open({Computer("idle", "", false)});
    // Read before any scan; no case may change it.
    const wxString status = Status();
    for (const auto& c : cases) {
        // Taken anew in each round, so the test catches a restart by any single case.
        const std::weak_ptr<MainFrame*> pollers = frame->pollers_token;
        TwDialogAnswers answers;
        for (const auto& answer : c.answers)
            answers.Then(answer);
        Click(6005);
        EXPECT_EQ(answers.Left(), 0u) << c.name;
        // The last dialog shown; for the prompt and choice cases it has no message.
        EXPECT_EQ(answers.seen.back().message, c.message) << c.name;
        // Only the idle computer stays stored in every case.
        EXPECT_EQ(Stored().size(), 1u) << c.name;
        EXPECT_EQ(Status(), status) << c.name;
        EXPECT_FALSE(pollers.expired()) << c.name;
    }
}

}  // namespace
