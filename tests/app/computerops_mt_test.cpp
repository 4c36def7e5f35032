// Editing the computer list in the main window: through the dialog, the
// menu, the "Computers" page and its cells, against fake clients. Each
// change is read back from the configuration file; whether the pollers
// were restarted shows in their token.
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "app/tw_computerdlg.h"
#include "tests/app/fake_frame_fixture.h"
#include "tests/support/dialog_answers.h"
#include "views/tw_computersview.h"

namespace {

using namespace std::chrono_literals;

class ComputerOpsTest : public FakeFrameTest {
  protected:
    void SetUp() override {
        FakeFrameTest::SetUp();
        gSettings.poll_interval_ms = 200;
    }

    // Fills the add or edit dialog's fields and presses OK.
    static TwDialogAnswers::Answer Fill(const wxString& name, const wxString& host,
                                        const wxString& group = {}, int port = 31416,
                                        const wxString& password = {}) {
        return [=](wxDialog& shown) {
            auto& dialog = dynamic_cast<AddComputerDlg&>(shown);
            dialog.name_text->SetValue(name);
            dialog.group_text->SetValue(group);
            dialog.host_text->SetValue(host);
            dialog.port_spin->SetValue(port);
            dialog.password_text->SetValue(password);
            return wxID_OK;
        };
    }
    static TwDialogAnswers::Answer Rename(const wxString& name) {
        return [=](wxDialog& shown) {
            dynamic_cast<AddComputerDlg&>(shown).name_text->SetValue(name);
            return wxID_OK;
        };
    }
    // The dialog's title and fields as they stand, in one line.
    static wxString Shown(const wxDialog& shown) {
        const auto& dialog = dynamic_cast<const AddComputerDlg&>(shown);
        return wxString::Format("%s: %s|%s|%s|%d|%s", dialog.GetTitle(),
                                dialog.name_text->GetValue(), dialog.group_text->GetValue(),
                                dialog.host_text->GetValue(), dialog.port_spin->GetValue(),
                                dialog.password_text->GetValue());
    }

    static std::vector<wxString> StoredNames() {
        std::vector<wxString> names;
        for (const TwComputer& computer : TwLoadComputers())
            names.push_back(computer.name);
        return names;
    }
    static TwComputer Stored(const wxString& name) {
        for (const TwComputer& computer : TwLoadComputers())
            if (computer.name == name)
                return computer;
        ADD_FAILURE() << "not stored: " << name;
        return {};
    }

    // From here on Restarted() tells whether the pollers were restarted.
    void WatchPollers() { pollers = frame->pollers_token; }
    bool Restarted() const { return pollers.expired(); }

    void Command(const std::vector<wxString>& names, const wxString& op) {
        frame->computers_view->onCommand(names, op);
        Settle();
    }
    void EditCell(const wxString& name, int column, const wxString& text) {
        frame->computers_view->onEdit(name, column, text);
        Settle();
    }

