// Reply text in, records out: the project list, the account and attach
// poll replies, the project configuration, the client status and the
// transfer history readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rpc/account.h"
#include "rpc/cc_status.h"
#include "rpc/daily_xfer.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"
#include "rpc/project_list.h"

template <class Record>
static void read_lines(const std::string& text) {
    Record record;
    MIOFILE in;
    in.init_buf_read(text.c_str());
    record.parse(in);
}

template <class Record>
static void read_tokens(const std::string& text) {
    Record record;
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    record.parse(xp);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        ALL_PROJECTS_LIST list;
        MIOFILE in;
        in.init_buf_read(text.c_str());
        XML_PARSER xp(&in);
        list.parse(xp);
        list.shuffle();
    }
    read_tokens<DAILY_XFER_HISTORY>(text);
    read_lines<ACCOUNT_OUT>(text);
    read_lines<PROJECT_ATTACH_REPLY>(text);
    read_lines<ACCT_MGR_RPC_REPLY>(text);
    read_lines<ACCT_MGR_INFO>(text);
    read_lines<PROJECT_INIT_STATUS>(text);
    read_lines<PROJECT_CONFIG>(text);
    read_lines<CC_STATUS>(text);
    return 0;
}
