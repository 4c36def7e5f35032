// The proxy and cc_config.xml editors through the main window: fetch from
// the target computer's fake client, the dialog, the write and its report.
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <string>

#include "app/tw_configedit.h"
#include "app/tw_proxyedit.h"
#include "tests/app/fake_frame_fixture.h"
#include "tests/support/dialog_answers.h"

namespace {

// Menu command ids for the two editors; Click sends them as wxEVT_MENU events, so the tests reach
// the editors the way the menu does.
constexpr int kProxyId = 6018;
constexpr int kConfigId = 6024;

// Fills the fakes, picks the target in the computer tree, sends menu commands and reads back what
// a fake holds, while answers scripts the reply to each dialog the frame shows, in the order they
// appear.
class RemoteEditorsTest : public FakeFrameTest {
  protected:
    // Computers a and b, served by fakes, and the target a.
    void OpenOnFakes() {
        fakes.Add("a");
        fakes.Add("b");
        gSettings.poll_interval_ms = 200;
        Open({Fake("a", "Lab"), Fake("b", "Lab")});
    }

    // The editors act only on the computer selected in the tree, so selecting an item is how a
    // test chooses which fake is read and written.
    void Target(const wxString& name) { frame->computer_tree->SelectItem(TreeItem(name)); }

    void Click(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        // ProcessEvent runs the handler at once, so a message shown before any request has been
        // answered when Click returns; anything that waits on a fetched reply needs PumpUntil.
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Replaces what the fake client of `name` holds.
    void Store(const wxString& name, std::string FakeConfig::*field, const std::string& text) {
        FakeComputer& fake = fakes[name];
        // The change is made inside the fake's locked call, so it does not interleave with a
        // request the fake is serving.
        fake.fake->locked([&] { return fake.config.get()->*field = text; });
    }

    std::string Stored(const wxString& name, std::string FakeConfig::*field) {
        FakeComputer& fake = fakes[name];
        return fake.fake->locked([&] { return fake.config.get()->*field; });
    }

    // How many times the fake has re-read its configuration; a save is expected to raise it by
    // one, and a refused write is expected to leave it unchanged.
    int Rereads(const wxString& name) {
        FakeComputer& fake = fakes[name];
        return fake.fake->locked([&] { return fake.config->reread_count; });
    }

    // The fake's next reply to `element` ends the connection instead.
    void CutNext(const wxString& name, const std::string& element) {
        // Only the next matching request is answered with the cut reply; later ones get the fake's
        // normal reply, which is why the second proxy click in
        // ProxyWritesTheWholeRecordWithTheEdits succeeds.
        fakes[name].fake->expect([element](const FakeRequest& r) { return r.element == element; },
                                 FakeReply::body("").cut(0));
    }

    // Answers are consumed in order, and seen keeps the caption, message and title of every dialog
    // shown, so tests can check dialogs that closed long ago.
    TwDialogAnswers answers;
};

// Every field is filled, including an escaped ampersand and a Latin-1 byte, so the written record
// can be compared field by field after the round trip.
const char kProxyInfo[] =
    "<proxy_info>\n"
    "    <use_http_proxy/>\n"
    "    <use_http_auth/>\n"
    "    <http_server_name>proxy.example</http_server_name>\n"
    "    <http_server_port>3128</http_server_port>\n"
    "    <http_user_name>ann</http_user_name>\n"
    "    <http_user_passwd>a&amp;b</http_user_passwd>\n"
    "    <socks_server_name>socks.example</socks_server_name>\n"
    "    <socks_server_port>1080</socks_server_port>\n"
    "    <socks5_user_name>\xE9mile</socks5_user_name>\n"  // Latin-1
    "    <socks5_user_passwd>s</socks5_user_passwd>\n"
    "    <no_proxy>localhost</no_proxy>\n"
    "</proxy_info>\n";

TEST_F(RemoteEditorsTest, WithoutTargetNothingIsAsked) {
    OpenOnFakes();
    // Both refusals come before any request is sent, so the two queued answers are used up without
    // pumping.
    answers.Then(wxID_OK).Then(wxID_OK);
    Click(kProxyId);
    Click(kConfigId);
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0].caption, "BOINC proxy settings");
    EXPECT_EQ(answers.seen[0].message, "Select a computer first.");
    EXPECT_EQ(answers.seen[1].caption, "cc_config.xml");
    EXPECT_EQ(answers.seen[1].message, "Select a computer first.");

    // The first read is the one asked for now: none was queued before.
    Target("b");
    // Cancel closes the editor, so the read is the only request this click causes.
    answers.Then(wxID_CANCEL);
    Click(kProxyId);
    // The proxy dialog opens only once the fetch has come back, so the test pumps until the answer
    // has been used.
    ASSERT_TRUE(PumpUntil([&] { return answers.Left() == 0; }));
    EXPECT_EQ(answers.seen.back().title, "BOINC proxy settings - b");
    EXPECT_EQ(fakes["b"].Received("get_proxy_settings"), 1u);
    EXPECT_EQ(fakes["a"].Received("get_proxy_settings"), 0u);
    EXPECT_EQ(fakes["b"].Received("get_cc_config"), 0u);
}

