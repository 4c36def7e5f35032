/*
 * Reads transfer-list replies line by line. The list reader starts a heap-allocated FILE_TRANSFER
 * at each "<file_transfer>" line. That record's reader then matches each following line against a
 * table of tag patterns and stores values through the matching field handler, until
 * "</file_transfer>". The table is built once, on first use, and shared by every record.
 * FILE_TRANSFERS owns the records and deletes them when it is cleared or destroyed.
 */
#include "rpc/file_transfer.h"

#include <cstring>

#include "rpc/line_fields.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

namespace {

using namespace line_field;

// An upload is always generated locally; the two flags move together.
bool upload_flag(FILE_TRANSFER& t, const char* tag, const char* line, MIOFILE&) {
    // Only a line that parses as the is_upload flag also sets generated_locally; for any other
    // line the handler reports no match.
    if (!parse_bool(line, tag, t.is_upload))
        return false;
    t.generated_locally = t.is_upload;
    return true;
}

const LINE_TABLE<FILE_TRANSFER>& transfer_fields() {
    static const LINE_TABLE<FILE_TRANSFER> table = {
        {"<name>", string<&FILE_TRANSFER::name>},
        {"<project_url>", string<&FILE_TRANSFER::project_url>},
        {"<project_name>", string<&FILE_TRANSFER::project_name>},
        {"<nbytes>", real<&FILE_TRANSFER::nbytes>},
        {"generated_locally", flag<&FILE_TRANSFER::generated_locally>},
        {"uploaded", flag<&FILE_TRANSFER::uploaded>},
        {"upload_when_present", flag<&FILE_TRANSFER::upload_when_present>},
        {"sticky", flag<&FILE_TRANSFER::sticky>},
        {"<persistent_file_xfer>", present<&FILE_TRANSFER::persistent_active>},
        {"<file_xfer>", present<&FILE_TRANSFER::transfer_active>},
        {"is_upload", upload_flag},
        {"<num_retries>", integer<&FILE_TRANSFER::num_retries>},
        {"<first_request_time>", integer<&FILE_TRANSFER::first_request_time>},
        {"<next_request_time>", integer<&FILE_TRANSFER::next_request_time>},
        {"<status>", integer<&FILE_TRANSFER::status>},
        {"<time_so_far>", real<&FILE_TRANSFER::time_so_far>},
        {"<last_bytes_xferred>", real<&FILE_TRANSFER::last_bytes_xferred>},
        {"<file_offset>", real<&FILE_TRANSFER::file_offset>},
        {"<xfer_speed>", real<&FILE_TRANSFER::xfer_speed>},
        {"<hostname>", string<&FILE_TRANSFER::hostname>},
        {"<project_backoff>", real<&FILE_TRANSFER::project_backoff>},
    };
    return table;
}

}  // namespace

// The constructor calls this, so these are the values a fresh record keeps for any field its reply
// omits.
void FILE_TRANSFER::clear() {
    name.clear();
    project_url.clear();
    project_name.clear();
    nbytes = 0;
    uploaded = false;
    is_upload = false;
    generated_locally = false;
    upload_when_present = false;
    sticky = false;
    persistent_active = false;
    transfer_active = false;
    num_retries = 0;
    first_request_time = 0;
    next_request_time = 0;
    status = 0;
    time_so_far = 0;
    last_bytes_xferred = 0;
    file_offset = 0;
    xfer_speed = 0;
    hostname.clear();
    project_backoff = 0;
}

int FILE_TRANSFER::parse(MIOFILE& in) {
    // The return code is passed up, but parse_file_transfers ignores it.
    return transfer_fields().scan(*this, in, "</file_transfer>");
}

void FILE_TRANSFERS::clear() {
    delete_records(file_transfers);
}

int parse_file_transfers(XML_PARSER& xp, FILE_TRANSFERS& transfers) {
    char line[256];
    // The record reader consumes lines from this same file, so the scan resumes after that
    // record's end line.
    while (xp.f->fgets(line, sizeof line)) {
        if (strstr(line, "</file_transfers>"))
            break;
        if (strstr(line, "<file_transfer>")) {
            FILE_TRANSFER* transfer = new FILE_TRANSFER;
            // A record cut short by the end of input is still kept, holding whatever fields were
            // read.
            transfer->parse(*xp.f);
            transfers.file_transfers.push_back(transfer);
        }
    }
    // Input that ends before "</file_transfers>" is not reported as an error.
    return 0;
}
