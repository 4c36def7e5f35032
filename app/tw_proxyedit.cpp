/*
 * Converts a client's proxy record to and from the dialog's text fields, and builds the dialog.
 * One table pairs each dialog line with a TwProxyFields member and either a text or a port member
 * of the record. The field conversions, the dialog's construction and Result all walk that table
 * in the same order, so texts[i] always belongs to kRows[i].
 */
#include "app/tw_proxyedit.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/tw_text.h"

namespace {

// One line of the dialog's grid and the record field behind it: a text
// or a port.
struct Row {
    // Each row sets exactly one of text and port; the code tests which is set to pick the
    // conversion.
    const char* label;
    wxString TwProxyFields::*shown;
    std::string GR_PROXY_INFO::*text;
    int GR_PROXY_INFO::*port;
    long style;
};

constexpr Row kRows[] = {
    {"HTTP server", &TwProxyFields::http_server, &GR_PROXY_INFO::http_server_name, nullptr, 0},
    {"HTTP port", &TwProxyFields::http_port, nullptr, &GR_PROXY_INFO::http_server_port, 0},
    {"HTTP user", &TwProxyFields::http_user, &GR_PROXY_INFO::http_user_name, nullptr, 0},
    {"HTTP password", &TwProxyFields::http_password, &GR_PROXY_INFO::http_user_passwd, nullptr,
     wxTE_PASSWORD},
    {"SOCKS server", &TwProxyFields::socks_server, &GR_PROXY_INFO::socks_server_name, nullptr, 0},
    {"SOCKS port", &TwProxyFields::socks_port, nullptr, &GR_PROXY_INFO::socks_server_port, 0},
    {"SOCKS user", &TwProxyFields::socks_user, &GR_PROXY_INFO::socks5_user_name, nullptr, 0},
    {"SOCKS password", &TwProxyFields::socks_password, &GR_PROXY_INFO::socks5_user_passwd, nullptr,
     wxTE_PASSWORD},
};

// Keeps the table and the dialog's text array the same length.
static_assert(std::size(kRows) == TwProxyDlg::kTextFields);

constexpr int kBorder = 14;
constexpr int kGap = 8;
constexpr int kFieldWidth = 280;

}  // namespace

TwProxyFields TwProxyFieldsOf(const GR_PROXY_INFO& proxy) {
    TwProxyFields fields;
    fields.use_http = proxy.use_http_proxy;
    fields.use_socks = proxy.use_socks_proxy;
    for (const Row& row : kRows) {
        // Ports become decimal text, e.g. 8080 gives "8080".
        fields.*row.shown =
            row.text ? TwFromClient(proxy.*row.text) : wxString::Format("%d", proxy.*row.port);
    }
    return fields;
}

GR_PROXY_INFO TwEditedProxy(const GR_PROXY_INFO& fetched, const TwProxyFields& edited) {
    // Re-deriving the fields from the fetched record reproduces what the dialog opened with, so
    // comparing against it tells which texts the user edited.
    const TwProxyFields shown = TwProxyFieldsOf(fetched);
    GR_PROXY_INFO proxy = fetched;
    proxy.use_http_proxy = edited.use_http;
    proxy.use_socks_proxy = edited.use_socks;
    for (const Row& row : kRows) {
        // Ports are always rewritten from their text, edited or not: "abc" gives 0, " 3128x" gives
        // 3128.
        if (row.port)
            proxy.*row.port = TwPortOf(edited.*row.shown);
        else if (edited.*row.shown != shown.*row.shown)
            proxy.*row.text = TwToClient(edited.*row.shown);
    }
    return proxy;
}

int TwPortOf(const wxString& text) {
    const std::string bytes = TwToClient(text);
    char* end = nullptr;
    // Cleared first so that only this call's overflow shows as ERANGE.
    errno = 0;
    const long number = std::strtol(bytes.c_str(), &end, 10);
    // An end equal to the start means no digits were read; "-1" passes and returns -1.
    if (end == bytes.c_str() || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return 0;
    return int(number);
}

wxString TwWriteProxy(RPC_CLIENT& rpc, GR_PROXY_INFO proxy) {
    // Any nonzero return from the request counts as a failed write.
    return rpc.set_proxy_settings(proxy) == 0 ? "proxy settings applied"
                                              : "proxy settings: write failed";
}

TwProxyDlg::TwProxyDlg(wxWindow* parent, const wxString& computer, const TwProxyFields& fields)
    : wxDialog(parent, wxID_ANY, "BOINC proxy settings - " + computer) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    use_http = new wxCheckBox(this, wxID_ANY, "Use an HTTP proxy");
    use_http->SetValue(fields.use_http);
    sizer->Add(use_http, 0, wxLEFT | wxTOP, kBorder);

    // Two columns, label then field; column 1 grows so the fields widen with the dialog.
    auto* grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->AddGrowableCol(1);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        grid->Add(new wxStaticText(this, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        // The row's style makes the two password fields hide their text.
        texts[i] = new wxTextCtrl(this, wxID_ANY, fields.*row.shown, wxDefaultPosition,
                                  wxSize(kFieldWidth, -1), row.style);
        grid->Add(texts[i], 1, wxEXPAND);
    }
    sizer->Add(grid, 0, wxEXPAND | wxALL, kBorder);

    use_socks = new wxCheckBox(this, wxID_ANY, "Use a SOCKS proxy");
    use_socks->SetValue(fields.use_socks);
    sizer->Add(use_socks, 0, wxLEFT, kBorder);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
    SetSizerAndFit(sizer);
    use_http->SetFocus();  // else the default button takes the first keys
}

TwProxyFields TwProxyDlg::Result() const {
    TwProxyFields fields;
    fields.use_http = use_http->GetValue();
    fields.use_socks = use_socks->GetValue();
    for (size_t i = 0; i < std::size(kRows); ++i)
        fields.*kRows[i].shown = texts[i]->GetValue();
    return fields;
}