TEST_F(RemoteEditorsTest, ProxyWritesTheWholeRecordWithTheEdits) {
    OpenOnFakes();
    Store("a", &FakeConfig::proxy_info, kProxyInfo);
    Target("a");

    // The cut reply makes this fetch fail, so the frame shows an error message instead of opening
    // the editor.
    CutNext("a", "get_proxy_settings");
    answers.Then(wxID_OK);
    Click(kProxyId);
    ASSERT_TRUE(PumpUntil([&] { return answers.Left() == 0; }));
    EXPECT_EQ(answers.seen.back().caption, "BOINC proxy settings");
    EXPECT_EQ(answers.seen.back().message, "Could not read proxy settings from a.");

    wxString shown_user;
    // This answer runs while the editor is open: texts[6] holds the SOCKS user name and texts[5]
    // the SOCKS port, as the expected record below shows.
    answers.Then([&](wxDialog& dialog) {
        auto& proxy = dynamic_cast<TwProxyDlg&>(dialog);
        shown_user = proxy.texts[6]->GetValue();
        // The trailing x is dropped and only 9050 is written, while every other field goes out as
        // it was read.
        proxy.texts[5]->SetValue("9050x");  // the SOCKS port only
        return wxID_OK;
    });
    Click(kProxyId);
    ASSERT_TRUE(PumpUntil([&] { return Status() == "a: proxy settings applied"; }));
    EXPECT_EQ(shown_user, wxString::FromUTF8("\xC3\xA9mile"));
    // The whole record is sent back, not just the edited field: the password keeps its &amp;
    // escape and the Latin-1 name is written as a numeric character reference.
    EXPECT_EQ(fakes["a"].AwaitRequest("set_proxy_settings"),
              "<set_proxy_settings>\n"
              "    <proxy_info>\n"
              "        <use_http_proxy/>\n"
              "        <use_http_auth/>\n"
              "        <http_server_name>proxy.example</http_server_name>\n"
              "        <http_server_port>3128</http_server_port>\n"
              "        <http_user_name>ann</http_user_name>\n"
              "        <http_user_passwd>a&amp;b</http_user_passwd>\n"
              "        <socks_server_name>socks.example</socks_server_name>\n"
              "        <socks_server_port>9050</socks_server_port>\n"
              "        <socks5_user_name>&#233;mile</socks5_user_name>\n"
              "        <socks5_user_passwd>s</socks5_user_passwd>\n"
              "        <no_proxy>localhost</no_proxy>\n"
              "    </proxy_info>\n"
              "</set_proxy_settings>\n");
    EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString("proxy settings applied")));
    EXPECT_EQ(fakes["b"].Received("set_proxy_settings"), 0u);
}

TEST_F(RemoteEditorsTest, ConfigIsWrittenOnlyWhenChanged) {
    OpenOnFakes();
    // The stored comment holds a Latin-1 byte, which the editor is expected to show converted to
    // UTF-8.
    Store("a", &FakeConfig::cc_config, "<cc_config>\n<!-- caf\xE9 -->\n</cc_config>\n");
    Target("a");
    // A marker in status field 1: if it is still there after the first edit, no save was reported.
    frame->SetStatusText("before", 1);

    // Typing a character and taking it back again leaves the text unchanged.
    wxString shown;
    // Appending and then removing one character touches the control but leaves the loaded text as
    // it was, so the status staying at before shows that only a real change is saved.
    answers.Then([&](wxDialog& dialog) {
        auto& editor = dynamic_cast<TwConfigEditDlg&>(dialog);
        EXPECT_EQ(editor.GetTitle(), "cc_config.xml - a");
        EXPECT_EQ(editor.GetSize(), wxSize(760, 600));
        shown = editor.editor->GetValue();
        editor.editor->AppendText("x");
        editor.editor->Remove(editor.editor->GetLastPosition() - 1,
                              editor.editor->GetLastPosition());
        return wxID_OK;
    });
    Click(kConfigId);
    ASSERT_TRUE(PumpUntil([&] { return answers.Left() == 0; }));
    EXPECT_TRUE(shown.Contains(wxString::FromUTF8("caf\xC3\xA9"))) << shown;
    EXPECT_EQ(Status(), "before");

    answers.Then([](wxDialog& dialog) {
        dynamic_cast<TwConfigEditDlg&>(dialog).editor->AppendText("<!-- more -->\n");
        return wxID_OK;
    });
    Click(kConfigId);
    ASSERT_TRUE(PumpUntil([&] { return Status() == "a: cc_config.xml saved"; }));
    // The saved text gains a leading newline and carries the comment in UTF-8, so the write sends
    // the edited text rather than the fake's original bytes.
    EXPECT_EQ(Stored("a", &FakeConfig::cc_config),
              "\n<cc_config>\n<!-- caf\xC3\xA9 -->\n</cc_config>\n<!-- more -->\n");
    EXPECT_EQ(fakes["a"].Received("set_cc_config"), 1u);
    // One successful save causes exactly one re-read.
    EXPECT_EQ(Rereads("a"), 1);
    EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString("cc_config.xml saved")));

    // The client refuses a text without a configuration: no re-read.
    answers.Then([](wxDialog& dialog) {
        // Text without a configuration element is refused by the fake client, so the save is
        // reported as failed.
        dynamic_cast<TwConfigEditDlg&>(dialog).editor->SetValue("not a configuration");
        return wxID_OK;
    });
    Click(kConfigId);
    ASSERT_TRUE(PumpUntil([&] { return Status() == "a: cc_config.xml: write failed"; }));
    // The count stays at 1: a refused write is not followed by a re-read.
    EXPECT_EQ(Rereads("a"), 1);
    EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString("cc_config.xml: write failed")));
}

}  // namespace
