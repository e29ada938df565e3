// What a person sees in the window, against golden images: a menu bar's
// popup with its captions, opened by a click and answered by a click and by
// the keys; a data set's property frame with its tab strip and combo boxes,
// its caption going inactive when another program takes the keyboard; the
// report's preview with its tool row and zoom box; the grid's focus on its
// ball and its current row, and both gone once Tab took the focus away.
#include "desktop_fixture.h"

namespace folio::host::testing {
namespace {

const char* const kMenuPage = R"PAGE(<html><head><title>Menu</title></head><body>
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB" width="0" height="0"></object>
<object id="menu" classid="clsid:216FC5D2-962D-4DD6-A000-02754CF91231" width="400" height="26"
        style="position: absolute; left: 10px; top: 10px">
  <param name="DataID" value="ds">
  <param name="TextColumn" value="T">
  <param name="LevelColumn" value="L">
</object>
<script for="menu" event="OnClick(row)">alert('clicked ' + row);</script>
<script>
ds.SetDataHeader("T:str(20),L:int");
ds.ImportData("File,1\r\nOpen,2\r\nClose,2\r\nEdit,1\r\nCopy,2\r\nText,3\r\nTable,3\r\nPaste,2\r\nHelp,1\r\n");
menu.Reset();
</script>
</body></html>
)PAGE";

const char* const kDataSetPage = R"PAGE(<html><head><title>Data set</title></head><body>
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB" width="0" height="0"></object>
</body></html>
)PAGE";

const char* const kReportPage = R"PAGE(<html><head><title>Report</title></head><body>
<object id="orders" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB" width="0" height="0"></object>
<object id="rep" classid="clsid:CC26E2A9-760B-4EA6-8DDF-DB423FD24089" width="28" height="28">
  <param name="Format" value="
    <B> id=header right=1900 bottom=120
      <T> left=0 top=20 right=1900 bottom=100 id='Orders, page #P of #T' size=14 bold=true </T>
    </B>
    <B> id=default right=1900 bottom=60
      <C> left=0 right=900 bottom=60 id=NAME align=left </C>
      <C> left=900 right=1400 bottom=60 id=AMOUNT dec=2 align=right </C>
    </B>">
  <param name="DetailDataID" value="orders">
</object>
<script>
orders.SetDataHeader("NAME:str(20),AMOUNT:decimal(10.2)");
orders.ImportData("Kim,1200\r\nLee,35000\r\n");
rep.Format = rep.Format;
setTimeout("rep.Preview()", 100);
</script>
</body></html>
)PAGE";

const char* const kGridPage = R"PAGE(<html><head><title>Grids</title></head><body>
<object id="ds" classid="clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB" width="0" height="0"></object>
<object id="first" classid="clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B"
        style="position: absolute; left: 10px; top: 10px" width="300" height="90">
  <param name="Format" value="<C> id=name, name=Name, width=150 </C><C> id=qty, name=Qty, width=80 </C>">
  <param name="DataID" value="ds">
</object>
<object id="second" classid="clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B"
        style="position: absolute; left: 10px; top: 110px" width="300" height="90">
  <param name="Format" value="<C> id=name, name=Name, width=150 </C><C> id=qty, name=Qty, width=80 </C>">
  <param name="DataID" value="ds">
</object>
<script>
ds.SetDataHeader("name:str(20), qty:int");
ds.ImportData("pencil,3\r\npaper,5\r\n");
</script>
</body></html>
)PAGE";

constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST_F(DesktopTest, AMenuBarsPopupShowsItsCaptionsAndIsAnsweredByAClickAndByTheKeys) {
  const std::string page = WriteFile(home.dir(), "menu.html", kMenuPage);
  std::unique_ptr<Process> running = Open(page, "menu", {"--size", "400x200"});
  ASSERT_TRUE(running->Started());
  const unsigned long window = WindowOf(*running, "Menu");
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/menu.err");
  const std::string id = std::to_string(window);
  const std::string out = home.dir() + "/menu.out";
  // The bar drawn, then a click on File: its popup opens under it and stays
  // open when the button goes up.
  ASSERT_TRUE(Eventually([&] { return PixelAt(window, 200, 20) != kWhite && PixelAt(window, 200, 20) != 0xFFFFFFFFu; }));
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "30", "22", "click", "1"}).exitCode, 0);
  EXPECT_TRUE(EventuallyShowsGolden(window, "desktop_menu_popup", RECT{0, 0, 400, 200},
                                    [&] { return PixelAt(window, 60, 60) != kWhite; }));
  // A second click, on Close, chooses it.
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "50", "67", "click", "1"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(out) == "clicked 3\n"; })) << ReadFile(out);
  // The handler's alert waits in its box over the page: Enter closes it,
  // and the focus goes back to the bar. The alert's line is written before
  // its box shows, so the keys wait for the box's caption band to come and
  // go: a key sent before the box is up is the bar's, and one sent while it
  // is still up is the box's.
  const std::uint32_t band = Rgb(GetSysColor(COLOR_ACTIVECAPTION));
  auto boxShown = [&] {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    return x->Capture(window, w, h, pixels) && std::find(pixels.begin(), pixels.end(), band) != pixels.end();
  };
  ASSERT_TRUE(Eventually(boxShown));
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  ASSERT_TRUE(Eventually([&] { return !boxShown(); }));
  // The keys go on working the bar: Right to Edit, Down opens its popup, Up
  // comes round to its last item, Enter picks it.
  ASSERT_EQ(Xdotool({"key", "--window", id, "Right", "Down"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return PixelAt(window, 80, 60) != kWhite; }));
  ASSERT_EQ(Xdotool({"key", "--window", id, "Up", "Return"}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return ReadFile(out) == "clicked 3\nclicked 8\n"; })) << ReadFile(out);
  ASSERT_TRUE(Eventually(boxShown));
  ASSERT_EQ(Xdotool({"key", "--window", id, "Return"}).exitCode, 0);
  x->AskToClose(window);
  EXPECT_EQ(running->Wait(kPatience), 0) << ReadFile(home.dir() + "/menu.err");
}

