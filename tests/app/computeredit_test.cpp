// Edits of the computer list as plain decisions: what each leaves in the
// list and in the snapshots, and what it asks of the main window.
#include <gtest/gtest.h>

#include "app/tw_computerdlg.h"
#include "app/tw_computeredit.h"

namespace {

// Host is the name plus ".lan" and the password is "pw", so a test can tell a changed field from a
// kept one.
TwComputer Computer(const wxString& name, const wxString& group = {}) {
    TwComputer computer;
    computer.name = name;
    computer.group = group;
    computer.host = name + ".lan";
    computer.password = "pw";
    return computer;
}

// One empty snapshot per name, keyed by that name and naming its computer, so a test can follow a
// snapshot by pointer through renames.
TwSnapshotMap Snapshots(std::initializer_list<const char*> names) {
    TwSnapshotMap snapshots;
    for (const char* name : names) {
        snapshots[name] = std::make_shared<TwSnapshot>();
        snapshots[name]->computer = name;
    }
    return snapshots;
}

std::vector<wxString> Names(const std::vector<TwComputer>& computers) {
    std::vector<wxString> names;
    for (const TwComputer& computer : computers)
        names.push_back(computer.name);
    return names;
}

// Leading blanks, a plus sign and leading zeros are accepted, and the text is read as decimal; a
// trailing character or blank, hex, an empty text, 0, values past 65535 and an overflowing number
// give no port.
TEST(ComputerEdit, PortsAreWholeDecimalNumbersFrom1To65535) {
    const struct {
        const char* text;
        std::optional<long> port;
    } cases[] = {
        {"31417", 31417}, {" +31417", 31417}, {"031417", 31417},
        {"1", 1},         {"65535", 65535},   {"0", {}},
        {"65536", {}},    {"-1", {}},         {"31417x", {}},
        {"31417 ", {}},   {"", {}},           {" ", {}},
        {"+", {}},        {"0x7a79", {}},     {"99999999999999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TwParsePort(c.text), c.port) << "'" << c.text << "'";
}

TEST(ComputerEdit, CellEditsOfEachColumn) {
    const TwComputer old = Computer("b", "Old");
    // Copies the old computer and sets one field through a member pointer, giving the expected
    // state for an edit that touches that field alone.
    const auto with = [&](auto TwComputer::*field, auto value) {
        TwComputer changed = old;
        changed.*field = value;
        return changed;
    };
    // Columns are 0 group, 1 name, 2 host, 3 port and 4 password; column 5 changes nothing. A
    // group edit yields group rather than restart. An empty host or password, or a bad port, is
    // ignored. A name held by another computer yields name_taken, while renaming to its own name
    // is no change.
    const struct {
        int column;
        const char* text;
        TwCellEdit outcome;
        TwComputer after;  // of the computer edited
    } cases[] = {
        {0, "Lab", TwCellEdit::group, Computer("b", "Lab")},
        {0, "", TwCellEdit::group, Computer("b")},
        {2, "", TwCellEdit::unchanged, old},
        {2, "10.0.0.2", TwCellEdit::restart, with(&TwComputer::host, wxString("10.0.0.2"))},
        {3, "0", TwCellEdit::unchanged, old},
        {3, "65536", TwCellEdit::unchanged, old},
        {3, "31417x", TwCellEdit::unchanged, old},
        {3, "", TwCellEdit::unchanged, old},
        {3, " +31417", TwCellEdit::restart, with(&TwComputer::port, 31417L)},
        {4, "", TwCellEdit::unchanged, old},  // keeps "pw"
        {4, "new", TwCellEdit::restart, with(&TwComputer::password, wxString("new"))},
        {1, "", TwCellEdit::unchanged, old},
        {1, "b", TwCellEdit::unchanged, old},
        {1, "a", TwCellEdit::name_taken, old},
        {5, "x", TwCellEdit::unchanged, old},
    };
    for (const auto& c : cases) {
        // Two computers named b: the inline editor acts on the last.
        std::vector<TwComputer> computers = {Computer("a"), Computer("b", "First"),
                                             Computer("b", "Old")};
        // Each case starts from fresh data; the edited entry is the third one.
        TwSnapshotMap snapshots = Snapshots({"a", "b"});
        EXPECT_EQ(TwEditCell(computers, snapshots, "b", c.column, c.text), c.outcome)
            << c.column << " '" << c.text << "'";
        const TwComputer& edited = computers[2];
        EXPECT_EQ(edited.name, c.after.name) << c.column << " '" << c.text << "'";
        EXPECT_EQ(edited.group, c.after.group) << c.column << " '" << c.text << "'";
        EXPECT_EQ(edited.host, c.after.host) << c.column << " '" << c.text << "'";
        EXPECT_EQ(edited.port, c.after.port) << c.column << " '" << c.text << "'";
        EXPECT_EQ(edited.password, c.after.password) << c.column << " '" << c.text << "'";
        // The first b must keep its group and both snapshots must remain, showing that the edit
        // touched one entry only.
        EXPECT_EQ(computers[1].group, "First");
        EXPECT_EQ(snapshots.size(), 2u);
    }
}

TEST(ComputerEdit, InlineRenameMovesTheSnapshot) {
    std::vector<TwComputer> computers = {Computer("a"), Computer("b")};
    TwSnapshotMap snapshots = Snapshots({"a", "b"});
    // A raw pointer, to prove the snapshot object is moved to its new key rather than rebuilt.
    const TwSnapshot* kept = snapshots["b"].get();
    // A rename through the name column asks for a restart, since pollers and snapshots are keyed
    // by name.
    EXPECT_EQ(TwEditCell(computers, snapshots, "b", 1, "c"), TwCellEdit::restart);
    EXPECT_EQ(Names(computers), (std::vector<wxString>{"a", "c"}));
    EXPECT_EQ(snapshots.count("b"), 0u);
    EXPECT_EQ(snapshots["c"].get(), kept);
    // An edit of a name not in the list changes nothing.
    EXPECT_EQ(TwEditCell(computers, snapshots, "gone", 0, "Lab"), TwCellEdit::unchanged);
}

TEST(ComputerEdit, RemovingTakesEveryComputerOfTheNamesAndTheirSnapshots) {
    std::vector<TwComputer> computers = {Computer("a"), Computer("b"), Computer("c"), Computer("b"),
                                         Computer("d")};
    TwSnapshotMap snapshots = Snapshots({"a", "b", "c", "d"});
    // Every entry with a listed name goes, duplicates too, along with that name's snapshot; an
    // unknown name is ignored.
    TwRemoveComputers(computers, snapshots, {"b", "d", "gone"});
    EXPECT_EQ(Names(computers), (std::vector<wxString>{"a", "c"}));
    EXPECT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots.count("b") + snapshots.count("d"), 0u);
}

TEST(ComputerEdit, DisablingDropsTheSnapshotsEnablingKeepsThem) {
    std::vector<TwComputer> computers = {Computer("a"), Computer("b"), Computer("b")};
    TwSnapshotMap snapshots = Snapshots({"a", "b"});
    // Disabling sets every entry of a name, both b's here, and drops its snapshot; enabling later
    // leaves the existing snapshots in place.
    TwSetEnabled(computers, snapshots, {"b"}, false);
    EXPECT_TRUE(computers[0].enabled);
    EXPECT_FALSE(computers[1].enabled);
    EXPECT_FALSE(computers[2].enabled);
    EXPECT_EQ(snapshots.count("b"), 0u);
    TwSetEnabled(computers, snapshots, {"a", "b"}, true);
    EXPECT_TRUE(computers[1].enabled && computers[2].enabled);
    EXPECT_EQ(snapshots.count("a"), 1u);
}

TEST(ComputerEdit, ReplacingMovesTheSnapshotOverOneUnderTheNewName) {
    std::vector<TwComputer> computers = {Computer("a")};
    computers[0].enabled = false;
    TwSnapshotMap snapshots = Snapshots({"a", "stale"});
    const TwSnapshot* kept = snapshots["a"].get();
    // The entry takes the new computer's fields and comes out enabled; the old snapshot moves
    // under the new name, replacing the one stored there, so a single snapshot remains.
    TwReplaceComputer(computers[0], Computer("stale", "Lab"), snapshots);
    EXPECT_EQ(computers[0].name, "stale");
    EXPECT_EQ(computers[0].group, "Lab");
    EXPECT_TRUE(computers[0].enabled);
    EXPECT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots["stale"].get(), kept);
}

TEST(ComputerEdit, NamesTakenAndTheMessage) {
    const std::vector<TwComputer> computers = {Computer("a"), Computer("B")};
    EXPECT_TRUE(TwHasComputer(computers, "B"));
    EXPECT_FALSE(TwHasComputer(computers, "b"));  // case counts
    EXPECT_EQ(TwNameTakenMessage("B"), "A computer called \"B\" already exists.");
}

// The add and edit dialog refuse a name in use, but an edited computer may
// keep its own; an entry without a host is left for the caller to drop.
TEST(ComputerEdit, DialogRefusesANameInUse) {
    const std::vector<TwComputer> computers = {Computer("a"), Computer("b")};
    const struct {
        const char* name;
        const char* host;
        std::optional<wxString> kept;  // none when adding
        const char* refusal;
    } cases[] = {
        {"b", "h", {}, "A computer called \"b\" already exists."},
        {"", "a", {}, "A computer called \"a\" already exists."},  // named after its host
        {"c", "h", {}, ""},
        {"B", "h", {}, ""},  // case counts
        {"b", "", {}, ""},
        {"b", "h", "b", ""},
        {"a", "h", "b", "A computer called \"a\" already exists."},
    };
    for (const auto& c : cases) {
        // Only name and host vary: the group is empty, the port 31416 and the password blank; kept
        // names the computer being edited, which may keep its own name.
        const TwComputer entered = TwDialogComputer(c.name, "", c.host, 31416, "");
        EXPECT_EQ(TwDialogNameRefusal(computers, entered, c.kept), c.refusal)
            << "'" << c.name << "' at '" << c.host << "'";
    }
}

TEST(ComputerDialog, ResultIsNamedAfterTheHostWhenUnnamedAndAlwaysEnabled) {
    // Fields are taken as typed, blanks included, and a blank name takes the host.
    const TwComputer unnamed = TwDialogComputer("", "Lab", " 10.0.0.1", 31417, " pw ");
    EXPECT_EQ(unnamed.name, " 10.0.0.1");  // nothing trimmed
    EXPECT_EQ(unnamed.group, "Lab");
    EXPECT_EQ(unnamed.host, " 10.0.0.1");
    EXPECT_EQ(unnamed.port, 31417);
    EXPECT_EQ(unnamed.password, " pw ");
    EXPECT_TRUE(unnamed.enabled);
    // A given name wins over the host.
    EXPECT_EQ(TwDialogComputer("box", "", "10.0.0.1", 1, "").name, "box");
}

}  // namespace
