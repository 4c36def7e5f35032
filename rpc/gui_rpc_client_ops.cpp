// The state and list operations: each sends its request and reads the
// reply into the caller's records.
#include <cstdio>

#include "rpc/gui_rpc_client.h"

// Clearing comes before the exchange, so a refused connection or a failed send or receive hands
// back an empty state rather than the previous one.
int RPC_CLIENT::get_state(CC_STATE& state) {
    state.clear();
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_state/>\n");
    if (retval)
        return retval;
    // state.parse reads through rpc.xp, the parser the exchange set up over the reply, and its
    // result is the operation's result.
    return state.parse(rpc.xp);
}

int RPC_CLIENT::get_results(RESULTS& results, bool active_only) {
    results.clear();
    char request[256];
    // The flag goes out as 1 or 0, for example "<active_only>1</active_only>" when only tasks with
    // an active task are wanted; the fixed text stays far below 256 bytes.
    snprintf(request, sizeof request,
             "<get_results>\n<active_only>%d</active_only>\n</get_results>\n", active_only ? 1 : 0);
    RPC rpc(this);
    int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    return parse_results(rpc.xp, results);
}

int RPC_CLIENT::get_project_status(PROJECTS& projects) {
    projects.clear();
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_project_status/>\n");
    if (retval)
        return retval;
    return parse_project_status(rpc.xp, projects);
}

int RPC_CLIENT::get_file_transfers(FILE_TRANSFERS& transfers) {
    transfers.clear();
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_file_transfers/>\n");
    if (retval)
        return retval;
    return parse_file_transfers(rpc.xp, transfers);
}

int RPC_CLIENT::get_old_results(std::vector<OLD_RESULT>& results) {
    results.clear();
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_old_results/>\n");
    if (retval)
        return retval;
    return parse_old_results(rpc.xp, results);
}

int RPC_CLIENT::get_messages(int seqno, MESSAGES& messages, bool translatable) {
    // Nothing is cleared here, so the parsed messages are added to those the caller already holds.
    char request[256];
    snprintf(request, sizeof request, "<get_messages>\n  <seqno>%d</seqno>\n%s</get_messages>\n",
             seqno, translatable ? "  <translatable/>\n" : "");
    RPC rpc(this);
    int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    return parse_messages(rpc.xp, messages);
}

// The holder keeps its history when the exchange fails.
int RPC_CLIENT::get_statistics(PROJECTS& projects) {
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_statistics/>\n");
    if (retval)
        return retval;
    // Unlike the list reads above, nothing is cleared before the exchange, so only a successful
    // exchange reaches parse_statistics.
    return parse_statistics(rpc.xp, projects);
}

namespace {

// Notices go in front of those the holder already has.
int request_notices(RPC_CLIENT* client, const char* element, int seqno, NOTICES& notices) {
    char request[1024];
    // The element name fills both the opening and the closing tag, for example "<get_notices>\n
    // <seqno>5</seqno>\n</get_notices>\n" for seqno 5.
    snprintf(request, sizeof request, "<%s>\n   <seqno>%d</seqno>\n</%s>\n", element, seqno,
             element);
    RPC rpc(client);
    int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    // Notices are read from rpc.fin, the reply text, rather than through the XML parser the other
    // reads use.
    return parse_notices(rpc.fin, notices);
}

}  // namespace

int RPC_CLIENT::get_notices(int seqno, NOTICES& notices) {
    return request_notices(this, "get_notices", seqno, notices);
}

int RPC_CLIENT::get_notices_public(int seqno, NOTICES& notices) {
    return request_notices(this, "get_notices_public", seqno, notices);
}