TEST_F(DesktopTest, ThePropertyFrameShowsItsTabsAndComboBoxesAndGoesInactiveForAnotherProgram) {
  const std::string page = WriteFile(home.dir(), "ds.html", kDataSetPage);
  std::unique_ptr<Process> running = Open(page, "frame", {"--size", "520x820", "--properties", "ds"});
  ASSERT_TRUE(running->Started());
  const unsigned long window = WindowOf(*running, "Data set");
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/frame.err");
  // The frame's caption bar at the top of the window, shaded from the
  // active caption's colour while the window has the keyboard and from the
  // inactive one's once another program took it. The two shadings share no
  // colour, so the caption's state is read from its picture: a frame drawn
  // before the keyboard came is told apart from one drawn after.
  const std::uint32_t active = Rgb(GetSysColor(COLOR_ACTIVECAPTION));
  const std::uint32_t inactive = Rgb(GetSysColor(COLOR_INACTIVECAPTION));
  auto captionShows = [&](std::uint32_t shade) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!x->Capture(window, w, h, pixels) || h <= 8) return false;
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(8) * w;
    return std::find(row, row + w, shade) != row + w;
  };
  ASSERT_TRUE(x->Focus(window, kAnswerPatience)) << "the page's window never took the keyboard";
  ASSERT_TRUE(Eventually([&] { return captionShows(active); })) << "the frame's caption never showed active\n"
                                                                << ReadFile(home.dir() + "/frame.err");
  // Another program takes the keyboard: the caption goes inactive.
  const unsigned long other = x->MakeWindow();
  ASSERT_TRUE(x->Focus(other, kAnswerPatience)) << "the other program's window never took the keyboard";
  ASSERT_TRUE(Eventually([&] { return captionShows(inactive) && !captionShows(active); }, kAnswerPatience))
      << "the frame's caption did not go inactive when another program took the keyboard";
  EXPECT_TRUE(EventuallyShowsGolden(
      window, "desktop_property_frame", RECT{0, 0, 520, 820}, [] { return true; }, kAnswerPatience));
  x->AskToClose(window);
  EXPECT_EQ(running->Wait(kPatience), 0) << ReadFile(home.dir() + "/frame.err");
}

TEST_F(DesktopTest, TheReportPreviewShowsItsToolRowWithTheZoomBox) {
  const std::string page = WriteFile(home.dir(), "report.html", kReportPage);
  std::unique_ptr<Process> running = Open(page, "report", {"--size", "800x600"});
  ASSERT_TRUE(running->Started());
  const unsigned long window = WindowOf(*running, "Report");
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/report.err");
  // The preview fills the page's window, its tool row under its caption.
  EXPECT_TRUE(EventuallyShowsGolden(window, "desktop_report_preview", RECT{0, 0, 800, 80},
                                    [&] { return PixelAt(window, 400, 10) != kWhite; }));
  x->AskToClose(window);
  EXPECT_EQ(running->Wait(kPatience), 0) << ReadFile(home.dir() + "/report.err");
}

TEST_F(DesktopTest, TheGridShowsItsFocusAndNoLongerOnceTabTookItAway) {
  const std::string page = WriteFile(home.dir(), "grids.html", kGridPage);
  std::unique_ptr<Process> running = Open(page, "grids", {"--size", "340x220"});
  ASSERT_TRUE(running->Started());
  const unsigned long window = WindowOf(*running, "Grids");
  ASSERT_NE(window, 0u) << ReadFile(home.dir() + "/grids.err");
  const std::string id = std::to_string(window);
  ASSERT_TRUE(Eventually([&] { return PixelAt(window, 100, 20) != kWhite && PixelAt(window, 100, 20) != 0xFFFFFFFFu; }));
  const std::uint32_t unfocusedBall = PixelAt(window, 20, 21);
  // A click in the first grid: its ball turns green, its current row shows
  // the focus.
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "100", "40", "click", "1"}).exitCode, 0);
  EXPECT_TRUE(EventuallyShowsGolden(window, "desktop_grid_focused", RECT{0, 0, 340, 220},
                                    [&] { return PixelAt(window, 20, 21) != unfocusedBall; }));
  // Tab takes the focus on to the second grid: the first shows none.
  ASSERT_EQ(Xdotool({"key", "--window", id, "Tab"}).exitCode, 0);
  EXPECT_TRUE(EventuallyShowsGolden(window, "desktop_grid_after_tab", RECT{0, 0, 340, 220},
                                    [&] { return PixelAt(window, 20, 21) == unfocusedBall; }));
  x->AskToClose(window);
  EXPECT_EQ(running->Wait(kPatience), 0) << ReadFile(home.dir() + "/grids.err");
}

}  // namespace
}  // namespace folio::host::testing
