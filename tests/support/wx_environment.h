#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <wx/init.h>

// Starts wxWidgets (console only, no display) around all tests of a program
// that includes this header: the configuration classes need an application
// object to find the system configuration folder.
class TwWxEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        initializer_ = std::make_unique<wxInitializer>();
        ASSERT_TRUE(initializer_->IsOk());
    }
    void TearDown() override { initializer_.reset(); }

  private:
    std::unique_ptr<wxInitializer> initializer_;
};

inline ::testing::Environment* const twWxEnvironment =
    ::testing::AddGlobalTestEnvironment(new TwWxEnvironment);
