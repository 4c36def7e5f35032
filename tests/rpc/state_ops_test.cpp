// What each state and list operation leaves in its holder when the
// exchange fails (here: no connection, -107).
#include <gtest/gtest.h>

#include <vector>

#include "rpc/gui_rpc_client.h"

namespace {

// Each block puts one entry into a holder, calls the matching operation on a client that was never
// connected, and checks both the returned code and what is left; get_state, get_results,
// get_project_status, get_file_transfers and get_old_results leave their holders empty.
TEST(StateOpsWithoutConnection, HolderClearingRules) {
    RPC_CLIENT rpc;

    CC_STATE state;
    // Both the pointer list and the string list get one entry, so each can be shown emptied.
    state.projects.push_back(new PROJECT);
    state.platforms.push_back("p");
    EXPECT_EQ(rpc.get_state(state), -107);
    EXPECT_TRUE(state.projects.empty());
    EXPECT_TRUE(state.platforms.empty());

    RESULTS results;
    results.results.push_back(new RESULT);
    EXPECT_EQ(rpc.get_results(results), -107);
    EXPECT_TRUE(results.results.empty());

    PROJECTS projects;
    projects.projects.push_back(new PROJECT);
    EXPECT_EQ(rpc.get_project_status(projects), -107);
    EXPECT_TRUE(projects.projects.empty());

    FILE_TRANSFERS transfers;
    transfers.file_transfers.push_back(new FILE_TRANSFER);
    EXPECT_EQ(rpc.get_file_transfers(transfers), -107);
    EXPECT_TRUE(transfers.file_transfers.empty());

    // Two default elements give the vector something to lose.
    std::vector<OLD_RESULT> old(2);
    EXPECT_EQ(rpc.get_old_results(old), -107);
    EXPECT_TRUE(old.empty());

    // These keep what they hold.
    MESSAGES messages;
    messages.messages.push_back(new MESSAGE);
    EXPECT_EQ(rpc.get_messages(0, messages), -107);
    EXPECT_EQ(messages.messages.size(), 1u);

    PROJECTS history;
    history.projects.push_back(new PROJECT);
    EXPECT_EQ(rpc.get_statistics(history), -107);
    EXPECT_EQ(history.projects.size(), 1u);

    NOTICES notices;
    notices.notices.push_back(new NOTICE);
    // complete is set true so the checks below show that failed notice calls keep the flag as well
    // as the list.
    notices.complete = true;
    EXPECT_EQ(rpc.get_notices(0, notices), -107);
    // Both notice calls work on the same holder, so the size check covers the two failures
    // together.
    EXPECT_EQ(rpc.get_notices_public(0, notices), -107);
    EXPECT_EQ(notices.notices.size(), 1u);
    EXPECT_TRUE(notices.complete);
}

}  // namespace
