// The one way tests answer modal dialogs: while a TwDialogAnswers lives,
// every dialog shown with ShowModal (message boxes, text entries, file
// dialogs and the program's own dialogs) is answered without being shown.
// Answers are used in the order given; each may fill the dialog's
// controls before naming the button that ends it:
//
//   TwDialogAnswers answers;
//   answers.Then([](wxDialog& d) {
//       dynamic_cast<wxTextEntryDialog&>(d).SetValue("127.0.0.1");
//       return wxID_OK;
//   }).Then(wxID_CANCEL);
//   ... code that shows two dialogs ...
//   EXPECT_EQ(answers.seen.size(), 2u);
//
// A dialog met when no answer is left is cancelled and fails the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

class TwDialogAnswers : public wxModalDialogHook {
  public:
    using Answer = std::function<int(wxDialog&)>;

    // What a dialog showed: its title and, for a message box, its caption
    // and message.
    struct Seen {
        wxString title;
        wxString caption;
        wxString message;
    };

    TwDialogAnswers() { Register(); }
    ~TwDialogAnswers() override { Unregister(); }
    TwDialogAnswers(const TwDialogAnswers&) = delete;
    TwDialogAnswers& operator=(const TwDialogAnswers&) = delete;

    TwDialogAnswers& Then(Answer answer) {
        answers_.push_back(std::move(answer));
        return *this;
    }
    TwDialogAnswers& Then(int button) {
        return Then([button](wxDialog&) { return button; });
    }
    // Every further dialog, however many, gets `button`.
    TwDialogAnswers& Always(int button) {
        always_ = button;
        return *this;
    }

    size_t Left() const { return answers_.size(); }

    std::vector<Seen> seen;

  protected:
    int Enter(wxDialog* dialog) override {
        Seen shown{dialog->GetTitle(), {}, {}};
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            shown.caption = box->GetCaption();
            shown.message = box->GetMessage();
        }
        seen.push_back(shown);
        if (answers_.empty()) {
            if (always_ != wxID_NONE) {
                return always_;
            }
            ADD_FAILURE() << "unexpected dialog \"" << shown.title << "\" " << shown.message;
            return wxID_CANCEL;
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer(*dialog);
    }
    void Exit(wxDialog*) override {}

  private:
    std::deque<Answer> answers_;
    int always_ = wxID_NONE;
};
