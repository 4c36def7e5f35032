// Project attach, the account manager and the known-projects list through
// the main window, against fake clients.
#include <wx/checklst.h>
#include <wx/ffile.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/tw_accountmgr.h"
#include "app/tw_addproject.h"
#include "core/tw_config.h"
#include "tests/app/fake_frame_fixture.h"
#include "tests/support/dialog_answers.h"

namespace {

using namespace std::chrono_literals;

constexpr int kAddProjectId = 6004;
constexpr int kAccountManagerId = 6009;

class ProjectAttachTest : public FakeFrameTest {
  protected:
    void Click(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Every "Log" line's text.
    std::vector<wxString> LogTexts() {
        std::vector<wxString> texts;
        for (const auto& entry : frame->log_view->Entries())
            texts.push_back(entry.at(2));
        return texts;
    }

    // Whether `count` "Log" lines read `text` within the time-out.
    bool AwaitLogLines(const wxString& text, long count) {
        return PumpUntil([&] {
            const std::vector<wxString> texts = LogTexts();
            return std::count(texts.begin(), texts.end(), text) == count;
        });
    }

    bool Attached(const wxString& name, const std::string& url) {
        FakeComputer& fake = fakes[name];
        return fake.fake->locked([&] {
            return std::any_of(fake.state->projects.begin(), fake.state->projects.end(),
                               [&](const FakeProject& p) { return p.url == url; });
        });
    }

    TwDialogAnswers answers;
};

// Fills the account-manager dialog and confirms it.
TwDialogAnswers::Answer Login(const wxString& url, const wxString& name, const wxString& password) {
    return [=](wxDialog& dialog) {
        auto& login = dynamic_cast<TwAccountManagerDlg&>(dialog);
        login.url->SetValue(url);
        login.name->SetValue(name);
        login.password->SetValue(password);
        return wxID_OK;
    };
}

// The group "Lab" holds a, b and the disabled "off", while c sits outside it, so only a and b may
// receive account-manager requests.
TEST_F(ProjectAttachTest, AccountManagerOnTheSelectedGroup) {
    fakes.Add("a");
    fakes.Add("b");
    fakes.Add("c");
    // Only a and b are set up, since c is never asked.
    for (const char* name : {"a", "b"})  // no "still in progress" polls
        fakes[name].fake->locked([&] { return fakes[name].control->poll_rounds.acct_mgr = 0; });
    gSettings.poll_interval_ms = 200;
    Open({Fake("a", "Lab"), Fake("b", "Lab"), Computer("off", "Lab", false), Fake("c")});
    frame->computer_tree->SelectItem(TreeItem("Lab"));
    frame->SetStatusText("before", 1);
    // Stderr is captured from here so that the end of the test can check that the password never
    // reached it.
    testing::internal::CaptureStderr();

    // With a cancelled dialog the status bar keeps "before", and the request counts below show
    // that nothing was sent.
    answers.Then(wxID_CANCEL);
    Click(kAccountManagerId);
    EXPECT_EQ(answers.seen.back().title, "Account manager");
    EXPECT_EQ(Status(), "before");

    answers.Then(Login("https://bam.example/", "ann", "bampw"));
    Click(kAccountManagerId);
    // The count of 2 covers a and b only, so the disabled "off" in the same group is not counted.
    EXPECT_EQ(Status(), "account manager: 2 computer(s)");
    const wxString joined = "account manager: attached; Welcome to BAM!";
    // Each computer writes its own log line, so the joined text is awaited twice. The status bar
    // names one of the two computers, which is why either prefix is accepted.
    ASSERT_TRUE(AwaitLogLines(joined, 2));
    EXPECT_TRUE(Status() == "a: " + joined || Status() == "b: " + joined) << Status();

    // Texts reach the client as UTF-8, whatever the locale.
    answers.Then(Login("https://bam.example/", wxString::FromUTF8("Zo\xC3\xAB"), "p"));
    Click(kAccountManagerId);
    // The second round fails on both computers with the same error, so that text is also awaited
    // twice.
    ASSERT_TRUE(AwaitLogLines("account manager: error -206; Invalid name or password", 2));
    // The character references 195 and 171 are the two UTF-8 bytes of the accented letter, one
    // reference per byte.
    EXPECT_NE(fakes["a"].AwaitRequest("acct_mgr_rpc").find("<name>Zo&#195;&#171;</name>"),
              std::string::npos);

    // One request per computer and round: the cancelled one sent nothing.
    EXPECT_EQ(fakes["a"].Received("acct_mgr_rpc"), 2u);
    EXPECT_EQ(fakes["b"].Received("acct_mgr_rpc"), 2u);
    // c is outside the selected group and so receives nothing.
    EXPECT_EQ(fakes["c"].Received("acct_mgr_rpc"), 0u);

    // The password shows nowhere.
    for (const auto& entry : frame->log_view->Entries())
        for (const wxString& cell : entry)
            EXPECT_FALSE(cell.Contains("bampw"));
    // The frame is closed and pending events settled before stderr and the config file are read,
    // so anything written on shutdown is covered. Setting frame to null keeps the fixture away
    // from the closed window.
    frame->Close(true);
    Settle();
    frame = nullptr;
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("bampw"), std::string::npos);
    wxString stored;
    ASSERT_TRUE(wxFFile(TwConfigPath()).ReadAll(&stored));
    EXPECT_FALSE(stored.Contains("bampw"));
}

TEST_F(ProjectAttachTest, AttachOnTheTickedComputers) {
    fakes.Add("a");
    fakes.Add("b");
    // b's project knows no account for the address, and says so at once;
    // a answers after a second of polls, so the results come in that order.
    fakes["b"].fake->locked([&] {
        fakes["b"].control->accounts.clear();
        return fakes["b"].control->poll_rounds.lookup = 0;
    });
    fakes["a"].fake->locked([&] {
        fakes["a"].control->poll_rounds.lookup = 1;
        return fakes["a"].control->poll_rounds.attach = 1;
    });
    std::vector<TwComputer> loaded;
    // The loader is replaced so that it records the computers it is handed and offers a single
    // project. The count of 3 shows that the disabled "off" is passed to it too.
    gKnownProjectsLoader = [&loaded](const std::vector<TwComputer>& computers) {
        loaded = computers;
        return std::vector<TwProjectChoice>{
            {"rosetta@home", "https://rosetta.example/", "Biology", "", "", "", ""}};
    };
    gSettings.poll_interval_ms = 200;
    Open({Fake("a"), Computer("off", "", false), Fake("b")});
    // The known projects arrive after Open returns, so the test pumps events until the list is
    // filled.
    ASSERT_TRUE(PumpUntil([&] { return !frame->known_projects.empty(); }));
    EXPECT_EQ(loaded.size(), 3u);

    answers.Then([](wxDialog& dialog) {
        auto& add = dynamic_cast<TwAddProjectDlg&>(dialog);
        EXPECT_EQ(add.computers_list->GetCount(), 3u);
        EXPECT_EQ(add.computers_list->GetString(1), "off");
        wxTreeCtrl& tree = *add.tree;
        // This picks the last leaf under the last top-level branch, which, with the one loaded
        // choice, is rosetta@home.
        tree.SelectItem(tree.GetLastChild(tree.GetLastChild(tree.GetRootItem())));
        add.email_text->SetValue("ann@example.org");
        add.password_text->SetValue("annpw");
        return wxID_OK;
    });
    answers.Then(wxID_OK);  // b's warning
    Click(kAddProjectId);
    // The status counts all three listed computers, although only a and b are fakes.
    EXPECT_EQ(Status(), "attaching on 3 computer(s)...");
    // Left() reaching 0 means both scripted answers were used, so b's warning box has been shown.
    ASSERT_TRUE(PumpUntil([&] { return answers.Left() == 0; }));
    EXPECT_EQ(answers.seen.back().caption, "Add project");
    EXPECT_EQ(answers.seen.back().message,
              "b: Account lookup failed: No account with that address");
    EXPECT_EQ(Status(), "b: Account lookup failed: No account with that address");
    // a's attach finishes only after its poll rounds, so its status replaces b's failure later.
    ASSERT_TRUE(PumpUntil([&] { return Status() == "a: attached"; }));
    EXPECT_TRUE(Attached("a", "https://rosetta.example/"));
    EXPECT_NE(
        fakes["a"].AwaitRequest("project_attach").find("<project_name>rosetta@home</project_name>"),
        std::string::npos);
    EXPECT_EQ(answers.seen.size(), 2u);      // no box for the attached one
    // The two boxes seen are the dialog and b's warning.
    for (const wxString& text : LogTexts())  // attach results write no "Log" line
        EXPECT_FALSE(text.Contains("attach") || text.Contains("lookup")) << text;

    // Without a URL nothing is attached.
    answers.Then(wxID_OK).Then(wxID_OK);
    Click(kAddProjectId);
    EXPECT_EQ(answers.seen.back().message, "No project URL given.");
    EXPECT_EQ(answers.seen.back().caption, "Add project");
}

TEST_F(ProjectAttachTest, ClosingDuringAnAttachThatNeverEnds) {
    fakes.Add("a");
    // The fake is given so many attach poll rounds that the attach never completes during the
    // test.
    fakes["a"].fake->locked([&] { return fakes["a"].control->poll_rounds.attach = 1000000; });
    gSettings.poll_interval_ms = 200;
    Open({Fake("a")});
    answers.Then([](wxDialog& dialog) {
        auto& add = dynamic_cast<TwAddProjectDlg&>(dialog);
        add.url_text->SetValue("https://rosetta.example/");
        add.key_text->SetValue("rosetta-key-ann");
        return wxID_OK;
    });
    Click(kAddProjectId);
    // The test waits for two polls so that the close below happens while the attach is still in
    // progress.
    ASSERT_TRUE(fakes["a"].AwaitCount("project_attach_poll", 2));

    const auto start = std::chrono::steady_clock::now();
    frame->Close(true);
    Settle();
    frame = nullptr;
    // Closing must not wait for the pending attach, so the whole close is held under 2 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
