// SPDX-License-Identifier: Apache-2.0
// What survives a run of the real viewer: the difference intensity, and the path typed into
// the chooser.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

// The chooser, with its place on the screen: the topmost small window.
std::optional<XWindowAttributes> ChooserWindow(Display* display) {
    std::vector<XWindowAttributes> windows = SmallWindows(display);
    if (windows.empty()) {
        return std::nullopt;
    }
    return windows.back();
}

class SettingsTest : public ViewerTest {
  protected:
    std::string RegistryFile() const { return ReadAll(folder_ / "tovelix" / "user.reg"); }

    void Click(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    // Types text made of characters that need no Shift, as key presses.
    void Type(const std::string& text) {
        for (const char c : text) {
            KeySym key = NoSymbol;
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                key = static_cast<KeySym>(c);
            } else if (c == '/') {
                key = XK_slash;
            } else if (c == '.') {
                key = XK_period;
            } else if (c == '-') {
                key = XK_minus;
            }
            ASSERT_NE(key, static_cast<KeySym>(NoSymbol)) << "cannot type '" << c << "'";
            Press(key);
        }
    }

    // Waits for the chooser and clicks into sequence 1's field: 2 to 364 dialog units across,
    // from 18 down, in a dialog 368 x 81 units large.
    void ClickIntoFirstField() {
        std::optional<XWindowAttributes> chooser;
        ASSERT_TRUE(WaitUntil([&] { return (chooser = ChooserWindow(display_)).has_value(); }))
            << "no chooser appeared\n"
            << ViewerOutput();
        Click(chooser->x + chooser->width * 100 / 368, chooser->y + chooser->height * 23 / 81);
    }
};

TEST_F(SettingsTest, TheDifferenceIntensityIsStoredAtTheEndAndUsedAtTheNextStart) {
    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    SwitchToDifferenceView();
    ASSERT_TRUE(Shows(rightX, middleY, Grey(lumaOffset)));
    Press(XK_KP_Add);
    Press(XK_KP_Add);
    ASSERT_TRUE(Shows(rightX, middleY, Grey(4 * lumaOffset)));
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_NE(RegistryFile().find("\"Intensity\"=dword:00000002"), std::string::npos)
        << RegistryFile();

    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    SwitchToDifferenceView();
    EXPECT_TRUE(Shows(rightX, middleY, Grey(4 * lumaOffset)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

TEST_F(SettingsTest, APathTypedIntoTheChooserIsPlayedAndOfferedFirstAtTheNextStart) {
    // A path made of characters that type without Shift.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tovelix-e2e-chooser-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "typed.cif").string();
    WriteSequence(path, frames, 0);

    StartViewer({});
    ClickIntoFirstField();
    Type(path);
    Press(XK_Return);
    EXPECT_TRUE(Shows(400, 300, NormalColour(1))) << "the typed sequence is not shown";
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_NE(RegistryFile().find("\"SequencePath1_0\"=\"" + path + "\""), std::string::npos)
        << RegistryFile();

    // Confirming the chooser at once plays the path at the top of its list.
    StartViewer({});
    ASSERT_TRUE(WaitUntil([this] { return ChooserWindow(display_).has_value(); }))
        << ViewerOutput();
    Press(XK_Return);
    EXPECT_TRUE(Shows(400, 300, NormalColour(1))) << "the stored path was not offered first";
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Dotfiles kept in a folder of their own and linked into the configuration folder.
TEST_F(SettingsTest, ASettingsFileThatIsALinkIsSavedThroughItAndStaysALink) {
    const std::filesystem::path target = folder_ / "dot" / "user.reg";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n"
                             "\"Intensity\"=dword:00000001\n";
    const std::filesystem::path link = folder_ / "tovelix" / "user.reg";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink("../dot/user.reg", link);

    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    SwitchToDifferenceView();
    ASSERT_TRUE(Shows(rightX, middleY, Grey(2 * lumaOffset))) << "the stored intensity 1";
    Press(XK_KP_Add);
    ASSERT_TRUE(Shows(rightX, middleY, Grey(4 * lumaOffset)));
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_NE(ReadAll(target).find("\"Intensity\"=dword:00000002"), std::string::npos)
        << ReadAll(target);
}

// Another program holds the settings lock and does not let go, as
// `flock user.reg.lock sleep 600` does: the viewer still starts, plays and ends, keeping the
// settings file as it was and saying so.
TEST_F(SettingsTest, ASettingsLockHeldByAnotherProgramDelaysTheStartOnlyBriefly) {
    const std::filesystem::path lock = folder_ / "tovelix" / "user.reg.lock";
    std::filesystem::create_directories(lock.parent_path());
    Child holder;
    ASSERT_TRUE(holder.Start({"flock", lock.string(), "sleep", "600"}, {}, folder_ / "flock.log"));
    // The lock is taken once the lock file exists and flock has gone on to sleep.
    ASSERT_TRUE(
        WaitUntil([&] { return system(("flock -n " + lock.string() + " true").c_str()) != 0; }));

    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1))) << "the start waited for the lock";
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_NE(ViewerOutput().find("settings not saved"), std::string::npos) << ViewerOutput();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "tovelix" / "user.reg"));
}

// A FIFO where the settings file or its new file belongs once stopped the start (or the end,
// holding the lock) for ever. It is refused in one line, and the viewer runs as with a damaged
// settings file.
class SettingsFifoTest : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsFifoTest, IsRefusedInOneLineAndTheViewerRuns) {
    const std::filesystem::path folder = folder_ / "tovelix";
    std::filesystem::create_directories(folder);
    const std::filesystem::path fifo = folder / GetParam();
    if (fifo.filename() != "user.reg") {
        std::ofstream(folder / "user.reg")
            << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n";
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    StartViewer({Path("one.cif"), Path("two.cif")});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1))) << "the start waited\n" << ViewerOutput();
    // A changed intensity, so that the end has something to save.
    Press(XK_KP_Add);
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << "the end waited\n" << ViewerOutput();
    EXPECT_EQ(ViewerErrors(), "tovelix: settings: " + fifo.string() +
                                  " is not a regular file; it is neither read nor replaced\n");
    struct stat info {};
    EXPECT_TRUE(lstat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) << "it was replaced";
}

INSTANTIATE_TEST_SUITE_P(Places, SettingsFifoTest, ::testing::Values("user.reg", "user.reg.new"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "user.reg"
                                        ? std::string("SettingsFile")
                                        : std::string("LeftoverNewFile");
                         });

}  // namespace
