// SPDX-License-Identifier: Apache-2.0
// Keys and the viewer's life: a key left down on the server by one viewer's closing never
// reaches the next viewer, and a key pressed while a viewer is still starting is not lost.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

class InputTest : public ViewerTest {
  protected:
    void TearDown() override {
        if (display_ != nullptr && escapeHeld_) {
            KeyEscape(False);
        }
        ViewerTest::TearDown();
    }

    void KeyEscape(Bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Escape), down, CurrentTime);
        XSync(display_, False);
        escapeHeld_ = down == True;
    }

    bool EscapeDownOnTheServer() {
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        const KeyCode code = XKeysymToKeycode(display_, XK_Escape);
        return ((keys[code / 8] >> (code % 8)) & 1) != 0;
    }

    bool escapeHeld_ = false;
};

// `xdotool key --window WINDOW Escape` presses the key through XTEST when WINDOW has the focus,
// and sends the release to WINDOW, which the viewer has closed on the press by then: the key
// stays down on the server, which repeats it for whichever window has the focus next.
TEST_F(InputTest, AKeyLeftDownByTheLastViewerIsNotTakenByTheNextOne) {
    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1)));
    KeyEscape(True);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    ASSERT_TRUE(EscapeDownOnTheServer());

    StartViewer({Path("one.cif")});
    ASSERT_TRUE(Shows(400, 300, NormalColour(1))) << "the next viewer did not stay";
    // Past the server's repeat delay, several repeats have come.
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_TRUE(viewer_.Running()) << "the next viewer quit on the repeats of a key it never saw "
                                      "go down\n"
                                   << ViewerOutput();
    // The chooser of a viewer started without a path takes no repeats of it either.
    viewer_.Kill();
    StartViewer({});
    ASSERT_TRUE(WaitUntil([this] { return ViewableSmallWindows(display_) > 0; }))
        << "no chooser appeared\n"
        << ViewerOutput();
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_TRUE(viewer_.Running()) << "the chooser was cancelled by the repeats\n"
                                   << ViewerOutput();

    // A key that goes down while the window is there still counts. The release and the new
    // press are a moment apart, as a person's are: the same moment makes them a repeat.
    KeyEscape(False);
    std::this_thread::sleep_for(milliseconds(50));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

// A start that fails shows its message only after the player's window is up. A key pressed in
// between goes to the box that comes, not nowhere. The test holds the server while it presses
// the key, so that the box cannot come first.
TEST_F(InputTest, AKeyPressedBeforeTheStartsMessageBoxComesIsTakenByTheBox) {
    bool caught = false;
    for (int attempt = 1; attempt <= 5 && !caught; ++attempt) {
        StartViewer({Path("missing.cif")});
        const auto deadline = Clock::now() + patience;
        std::vector<std::pair<Window, XWindowAttributes>> windows;
        while ((windows = ViewableWindows(display_)).empty() && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(1));
        }
        XGrabServer(display_);
        windows = ViewableWindows(display_);
        caught = windows.size() == 1 && windows[0].second.width == screenWidth;
        if (caught) {
            Press(XK_Escape);
        }
        XUngrabServer(display_);
        XSync(display_, False);
        if (!caught) {
            // The box came first: answer it and try again.
            WaitUntil([this] { return ViewableSmallWindows(display_) > 0; });
            Answer(XK_Return);
            viewer_.WaitForExit();
            continue;
        }
        // A failed start ends with 1 once its box is answered.
        const std::optional<int> code = viewer_.WaitForExit(milliseconds(5000));
        EXPECT_EQ(code, std::optional<int>(1)) << "the box did not take the key\n"
                                               << ViewerOutput();
    }
    EXPECT_TRUE(caught) << "the message box always came before the key could be pressed";
}

}  // namespace