    std::weak_ptr<MainFrame*> pollers;
};

TEST_F(ComputerOpsTest, AddingThroughTheDialog) {
    Open({Computer("idle", "", false)});
    WatchPollers();
    TwDialogAnswers answers;
    answers.Then(wxID_CANCEL).Then(Fill("x", ""));
    Click(6000);
    Click(6000);
    EXPECT_EQ(StoredNames(), std::vector<wxString>{"idle"});
    EXPECT_FALSE(Restarted());
    EXPECT_EQ(answers.seen.at(0).title, "Add computer");

    // Unnamed: named after its host; the page's "add" opens the same dialog.
    answers.Then(Fill("", "127.0.0.1", "Lab", 1, "pw"));
    Command({}, "add");
    const TwComputer added = Stored("127.0.0.1");
    EXPECT_EQ(added.group, "Lab");
    EXPECT_EQ(added.port, 1);
    EXPECT_EQ(added.password, "pw");
    EXPECT_TRUE(added.enabled);
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(frame->poller_by_name.count("127.0.0.1"), 1u);
    EXPECT_TRUE(TreeItem("127.0.0.1", TreeItem("Lab")).IsOk());

    // A name in use is refused, as pollers and snapshots are keyed by name;
    // the same dialog comes back with all that was typed, and nothing is
    // stored until the name is free.
    WatchPollers();
    const wxDialog* opened = nullptr;
    const std::vector<wxString> before = StoredNames();
    const auto reopened = [&](const wxString& shown, int button) {
        return [&, shown, button](wxDialog& dialog) {
            EXPECT_EQ(&dialog, opened);
            EXPECT_EQ(Shown(dialog), shown);
            EXPECT_EQ(StoredNames(), before);
            EXPECT_FALSE(Restarted());
            dynamic_cast<AddComputerDlg&>(dialog).name_text->SetValue("rack-1");
            return button;
        };
    };
    answers
        .Then([&](wxDialog& dialog) {
            opened = &dialog;
            return Fill("idle", "127.0.0.9", "Rack", 31420, "secret")(dialog);
        })
        .Then(wxID_OK)
        .Then(reopened("Add computer: idle|Rack|127.0.0.9|31420|secret", wxID_CANCEL));
    Click(6000);
    EXPECT_EQ(answers.seen.at(4).caption, "Computers");
    EXPECT_EQ(answers.seen.at(4).message, "A computer called \"idle\" already exists.");
    EXPECT_EQ(StoredNames(), before);  // cancelled when it came back
    EXPECT_FALSE(Restarted());

    answers
        .Then([&](wxDialog& dialog) {
            opened = &dialog;
            return Fill("", "127.0.0.1", "Rack", 31420, "secret")(dialog);  // named after its host
        })
        .Then(wxID_OK)
        .Then(reopened("Add computer: |Rack|127.0.0.1|31420|secret", wxID_OK));
    Click(6000);
    EXPECT_EQ(answers.seen.at(7).message, "A computer called \"127.0.0.1\" already exists.");
    EXPECT_EQ(StoredNames(), (std::vector<wxString>{"idle", "127.0.0.1", "rack-1"}));
    const TwComputer rack = Stored("rack-1");
    EXPECT_EQ(rack.group, "Rack");
    EXPECT_EQ(rack.host, "127.0.0.1");
    EXPECT_EQ(rack.port, 31420);
    EXPECT_EQ(rack.password, "secret");
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(answers.Left(), 0u);
}

TEST_F(ComputerOpsTest, EditingThroughTheDialog) {
    fakes.Add("a");
    fakes.Add("b");
    Open({Fake("a"), Fake("b", "", false)});
    ASSERT_TRUE(PumpUntil([&] { return Connected("a"); }));
    TwDialogAnswers answers;

    // OK, even unchanged, enables a disabled computer, which is then polled.
    answers.Then([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<AddComputerDlg&>(shown);
        EXPECT_EQ(dialog.GetTitle(), "Edit computer");
        EXPECT_EQ(dialog.name_text->GetValue(), "b");
        EXPECT_EQ(dialog.port_spin->GetValue(), fakes["b"].fake->port());
        EXPECT_EQ(dialog.password_text->GetValue(), FakeComputers::kPassword);
        return wxID_OK;
    });
    Command({"b"}, "edit");
    EXPECT_TRUE(Stored("b").enabled);
    EXPECT_TRUE(PumpUntil([&] { return Connected("b"); }));

    // A rename keeps the last snapshot, under the new name.
    const std::shared_ptr<TwSnapshot> kept = frame->snapshots.at("a");
    answers.Then(Rename("c"));
    frame->computers_view->onCommand({"a"}, "edit");  // no events: the new poller may report
    EXPECT_EQ(frame->snapshots.count("a"), 0u);
    EXPECT_EQ(frame->snapshots.at("c"), kept);
    EXPECT_EQ(StoredNames(), (std::vector<wxString>{"c", "b"}));
    EXPECT_TRUE(TreeItem("c").IsOk());

    // Cancel and an empty host change nothing; a rename to a name in use
    // brings the dialog back as typed, and Cancel there changes nothing.
    WatchPollers();
    const wxDialog* opened = nullptr;
    const wxString typed = wxString::Format("Edit computer: b|Rack|127.0.0.1|%d|%s",
                                            fakes["a"].fake->port(), FakeComputers::kPassword);
    const auto rename_to_b = [&](wxDialog& shown) {
        opened = &shown;
        auto& dialog = dynamic_cast<AddComputerDlg&>(shown);
        dialog.group_text->SetValue("Rack");
        dialog.name_text->SetValue("b");
        return wxID_OK;
    };
    const auto reopened = [&](int button) {
        return [&, button](wxDialog& dialog) {
            EXPECT_EQ(&dialog, opened);
            EXPECT_EQ(Shown(dialog), typed);
            EXPECT_EQ(StoredNames(), (std::vector<wxString>{"c", "b"}));
            dynamic_cast<AddComputerDlg&>(dialog).name_text->SetValue("d");
            return button;
        };
    };
    answers.Then(wxID_CANCEL).Then(Fill("c", ""));
    answers.Then(rename_to_b).Then(wxID_OK).Then(reopened(wxID_CANCEL));
    Command({"c"}, "edit");
    Command({"c"}, "edit");
    Command({"c"}, "edit");
    EXPECT_EQ(answers.seen.at(5).caption, "Computers");
    EXPECT_EQ(answers.seen.at(5).message, "A computer called \"b\" already exists.");
    Command({}, "edit");
    Command({"gone"}, "edit");
    EXPECT_EQ(StoredNames(), (std::vector<wxString>{"c", "b"}));
    EXPECT_EQ(Stored("c").host, "127.0.0.1");
    EXPECT_EQ(Stored("c").group, "");
    EXPECT_FALSE(Restarted());

    // A free name given when it comes back stores the edit once.
    answers.Then(rename_to_b).Then(wxID_OK).Then(reopened(wxID_OK));
    Command({"c"}, "edit");
    EXPECT_EQ(StoredNames(), (std::vector<wxString>{"d", "b"}));
    EXPECT_EQ(Stored("d").group, "Rack");
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(answers.Left(), 0u);
}

TEST_F(ComputerOpsTest, EditingCells) {
    fakes.Add("a");
    Open({Fake("a", "Lab"), Computer("idle", "", false)});
    const long port = fakes["a"].fake->port();
    for (const char* text : {"0", "65536", "31417x", ""}) {
        WatchPollers();
        EditCell("a", 3, text);
        EXPECT_EQ(Stored("a").port, port) << text;
        EXPECT_FALSE(Restarted()) << text;
    }
    for (const char* text : {" +31417", "031417"}) {
        WatchPollers();
        EditCell("a", 3, text);
        EXPECT_EQ(Stored("a").port, 31417) << text;
        EXPECT_TRUE(Restarted()) << text;
        EditCell("a", 3, wxString::Format("%ld", port));
    }

    // The password's editor opens empty: leaving it so keeps the password.
    WatchPollers();
    EditCell("a", 4, "");
    EXPECT_EQ(Stored("a").password, FakeComputers::kPassword);
    EXPECT_FALSE(Restarted());

    TwDialogAnswers answers;
    answers.Then(wxID_OK);
    EditCell("a", 1, "idle");
    EXPECT_EQ(answers.seen.back().caption, "Computers");
    EXPECT_EQ(answers.seen.back().message, "A computer called \"idle\" already exists.");
    EXPECT_EQ(StoredNames(), (std::vector<wxString>{"a", "idle"}));
    EXPECT_FALSE(Restarted());

    // A group alone is saved and shown without restarting any poller.
    ASSERT_TRUE(PumpUntil([&] { return Connected("a"); }));
    EditCell("a", 0, "Rack");
    EXPECT_EQ(Stored("a").group, "Rack");
    EXPECT_TRUE(TreeItem("a", TreeItem("Rack")).IsOk());
    EXPECT_FALSE(TreeItem("Lab").IsOk());
    EXPECT_FALSE(Restarted());
}

TEST_F(ComputerOpsTest, RemovingFromTheMenuAndThePage) {
    fakes.Add("a");
    fakes.Add("b");
    Open({Fake("a", "Lab"), Fake("b"), Fake("b", "", false), Computer("c", "", false)});
    ASSERT_TRUE(PumpUntil([&] { return Connected("a") && Connected("b"); }));
    TwDialogAnswers answers;

    // A group node or "All computers" names no computer: nothing is asked.
    for (const char* node : {"Lab", "All computers"}) {
        frame->computer_tree->SelectItem(TreeItem(node));
        Click(6001);
    }
    EXPECT_TRUE(answers.seen.empty());

    frame->computer_tree->SelectItem(TreeItem("a"));
    answers.Then(wxID_NO);
    Click(6001);
    EXPECT_EQ(answers.seen.back().caption, "Remove computer");
    EXPECT_EQ(answers.seen.back().message, "Remove computer 'a'?");
    EXPECT_EQ(StoredNames().size(), 4u);
    answers.Then(wxID_YES);
    Click(6001);
    EXPECT_EQ(StoredNames(), (std::vector<wxString>{"b", "b", "c"}));
    EXPECT_EQ(frame->snapshots.count("a"), 0u);
    EXPECT_EQ(frame->poller_by_name.count("a"), 0u);

    // The page (which has asked already) removes every computer of a name.
    Command({"b"}, "remove");
    EXPECT_EQ(StoredNames(), std::vector<wxString>{"c"});
    EXPECT_EQ(frame->snapshots.count("b"), 0u);
    EXPECT_TRUE(frame->pollers.empty());
    EXPECT_EQ(answers.Left(), 0u);
}

TEST_F(ComputerOpsTest, DisablingKeepsOnlyThePageRow) {
    fakes.Add("a");
    Open({Fake("a"), Computer("idle", "", false)});
    frame->notebook->SetSelection(TwPageComputers);
    ASSERT_TRUE(PumpUntil([&] { return Connected("a"); }));

    Command({"a"}, "disable");
    EXPECT_FALSE(Stored("a").enabled);
    EXPECT_EQ(frame->snapshots.count("a"), 0u);
    EXPECT_FALSE(TreeItem("a").IsOk());
    EXPECT_TRUE(frame->pollers.empty());
    EXPECT_EQ(frame->computers_view->GetItemCount(), 2);
    // Nothing its stopped poller had queued brings a snapshot back.
    EXPECT_FALSE(PumpUntil([&] { return frame->snapshots.count("a") != 0; }, 600ms));

    Command({"a"}, "enable");
    EXPECT_TRUE(Stored("a").enabled);
    EXPECT_TRUE(TreeItem("a").IsOk());
    EXPECT_TRUE(PumpUntil([&] { return Connected("a"); }));
}

}  // namespace
