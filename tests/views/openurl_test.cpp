/*
 * Tests TwOpenUrl and its failure message. The message is built from the link and from whether the
 * link was copied. An empty link shows no dialog. With no browser reachable, the user sees one
 * "Open in browser" message, and when that message says the link was copied, the clipboard holds
 * it. NoBrowser points PATH at a temporary directory and clears BROWSER for its lifetime, then
 * restores both from optional copies. TwDialogAnswers records each dialog and answers it, so no
 * message box waits for input.
 */
#include "views/tw_openurl.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include "tests/support/dialog_answers.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// Leaves the test with a PATH and BROWSER that start no program.
class NoBrowser {
  public:
    // Both variables are saved before being overwritten so the destructor can restore them.
    NoBrowser() {
        Save("PATH", path_);
        Save("BROWSER", browser_);
        ::setenv("PATH", home_.Path().c_str(), 1);
        ::unsetenv("BROWSER");
    }
    // A variable that was absent is unset again, not set to an empty string.
    ~NoBrowser() {
        Restore("PATH", path_);
        Restore("BROWSER", browser_);
    }

  private:
    // Leaves value empty when the variable does not exist, which Restore takes to mean unset.
    static void Save(const char* name, std::optional<std::string>& value) {
        if (const char* text = std::getenv(name)) {
            value = text;
        }
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    // Members are destroyed after the destructor body, so this directory still exists while PATH
    // is being restored.
    TwTempHome home_;
    std::optional<std::string> path_;
    std::optional<std::string> browser_;
};

TEST(OpenUrl, TheFailureNoteTellsWhereTheLinkWent) {
    // Without a copy, the message is the sentence and the link separated by a blank line. With a
    // copy, one more paragraph is added.
    EXPECT_EQ(TwOpenUrlFailureText("http://127.0.0.1/a", false),
              "No web browser could be opened.\n\nhttp://127.0.0.1/a");
    EXPECT_EQ(TwOpenUrlFailureText("http://127.0.0.1/a", true),
              "No web browser could be opened.\n\nhttp://127.0.0.1/a\n\n"
              "It has been copied to the clipboard.");
}

TEST(OpenUrl, AnEmptyLinkOpensNothingAndSaysNothing) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    TwDialogAnswers dialogs;
    // An empty link returns false before any dialog is shown.
    EXPECT_FALSE(TwOpenUrl(nullptr, ""));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST(OpenUrl, WithoutABrowserTheLinkGoesToTheClipboard) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    NoBrowser noBrowser;
    TwDialogAnswers dialogs;
    // Queues the answer for the one failure message the test expects.
    dialogs.Then(wxID_OK);
    const wxString url = "http://127.0.0.1:9/stats";
    // The desktop can open a link by means other than PATH and BROWSER, which leaves nothing to
    // check here.
    if (TwOpenUrl(nullptr, url)) {
        GTEST_SKIP() << "the desktop opened the link without a program on PATH";
    }
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].caption, "Open in browser");
    const wxString& message = dialogs.seen[0].message;
    EXPECT_TRUE(message.StartsWith("No web browser could be opened.\n\n" + url));

    // Copying can fail, so the clipboard is checked only when the message says the copy happened.
    const bool copied = message.EndsWith("It has been copied to the clipboard.");
    // If the clipboard cannot be opened, the content check is skipped instead of failing.
    if (copied && wxTheClipboard->Open()) {
        wxTextDataObject text;
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(text.GetText(), url);
        wxTheClipboard->Close();
    }
}

}  // namespace
