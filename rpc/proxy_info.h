// Proxy settings: the record exchanged with a running client, and the
// "proxy_info" element of the client configuration.
#pragma once

#include <string>

class MIOFILE;
class XML_PARSER;

// What get_proxy_settings reads and set_proxy_settings sends.
class GR_PROXY_INFO {
  public:
    bool use_http_proxy;
    bool use_socks_proxy;
    bool use_http_auth;
    int socks_version;
    std::string socks_server_name;
    std::string http_server_name;
    int socks_server_port;
    int http_server_port;
    std::string http_user_name;
    std::string http_user_passwd;
    std::string socks5_user_name;
    std::string socks5_user_passwd;
    std::string no_proxy;

    GR_PROXY_INFO() { clear(); }
    void clear();
    // Reads the reply's lines up to "</proxy_info>"; 0 or -112.
    int parse(MIOFILE& in);
};

// The "proxy_info" element inside the client configuration's options.
struct PROXY_INFO {
    bool present = false;
    bool use_http_proxy = false;
    bool use_http_auth = false;
    char http_server_name[256] = "";
    int http_server_port = 80;
    char http_user_name[256] = "";
    char http_user_passwd[256] = "";
    bool use_socks_proxy = false;
    char socks_server_name[256] = "";
    int socks_server_port = 80;
    char socks5_user_name[256] = "";
    char socks5_user_passwd[256] = "";
    char no_proxy[256] = "";

    void clear() { *this = PROXY_INFO(); }
    // Reads up to "/proxy_info" into a zeroed record; 0 or -112.
    int parse(XML_PARSER& xp);
    // parse, then turns on the use flags of the servers and user named.
    void parse_config(XML_PARSER& xp);
    int write(MIOFILE& out) const;
};
