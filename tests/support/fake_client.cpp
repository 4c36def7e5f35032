/*
 * Answers the requests one fake client receives and holds the settings tests change from other
 * threads. Every setter and query locks `mutex_`, which is the owning server's own mutex, so no
 * setting can change while an answer is being built. `set_mode` and `drop_connections` also pass
 * their lock on to the server's `apply_changes`. For each request, `answer` tries these in turn:
 * the scripted expectation queue, authorisation through `authorise`, the authorisation gate,
 * registered handlers, the built-in version reply and finally an error. Between "auth1" and
 * "auth2", the nonce lives in the connection's Session.
 */
#include "tests/support/fake_client.h"

#include <cstdio>

#include "rpc/md5_file.h"

namespace {

// The text between <tag> and </tag>, or empty.
std::string element_text(const std::string& text, const std::string& tag) {
    const std::string open = "<" + tag + ">";
    const size_t start = text.find(open);
    if (start == std::string::npos)
        return {};
    const size_t from = start + open.size();
    // The search for the closing tag starts after the opening one, so a closing tag that comes
    // earlier in the text is ignored.
    const size_t end = text.find("</" + tag + ">", from);
    // An opening tag with no closing tag gives empty text, not the rest of the request.
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

}  // namespace

// `mutex_` is a reference to the server's recursive mutex. A handler already running under that
// lock can therefore call these methods again without deadlocking.
FakeClient::FakeClient(FakeServer& server, int port)
    : server_(server), mutex_(server.mutex_), port_(port) {}

void FakeClient::set_password(std::string password) {
    std::lock_guard lock(mutex_);
    password_ = std::move(password);
}

void FakeClient::set_nonce(std::string nonce) {
    std::lock_guard lock(mutex_);
    nonce_ = std::move(nonce);
}

void FakeClient::set_version(int major, int minor, int release) {
    std::lock_guard lock(mutex_);
    version_[0] = major;
    version_[1] = minor;
    version_[2] = release;
}

void FakeClient::set_require_auth(bool required) {
    std::lock_guard lock(mutex_);
    require_auth_ = required;
}

void FakeClient::expect(std::string exact_text, FakeReply reply) {
    // The exact-text form is just a predicate over the whole request text inside the envelope, so
    // it shares the one queue with the predicate form.
    expect([text = std::move(exact_text)](const FakeRequest& r) { return r.text == text; },
           std::move(reply));
}

void FakeClient::expect(Match match, FakeReply reply) {
    std::lock_guard lock(mutex_);
    expectations_.push_back({std::move(match), std::move(reply)});
}

size_t FakeClient::pending_expectations() const {
    std::lock_guard lock(mutex_);
    return expectations_.size();
}

void FakeClient::handle(const std::string& element, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[element] = std::move(handler);
}

std::vector<FakeRequest> FakeClient::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeClient::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakeClient::set_mode(FakeMode mode) {
    // This is a unique_lock rather than a lock_guard because `apply_changes` may wait on it until
    // the serving thread has carried out the change.
    std::unique_lock lock(mutex_);
    mode_ = mode;
    server_.apply_changes(lock);
}

FakeMode FakeClient::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void FakeClient::drop_connections() {
    std::unique_lock lock(mutex_);
    drop_requested_ = true;
    server_.apply_changes(lock);
}

int FakeClient::open_connections() const {
    std::lock_guard lock(mutex_);
    return open_connections_;
}

FakeReply FakeClient::answer(const FakeRequest& request, Session& session) {
    // The request is recorded before the silent check, so requests sent to a silent client still
    // show up in `requests()`.
    requests_.push_back(request);
    if (mode_ == FakeMode::silent)
        return FakeReply::silence();
    // Only the oldest expectation is tried. A request that does not match it leaves it queued and
    // falls through, so expectations are used strictly in order. Because this check comes before
    // authorisation, an expectation can also script the answer to "auth1" or "auth2".
    if (!expectations_.empty() && expectations_.front().match(request)) {
        FakeReply reply = std::move(expectations_.front().reply);
        expectations_.pop_front();
        return reply;
    }
    if (request.element == "auth1" || request.element == "auth2") {
        return authorise(request, session);
    }
    // The gate comes before handlers and the version reply, so an unauthorised connection gets
    // "<unauthorized/>" even for "exchange_versions".
    if (require_auth_ && !session.authorized) {
        return FakeReply::body("<unauthorized/>\n");
    }
    // Registered handlers are looked up before the built-in version reply, which is why
    // `handle("exchange_versions", ...)` replaces it.
    const auto handler = handlers_.find(request.element);
    if (handler != handlers_.end())
        return handler->second(request);
    if (request.element == "exchange_versions")
        return version_reply();
    return FakeReply::body("<error>unrecognized op</error>\n");
}

FakeReply FakeClient::authorise(const FakeRequest& request, Session& session) {
    if (request.element == "auth1") {
        // A nonce fixed with `set_nonce` is reused on every call. An empty one is generated as
        // "port.counter" instead; for example, the third "auth1" on port 31416 gets
        // "31416.000003".
        session.nonce = nonce_;
        if (session.nonce.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "%d.%06d", port_, ++nonce_count_);
            session.nonce = text;
        }
        return FakeReply::body("<nonce>" + session.nonce + "</nonce>\n");
    }
    // The expected hash is the MD5 of the nonce followed by the password; with nonce "n" and
    // password "pw", the string hashed is "npw".
    const std::string expected = session.nonce + password_;
    const std::string hash =
        md5_string(reinterpret_cast<const unsigned char*>(expected.data()), int(expected.size()));
    // An empty nonce means no "auth1" was seen on this connection, and it always fails. Each
    // "auth2" overwrites the flag, so a wrong hash de-authorises a connection that had already
    // authorised.
    session.authorized = !session.nonce.empty() && element_text(request.text, "nonce_hash") == hash;
    return FakeReply::body(session.authorized ? "<authorized/>\n" : "<unauthorized/>\n");
}

FakeReply FakeClient::version_reply() const {
    // Holds the fixed tags plus three formatted ints, which fit well within 256 bytes.
    char text[256];
    std::snprintf(text, sizeof text,
                  "<server_version>\n<major>%d</major>\n<minor>%d</minor>\n<release>%d</release>\n"
                  "</server_version>\n",
                  version_[0], version_[1], version_[2]);
    return FakeReply::body(text);
}
