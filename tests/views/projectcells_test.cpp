/*
 * Tests the project table without any window: cell texts, keys, row colours, and the tallyweb menu
 * links computed for a selection. The fixture resets settings and reloads the tallyweb map under a
 * temporary home, then restores both, so only the built-in mapping of project URLs applies.
 * Project builds rows with just the fields that keys and links read.
 */
#include <gtest/gtest.h>

#include "core/tw_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_projectsview.h"
#include "views/tw_tallyweb.h"

namespace {

TwProjectRow Project(const wxString& computer, const wxString& url, const wxString& name,
                     int hostid, const wxString& cpid) {
    TwProjectRow row;
    row.computer = computer;
    row.master_url = url;
    row.project = name;
    row.hostid = hostid;
    row.host_cpid = cpid;
    return row;
}

class ProjectCells : public ::testing::Test {
  protected:
    void SetUp() override {
        gSettings = TwSettings();
        TwTallywebReload();
    }
    void TearDown() override {
        gSettings = saved;
        TwTallywebReload();
    }
    TwTempHome home;  // no user's map file
    TwSettings saved = gSettings;
};

TEST_F(ProjectCells, Texts) {
    // 1234567.6 rounds to "1,234,568", and 1234.567 to "1,234.57" with two decimals. time_left of
    // 90061 is one day plus 3661 seconds, "01d,01:01:01". The mapped host id 77 shows as text.
    TwProjectRow row = Project("pc", "https://www.primegrid.com/", "PrimeGrid", 77, "c1");
    row.user_name = "me";
    row.team_name = "team";
    row.user_credit = 1234567.6;
    row.user_avg_credit = 1234.567;
    row.resource_share = 100;
    row.host_credit = 999;
    row.host_avg_credit = 0.5;
    row.tasks = 3;
    row.time_left = 90061;
    row.tasks_day = 4;
    row.tasks_week = 20;
    row.venue = "home";
    row.status = "Suspended by user";
    const TwListTable table = TwProjectTable({row});
    EXPECT_EQ(table.cells[0],
              (std::vector<wxString>{"PrimeGrid", "me", "team", "1,234,568", "1,234.57", "100",
                                     "999", "0.50", "3", "01d,01:01:01", "4", "20", "home",
                                     "Suspended by user", "pc", "77"}));
    // The key is computer and master URL joined by a control byte, with no project name.
    EXPECT_EQ(table.keys[0], wxString("pc\x1Fhttps://www.primegrid.com/"));
}

TEST_F(ProjectCells, HostIdCellOnlyWithALink) {
    // The link cell stays empty for an unmapped project, and for a mapped one whose host id is 0.
    const TwListTable table =
        TwProjectTable({Project("pc", "https://unmapped.example/", "Unmapped", 5, ""),
                        Project("pc", "https://www.primegrid.com/", "PrimeGrid", 0, "")});
    EXPECT_EQ(table.cells[0][kProjectLinkColumn], "");
    EXPECT_EQ(table.cells[1][kProjectLinkColumn], "");
}

TEST_F(ProjectCells, Colours) {
    // Suspended and no-new-work together give the error colour. No-new-work alone gives its own
    // colour. A low-work warning beats both, and a plain row gets no valid colour.
    TwProjectRow both = Project("pc", "u", "P", 0, "");
    both.suspended = true;
    both.no_new_work = true;
    TwProjectRow nonew = both;
    nonew.suspended = false;
    TwProjectRow warned = both;
    warned.low_work_warning = true;
    const TwProjectRow plain = Project("pc", "u", "P", 0, "");
    TwListTable table = TwProjectTable({both, nonew, warned, plain});
    EXPECT_EQ(table.colours[0], gSettings.cpu_colours[TwCategoryError]);
    EXPECT_EQ(table.colours[1], gSettings.colour_nonewwork);
    EXPECT_EQ(table.colours[2], gSettings.warning_colour);
    EXPECT_FALSE(table.colours[3].IsOk());

    // With row colouring off, every entry is left invalid.
    gSettings.colour_rows = false;
    table = TwProjectTable({both, nonew, warned});
    for (const wxColour& colour : table.colours) {
        EXPECT_FALSE(colour.IsOk());
    }
}

TEST_F(ProjectCells, MenuLinks) {
    const TwProjectRow a = Project("pc1", "https://www.primegrid.com/", "PrimeGrid", 9, "cp1");
    const TwProjectRow b = Project("pc1", "https://www.gpugrid.net/", "GPUGRID", 8, "cp1");
    const TwProjectRow c = Project("pc2", "https://www.gpugrid.net/", "GPUGRID", 7, "cp2");
    const TwProjectRow unmapped = Project("pc1", "https://x.example/", "Nothing", 5, "cp1");
    const TwProjectRow noHost = Project("pc1", "https://www.primegrid.com/", "PrimeGrid", 0, "cp1");

    // Both rows share CPID cp1, so there is a CPID link. A host link needs a single row, so it
    // stays empty even though both are mapped.
    TwProjectMenuLinks links = TwProjectLinksFor({a, b});
    EXPECT_EQ(links.cpidLink, TwTallywebHostCpidUrl("cp1"));
    EXPECT_EQ(links.hostLink, "");
    EXPECT_EQ(links.hostLabel, "Tallyweb Host ID");

    // Different CPIDs give no CPID link.
    links = TwProjectLinksFor({a, c});
    EXPECT_EQ(links.cpidLink, "");
    EXPECT_EQ(links.hostLink, "");

    links = TwProjectLinksFor({a});
    EXPECT_EQ(links.hostLink, TwTallywebHostIdUrl(a.master_url, a.project, 9));

    links = TwProjectLinksFor({unmapped});
    // The label notes the missing mapping only when the project itself is not mapped. A host id of
    // 0 keeps the plain label.
    EXPECT_EQ(links.hostLink, "");
    EXPECT_EQ(links.hostLabel, "Tallyweb Host ID  (project not mapped)");

    links = TwProjectLinksFor({noHost});  // mapped, only the host id is missing
    EXPECT_EQ(links.hostLabel, "Tallyweb Host ID");
}

}  // namespace
