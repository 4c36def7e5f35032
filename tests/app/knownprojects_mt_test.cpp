// The known-projects loader against fake clients: which sources it asks in
// which order, and the choices it makes of the first useful answer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tw_knownprojects.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_commands.h"
#include "tests/support/temp_home.h"

namespace {

// Every listed project shares the same specific area, description and home texts; the seventh
// field stays empty and the platform list defaults to none.
FakeListedProject Listed(std::string name, std::string url, std::string area,
                         std::vector<std::string> platforms = {}) {
    return {name, url, area, "spec", "desc", "home", "", platforms};
}

// Each test gets its own temporary home for the password file and a fake server whose clients each
// listen on their own port.
class KnownProjectsTest : public ::testing::Test {
  protected:
    // A client that answers the list with `projects` once authorised.
    FakeClient& Lister(std::vector<FakeListedProject> projects, const std::string& password) {
        FakeClient& fake = *server.add();
        fake.set_password(password);
        // The control is shared into the handler so it outlives this call; every
        // "get_all_projects_list" request renders the same project list as the reply body.
        auto control = std::make_shared<FakeControl>();
        control->listed_projects = std::move(projects);
        fake.handle("get_all_projects_list", [control](const FakeRequest&) {
            return FakeReply::body(fake_all_projects_text(*control));
        });
        return fake;
    }

    // A client that refuses connections, used as a source that cannot be reached.
    FakeClient& Refusing() {
        FakeClient& fake = *server.add();
        fake.set_mode(FakeMode::refuse);
        return fake;
    }

    // The port goes into the name so that computers built from different fakes get different
    // names; enabled defaults to true.
    static TwComputer Computer(const FakeClient& fake, const wxString& password,
                               bool enabled = true) {
        TwComputer computer;
        computer.name = wxString::Format("port %d", fake.port());
        computer.host = "127.0.0.1";
        computer.port = fake.port();
        computer.password = password;
        computer.enabled = enabled;
        return computer;
    }

    // The std::ofstream temporary is destroyed at the end of its statement, so the file is flushed
    // and closed before its path is returned.
    wxString PasswordFile(const std::string& content) {
        const std::string path = (home.Path() / "gui_rpc_auth.cfg").string();
        std::ofstream(path) << content;
        return path;
    }

    static std::vector<wxString> Names(const std::vector<TwProjectChoice>& choices) {
        std::vector<wxString> names;
        for (const TwProjectChoice& choice : choices)
            names.push_back(choice.name);
        return names;
    }

    TwTempHome home;
    FakeServer server;
};

// The local client answers, so the configured computer is never asked. The nameless entry and the
// one without a URL are dropped. The rest are expected as Alpha, beta, Gamma, an order that
// ignores case; plain byte order would put Gamma before beta.
TEST_F(KnownProjectsTest, TheLocalClientFirst) {
    FakeClient& local = Lister(
        {Listed("Gamma", "https://g.example/", "Maths"),
         Listed("", "https://nameless.example/", "Maths"),
         Listed("Alpha", "https://a.example/", "Biology",
                {"x86_64-pc-linux-gnu", "windows_x86_64"}),
         Listed("NoUrl", "", "Maths"), Listed("beta", "https://b.example/", "", {"", "arm"})},
        "localpw");
    FakeClient& other = Lister({Listed("Other", "https://o.example/", "Maths")}, "pw");

    // The file holds "localpw", a CRLF and a second line. Choices arrive from the local client,
    // whose fake demands "localpw", so only the first line, without its "\r", serves as the
    // password.
    const std::vector<TwProjectChoice> choices =
        TwLoadKnownProjects({Computer(other, "pw")}, "127.0.0.1", local.port(),
                            PasswordFile("localpw\r\nsecond line\n"));
    EXPECT_EQ(Names(choices), (std::vector<wxString>{"Alpha", "beta", "Gamma"}));
    EXPECT_TRUE(other.requests().empty());
    const TwProjectChoice& alpha = choices[0];
    EXPECT_EQ(alpha.url, "https://a.example/");
    EXPECT_EQ(alpha.general_area, "Biology");
    EXPECT_EQ(alpha.specific_area, "spec");
    EXPECT_EQ(alpha.description, "desc");
    EXPECT_EQ(alpha.home, "home");
    // Platform names are joined with ", " in their listed order.
    EXPECT_EQ(alpha.platforms, "x86_64-pc-linux-gnu, windows_x86_64");
    // "beta" lists {"", "arm"}: the empty name adds nothing, so "arm" has no leading separator.
    EXPECT_EQ(choices[1].platforms, "arm");  // no separator before an empty first name
}

// The local client is tried first and fails for want of its password file. The computers are then
// tried in list order. The disabled one is never contacted. The hostless entry and the refusing
// client yield nothing, and the empty lister answers but with no projects. Only the last computer
// supplies the result.
TEST_F(KnownProjectsTest, ThenTheComputersInListOrder) {
    // The local client wants a password and its file is missing.
    FakeClient& local = Lister({Listed("Local", "https://l.example/", "")}, "localpw");
    FakeClient& disabled = Lister({Listed("Disabled", "https://d.example/", "")}, "");
    FakeClient& unreachable = Refusing();
    FakeClient& empty = Lister({}, "");
    FakeClient& answering = Lister({Listed("Answer", "https://x.example/", "")}, "its own");
    TwComputer hostless = Computer(answering, "its own");
    hostless.host = "";

    const std::vector<TwProjectChoice> choices =
        TwLoadKnownProjects({Computer(disabled, "", false), hostless, Computer(unreachable, ""),
                             Computer(empty, ""), Computer(answering, "its own")},
                            "127.0.0.1", local.port(), (home.Path() / "missing.cfg").string());
    EXPECT_EQ(Names(choices), std::vector<wxString>{"Answer"});
    // The local client is still contacted even though no password could be read for it.
    EXPECT_FALSE(local.requests().empty());
    EXPECT_TRUE(disabled.requests().empty());
    // An empty list counts as no useful answer, so the search goes on to the next computer.
    EXPECT_FALSE(empty.requests().empty());
}

// The local client refuses, the password file is empty and the only computer is given the wrong
// password. The result is an empty list, not an error.
TEST_F(KnownProjectsTest, NothingWhenEverySourceFails) {
    FakeClient& local = Refusing();
    FakeClient& wrong_password = Lister({Listed("P", "https://p.example/", "")}, "right");
    EXPECT_TRUE(TwLoadKnownProjects({Computer(wrong_password, "wrong")}, "127.0.0.1", local.port(),
                                    PasswordFile(""))
                    .empty());
}

}  // namespace
