// The proxy settings of one client: the ten fields the dialog edits, the
// record written back, the write job's body and the dialog itself.
#pragma once

#include <wx/dialog.h>

#include "rpc/gui_rpc_client.h"

class wxCheckBox;
class wxTextCtrl;

// The edited fields as the dialog shows them.
struct TwProxyFields {
    bool use_http = false;
    bool use_socks = false;
    wxString http_server, http_port, http_user, http_password;
    wxString socks_server, socks_port, socks_user, socks_password;

    bool operator==(const TwProxyFields&) const = default;
};

// The fields of a fetched record: texts decoded from the client, ports as
// "%d".
TwProxyFields TwProxyFieldsOf(const GR_PROXY_INFO& proxy);

// The record to write: `fetched` with the ten fields from `edited`. A text
// the user left as it was shown keeps the bytes the client sent, even when
// they were not UTF-8; a changed one is sent as UTF-8. Every other field
// (the authentication flag, the no-proxy list) stays as fetched.
GR_PROXY_INFO TwEditedProxy(const GR_PROXY_INFO& fetched, const TwProxyFields& edited);

// The leading decimal number of a port field (blanks and a sign may come
// first), or 0 when the text does not begin with one or it exceeds an int.
int TwPortOf(const wxString& text);

// The write job's body: "proxy settings applied" when the client took the
// request, else "proxy settings: write failed".
wxString TwWriteProxy(RPC_CLIENT& rpc, GR_PROXY_INFO proxy);

// "BOINC proxy settings - <computer>": two check boxes and eight fields.
class TwProxyDlg : public wxDialog {
  public:
    static constexpr size_t kTextFields = 8;

    TwProxyDlg(wxWindow* parent, const wxString& computer, const TwProxyFields& fields);

    TwProxyFields Result() const;

    wxCheckBox* use_http = nullptr;
    wxCheckBox* use_socks = nullptr;
    wxTextCtrl* texts[kTextFields] = {};  // in the order of the fields
};
