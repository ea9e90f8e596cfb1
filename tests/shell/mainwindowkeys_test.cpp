/*
 * Tests helpers of the main window that work on plain values or a SettingsImage, so no window is
 * made. They map help context numbers to pages of the shipped guide, save and load grid column
 * layouts, order the document tabs from a stored key list, and restore the window rectangle
 * against the screen.
 */
#include <gtest/gtest.h>

#include "shell/gridlayout.h"
#include "shell/helpmap.h"
#include "shell/programfolder.h"
#include "shell/sheetorder.h"
#include "support/tempdir.h"

namespace ks {
namespace {

TEST(HelpMap, KnownAndUnknownContexts) {
  EXPECT_EQ(HelpPageFor(100100), "manual");
  EXPECT_EQ(HelpPageFor(301400), "avans");
  EXPECT_EQ(HelpPageFor(100700), "new");
  EXPECT_EQ(HelpPageFor(400000), "s_.");
  EXPECT_EQ(HelpPageFor(12345), "manual");
  EXPECT_EQ(HelpAddress("/p/help", 300100), "/p/help/index.html#plat");
  EXPECT_EQ(HelpAddress("/p/help", 12345), "/p/help/index.html#manual");
  // The shipped guide has a section for every page of the map.
  const std::string guide = test::ReadFile(HelpIndex(ShippedHelpFolder({})));
  for (const auto& [context, page] : HelpMap())
    EXPECT_NE(guide.find("id=\"" + page + "\""), std::string::npos) << context << " " << page;
}

// Columns are stored in the section form.grid, one key per field, with the value index;width. On
// read, a value whose index is not a number is skipped, and a width of -1 survives. Writing a
// layout where every column has width -1 leaves the earlier keys as they were.
TEST(GridLayout, RoundTripSkipsBadValuesAndAllHiddenGridsWriteNothing) {
  SettingsImage ini;
  WriteGridLayout(ini, "frmMain", "grdFirm", {{"FNAME", 0, 120}, {"INN", 1, -1}, {"KPP", 2, 80}});
  ini.WriteString("frmMain.grdFirm", "BAD", "x;10");
  const auto cols = ReadGridLayout(ini, "frmMain", "grdFirm");
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[1].field, "INN");
  EXPECT_EQ(cols[1].width, -1);
  EXPECT_EQ(cols[2].index, 2);

  WriteGridLayout(ini, "frmMain", "grdFirm", {{"FNAME", 0, -1}, {"INN", 1, -1}});
  EXPECT_EQ(ini.ReadString("frmMain.grdFirm", "FNAME"), "0;120");
}

// Keys named in the order string come first, in that order, and the rest follow in their original
// order. The result lists original positions. Spaces and leading zeros do not matter, and unknown
// keys, items with a non-numeric key and repeats are ignored. The text after a colon becomes the
// caption of that tab.
TEST(SheetOrder, NamedTabsFirstThenTheRestInDesignOrder) {
  const std::vector<std::string> keys = {"30", "20", "10", "0"};
  std::vector<std::string> captions;
  EXPECT_EQ(ApplySheetOrder(keys, "20;0;10", &captions), (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(ApplySheetOrder(keys, "0010 : Платёжка; 99 ; x:y;0010", &captions),
            (std::vector<int>{2, 0, 1, 3}));
  EXPECT_EQ(captions[2], "Платёжка");
  // Writes key:caption for each tab, or the bare key when the caption is empty.
  EXPECT_EQ(FormatSheetOrder({{"10", "Платёжка"}, {"0", ""}}), "10:Платёжка;0");
}

}  // namespace
}  // namespace ks

#include "shell/windowplacement.h"

namespace ks {
namespace {

// With nothing stored, an 800x600 window on a 1280x1024 screen is centred: left = (1280-800)/2 =
// 240 and top = (1024-600)/2 = 212. A stored rectangle is kept while no more than half its width
// lies past the left or right edge. Reaching past the bottom rejects it even with less than half
// its height off the screen.
TEST(WindowPlacement, StoredRectangleOrCentredDefault) {
  const ScreenRect screen{0, 0, 1280, 1024};
  SettingsImage ini;
  // Nothing stored: the designed size centred.
  EXPECT_EQ(ReadWindowPlacement(ini, screen, 800, 600).rect, (ScreenRect{240, 212, 1040, 812}));

  struct Case {
    ScreenRect stored;
    bool kept;
  } cases[] = {{{10, 10, 810, 610}, true},
               {{-390, 10, 410, 610}, true},   // 390 beyond the left edge: less than half
               {{-410, 10, 390, 610}, false},  // more than half beyond the left edge
               {{700, 10, 1500, 610}, true},
               {{900, 10, 1700, 610}, false},  // beyond the right edge
               {{10, 800, 810, 1400}, false},  // beyond the bottom edge
               {{10, 10, 10, 610}, false}};    // empty
  for (const Case& c : cases) {
    // The screen width is stored along with the placement. The maximised flag written for width
    // 1280 is therefore not seen on a screen 1920 wide.
    WriteWindowPlacement(ini, 1280, {false, c.stored});
    const WindowPlacement p = ReadWindowPlacement(ini, screen, 800, 600);
    EXPECT_EQ(p.rect == c.stored, c.kept) << c.stored.left << "," << c.stored.top;
  }
  WriteWindowPlacement(ini, 1280, {true, {}});
  EXPECT_TRUE(ReadWindowPlacement(ini, screen, 800, 600).maximized);
  EXPECT_FALSE(ReadWindowPlacement(ini, {0, 0, 1920, 1080}, 800, 600).maximized);  // per width
  // Nothing stored on a screen smaller than the designed size: maximised.
  EXPECT_TRUE(ReadWindowPlacement(SettingsImage(), {0, 0, 1024, 768}, 1280, 800).maximized);
  EXPECT_FALSE(ReadWindowPlacement(SettingsImage(), {0, 0, 1366, 900}, 1280, 800).maximized);
}

}  // namespace
}  // namespace ks
