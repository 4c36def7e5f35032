#include "app/tw_urlhost.h"

wxString TwUrlHost(const wxString& url) {
    wxString host = url;
    host.Replace("https://", "");
    host.Replace("http://", "");
    return host.BeforeFirst('/');
}
