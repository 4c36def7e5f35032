// The remote proxy and cc_config.xml editors of the main window.
#include <memory>
#include <string>

#include "app/tw_configedit.h"
#include "app/tw_mainframe.h"
#include "app/tw_proxyedit.h"
#include "app/tw_remoteedit.h"
#include "core/tw_text.h"

namespace {

const TwRemoteRecord kProxyRecord{"BOINC proxy settings", "proxy settings"};
const TwRemoteRecord kConfigRecord{"cc_config.xml", "cc_config.xml"};

}  // namespace

void MainFrame::OnProxySettings() {
    auto proxy = std::make_shared<GR_PROXY_INFO>();
    TwFetchForEdit(
        *this, kProxyRecord, [proxy](RPC_CLIENT& rpc) { return rpc.get_proxy_settings(*proxy); },
        [proxy](MainFrame& frame, const wxString& name) { frame.ShowProxyDialog(name, *proxy); });
}

void MainFrame::ShowProxyDialog(const wxString& name, const GR_PROXY_INFO& proxy) {
    TwProxyDlg dialog(this, name, TwProxyFieldsOf(proxy));
    if (dialog.ShowModal() != wxID_OK)
        return;
    TwWriteEdit(*this, name, [edited = TwEditedProxy(proxy, dialog.Result())](RPC_CLIENT& rpc) {
        return TwWriteProxy(rpc, edited);
    });
}

void MainFrame::OnEditCcConfig() {
    auto text = std::make_shared<std::string>();
    TwFetchForEdit(
        *this, kConfigRecord,
        [text](RPC_CLIENT& rpc) {
            CC_CONFIG config;  // parsed along, not used
            LOG_FLAGS flags;
            return rpc.get_cc_config_raw(config, flags, *text);
        },
        [text](MainFrame& frame, const wxString& name) {
            frame.ShowConfigEditor(name, TwFromClient(*text));
        });
}

void MainFrame::ShowConfigEditor(const wxString& name, const wxString& text) {
    TwConfigEditDlg dialog(this, name, text);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (std::optional<std::string> changed = dialog.Changed()) {
        TwWriteEdit(*this, name, [changed = std::move(*changed)](RPC_CLIENT& rpc) {
            return TwWriteCcConfig(rpc, changed);
        });
    }
}
