#include "views/tw_openurl.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// Answers every modal dialog with OK and remembers the message boxes.
class DialogCatcher : public wxModalDialogHook {
  public:
    DialogCatcher() { Register(); }
    ~DialogCatcher() override { Unregister(); }

    int shown = 0;
    wxString caption;
    wxString message;

  protected:
    int Enter(wxDialog* dialog) override {
        ++shown;
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            caption = box->GetCaption();
            message = box->GetMessage();
        }
        return wxID_OK;
    }
};

// Leaves the test with a PATH and BROWSER that start no program.
class NoBrowser {
  public:
    NoBrowser() {
        Save("PATH", path_);
        Save("BROWSER", browser_);
        ::setenv("PATH", home_.Path().c_str(), 1);
        ::unsetenv("BROWSER");
    }
    ~NoBrowser() {
        Restore("PATH", path_);
        Restore("BROWSER", browser_);
    }

  private:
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

    TwTempHome home_;
    std::optional<std::string> path_;
    std::optional<std::string> browser_;
};

TEST(OpenUrl, TheFailureNoteTellsWhereTheLinkWent) {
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
    DialogCatcher dialogs;
    EXPECT_FALSE(TwOpenUrl(nullptr, ""));
    EXPECT_EQ(dialogs.shown, 0);
}

TEST(OpenUrl, WithoutABrowserTheLinkGoesToTheClipboard) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    NoBrowser noBrowser;
    DialogCatcher dialogs;
    const wxString url = "http://127.0.0.1:9/stats";
    if (TwOpenUrl(nullptr, url)) {
        GTEST_SKIP() << "the desktop opened the link without a program on PATH";
    }
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(dialogs.caption, "Open in browser");
    EXPECT_TRUE(dialogs.message.StartsWith("No web browser could be opened.\n\n" + url));

    const bool copied = dialogs.message.EndsWith("It has been copied to the clipboard.");
    if (copied && wxTheClipboard->Open()) {
        wxTextDataObject text;
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(text.GetText(), url);
        wxTheClipboard->Close();
    }
}

}  // namespace
