/*
 * Tests the text formatters for byte sizes and numbers. The number tests run both with and without
 * thousands grouping, which fmtNumber reads from gSettings.thousands.
 */
#include "views/tw_format.h"

#include <limits>

#include <gtest/gtest.h>

#include "core/tw_settings.h"
#include "tests/support/wx_gui_environment.h"

namespace {

TEST(FormatSize, PicksDecimalUnits) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {999, "999 B"},
        {999.6, "1000 B"},  // rounds up while still below the KB row
        {-5, "-5 B"},
        {1000, "1.00 KB"},
        {1500000, "1.50 MB"},
        {999999999, "1000.00 MB"},
        {2000000000, "2.00 GB"},
        {1.5e12, "1500.00 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmtSize(c.bytes), c.text) << c.bytes;
    }
}

// Saves the thousands setting when the fixture is built and puts it back on destruction, so a test
// that changes it leaves other tests unaffected.
class FormatNumber : public ::testing::Test {
  protected:
    ~FormatNumber() override { gSettings.thousands = saved_; }

  private:
    bool saved_ = gSettings.thousands;
};

TEST_F(FormatNumber, GroupsThousandsFromTheRight) {
    gSettings.thousands = true;
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1234567.891, 2, "1,234,567.89"},
        {-1234.5, 2, "-1,234.50"},
        {999, 0, "999"},
        {100, 0, "100"},
        {1000, 0, "1,000"},
        {-100000, 0, "-100,000"},
        {0.5, 2, "0.50"},
        {123456, 0, "123,456"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
    };
    // Groups of three are counted from the decimal point leftward, a minus sign stays outside the
    // groups, and infinity prints as "inf".
    for (const auto& c : cases) {
        EXPECT_EQ(fmtNumber(c.value, c.decimals), c.text) << c.value;
    }
}

TEST_F(FormatNumber, PrintsPlainWhileTheSettingIsOff) {
    gSettings.thousands = false;
    EXPECT_EQ(fmtNumber(1234567.891, 2), "1234567.89");
    EXPECT_EQ(fmtNumber(-100000, 0), "-100000");
}

}  // namespace
