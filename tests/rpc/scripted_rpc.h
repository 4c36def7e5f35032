// An RPC_CLIENT connected to a fake client that asks for no authorisation,
// for tests that script each reply and check the request texts sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rpc/gui_rpc_client.h"
#include "tests/support/fake_client.h"

class ScriptedRpcTest : public ::testing::Test {
  protected:
    FakeServer server;
    FakeClient& fake = *server.add();
    RPC_CLIENT rpc;

    void SetUp() override {
        fake.set_require_auth(false);
        ASSERT_EQ(rpc.init("127.0.0.1", fake.port()), 0);
    }

    // The next request, whatever it is, gets this reply body.
    void reply_with(const std::string& body) {
        fake.expect([](const FakeRequest&) { return true; }, FakeReply::body(body));
    }

    // The texts of the requests received so far, oldest first.
    std::vector<std::string> sent() const {
        std::vector<std::string> texts;
        for (const FakeRequest& request : fake.requests())
            texts.push_back(request.text);
        return texts;
    }

    // The latest request's text; empty when none came.
    std::string last_sent() const {
        const auto requests = fake.requests();
        return requests.empty() ? "" : requests.back().text;
    }

    // An operation and the one request it must send.
    struct RequestCase {
        std::function<int(RPC_CLIENT&)> call;
        std::string text;
    };

    // Runs each call on its own; each must send exactly its text.
    void expect_request_texts(const std::vector<RequestCase>& cases) {
        for (const RequestCase& c : cases) {
            fake.clear_requests();
            c.call(rpc);
            EXPECT_EQ(sent(), std::vector<std::string>{c.text});
        }
    }
};
