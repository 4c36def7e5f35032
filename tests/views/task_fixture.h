// Shared pieces of the task model tests: a settings guard, task rows and a
// notifier that records what the model tells its control.
#pragma once

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dataview.h>

#include "core/tw_settings.h"
#include "core/tw_snapshot.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_taskmodel.h"

// Every test starts from default settings and leaves gSettings as it was.
class TaskTest : public ::testing::Test {
  protected:
    TaskTest() { gSettings = TwSettings(); }
    ~TaskTest() override { gSettings = saved_; }

  private:
    TwSettings saved_ = gSettings;
};

// Local time is UTC and times print in the "C" locale while it lives.
class UtcClock {
  public:
    UtcClock() {
        if (const char* tz = std::getenv("TZ")) {
            oldTz_ = tz;
            hadTz_ = true;
        }
        oldLocale_ = std::setlocale(LC_TIME, nullptr);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        std::setlocale(LC_TIME, "C");
    }
    ~UtcClock() {
        if (hadTz_) {
            ::setenv("TZ", oldTz_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        std::setlocale(LC_TIME, oldLocale_.c_str());
    }

  private:
    std::string oldTz_;
    bool hadTz_ = false;
    std::string oldLocale_;
};

inline TwTaskRow MakeTask(const wxString& computer, const wxString& project,
                          const wxString& application, const wxString& name,
                          const wxString& status = "Running") {
    TwTaskRow task;
    task.computer = computer;
    task.project = project;
    task.application = application;
    task.name = name;
    task.status = status;
    return task;
}

// A task that differs from others of its group only by name.
inline TwTaskRow Named(const wxString& name) {
    return MakeTask("host", "Proj", "1.00 app", name);
}

inline void SetCombine(bool computer, bool project, bool application, bool status) {
    gSettings.combine_computer = computer;
    gSettings.combine_project = project;
    gSettings.combine_application = application;
    gSettings.combine_status = status;
}

// The model's texts of one column, top to bottom.
inline std::vector<wxString> ColumnTexts(const TwTaskModel& model, unsigned col) {
    std::vector<wxString> texts;
    for (unsigned row = 0; row < model.GetCount(); ++row) {
        wxVariant value;
        model.GetValueByRow(value, row, col);
        texts.push_back(value.GetString());
    }
    return texts;
}

inline wxString CellText(const TwTaskModel& model, unsigned row, unsigned col) {
    wxVariant value;
    model.GetValueByRow(value, row, col);
    return value.GetString();
}

// Counts the model's notifications to its control.
class NotifyCounter : public wxDataViewModelNotifier {
  public:
    int cleared = 0;
    int changed = 0;

    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return true; }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return true; }
    bool ItemChanged(const wxDataViewItem&) override {
        ++changed;
        return true;
    }
    bool ValueChanged(const wxDataViewItem&, unsigned) override { return true; }
    bool Cleared() override {
        ++cleared;
        return true;
    }
    void Resort() override {}
};

using ModelPtr = wxObjectDataPtr<TwTaskModel>;

inline ModelPtr NewModel() {
    return ModelPtr(new TwTaskModel);
}
