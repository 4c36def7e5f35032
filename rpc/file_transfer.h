#pragma once

#include <string>
#include <vector>

class MIOFILE;
class XML_PARSER;

// One file transfer.
class FILE_TRANSFER {
  public:
    std::string name;
    std::string project_url;
    std::string project_name;
    double nbytes;
    bool uploaded;
    bool is_upload;
    bool generated_locally;  // follows is_upload whenever that is read
    bool upload_when_present;
    bool sticky;
    bool persistent_active;  // the reply holds a persistent-transfer block
    bool transfer_active;    // bytes are moving now
    int num_retries;
    int first_request_time;
    int next_request_time;  // the next attempt
    int status;             // 0, or the client's error number
    double time_so_far;
    double last_bytes_xferred;
    double file_offset;
    double xfer_speed;  // bytes per second
    std::string hostname;
    double project_backoff;

    FILE_TRANSFER() { clear(); }
    void clear();
    // Line scan up to "</file_transfer>"; 0 or -112.
    int parse(MIOFILE& in);
};

// Transfers of a transfer-list reply; owns its records.
class FILE_TRANSFERS {
  public:
    std::vector<FILE_TRANSFER*> file_transfers;

    FILE_TRANSFERS() = default;
    FILE_TRANSFERS(const FILE_TRANSFERS&) = delete;
    FILE_TRANSFERS& operator=(const FILE_TRANSFERS&) = delete;
    ~FILE_TRANSFERS() { clear(); }
    void clear();
};

// Reader of a transfer-list reply: one FILE_TRANSFER per
// "<file_transfer>" line up to "</file_transfers>", kept whatever its
// reader returned. Always 0.
int parse_file_transfers(XML_PARSER& xp, FILE_TRANSFERS& transfers);
