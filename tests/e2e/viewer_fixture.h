// SPDX-License-Identifier: Apache-2.0
// The end-to-end fixture: the real tovelix binary on an X server of its own, real key presses
// in, screenshots out.
#pragma once

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
constexpr int cifWidth = 352;
constexpr int cifHeight = 288;
constexpr int frames = 10;
// Generous: the sanitizer build starts slowly, and nothing here waits longer than it must.
constexpr milliseconds patience{20000};

// Frame k (from 1) of the test sequences is flat: luma 50 + 10k, and one chroma pair, so that
// the frame on the screen can be told from its pixels in every view.
constexpr int firstChroma = 160;
constexpr int secondChroma = 100;
inline int FrameLuma(int frame) {
    return 50 + 10 * frame;
}
// Sequence 2 differs from sequence 1 by this much in luma, everywhere.
constexpr int lumaOffset = 3;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    // The viewer's white text, not a picture's colours.
    bool Bright() const { return red > 200 && green > 200 && blue > 200; }
};

inline std::string Describe(const Rgb& colour) {
    std::ostringstream text;
    text << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
    return text.str();
}

inline Rgb Grey(int value) {
    return {value, value, value};
}

inline int ClampByte(int value) {
    return std::clamp(value, 0, 255);
}

// The viewer's colour of one pixel: 16.16 fixed point, floored; byte 0 is shown as blue.
inline Rgb Colour(int luma, int first, int second) {
    const int d1 = first - 128;
    const int d2 = second - 128;
    const int byte0 = ClampByte((luma * 65536 + 91881 * d1) >> 16);
    const int byte1 = ClampByte((luma * 65536 - 46793 * d1 - 22544 * d2) >> 16);
    const int byte2 = ClampByte((luma * 65536 + 112853 * d2) >> 16);
    return {byte2, byte1, byte0};
}

// 8-bit planar frames of `width` x `height`, chroma rounded up for odd sizes.
inline void WriteSequence(const std::filesystem::path& path, int frameCount, int lumaOffsetOf,
                          int width = cifWidth, int height = cifHeight) {
    std::ofstream file(path, std::ios::binary);
    const size_t chromaSamples = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
    for (int frame = 1; frame <= frameCount; ++frame) {
        const std::string luma(static_cast<size_t>(width) * height,
                               static_cast<char>(FrameLuma(frame) + lumaOffsetOf));
        const std::string chroma1(chromaSamples, static_cast<char>(firstChroma));
        const std::string chroma2(chromaSamples, static_cast<char>(secondChroma));
        file << luma << chroma1 << chroma2;
    }
    ASSERT_TRUE(file.good()) << path;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Polls until `done` holds or the patience runs out; returns whether it held.
inline bool WaitUntil(const std::function<bool()>& done, milliseconds limit = patience) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

// The process named in the lock file of display `number`; 0 when there is none.
inline pid_t DisplayLockOwner(int number) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    pid_t owner = 0;
    lock >> owner;
    return lock ? owner : 0;
}

// Whether a live X server holds display `number`. A lock file left by a server that died
// does not count: the next server removes it.
inline bool DisplayNumberTaken(int number) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    if (!lock) {
        return false;
    }
    pid_t owner = 0;
    lock >> owner;
    return owner <= 0 || kill(owner, 0) == 0 || errno != ESRCH;
}

// A child process; killed when still running at the end.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    // Starts `arguments[0]` with the environment changes given, in `folder` when one is
    // given; its output goes to `output`, its standard output to `standardOutput` instead
    // when that is given.
    bool Start(const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::optional<std::string>>>& environment,
               const std::filesystem::path& output, const std::filesystem::path& folder = {},
               const std::filesystem::path& standardOutput = {}) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) {
            return false;
        }
        if (pid_ == 0) {
            for (const auto& [name, value] : environment) {
                if (value) {
                    setenv(name.c_str(), value->c_str(), 1);
                } else {
                    unsetenv(name.c_str());
                }
            }
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
                close(fd);
            }
            if (!standardOutput.empty()) {
                const int out = open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out >= 0) {
                    dup2(out, STDOUT_FILENO);
                    close(out);
                }
            }
            if (!folder.empty() && chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            // Its own process group, so that a kill takes anything it started with it; and it
            // goes when the test goes, however the test ends.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }

    bool Running() {
        Reap(false);
        return pid_ > 0;
    }

    pid_t Pid() const { return pid_; }

    // The exit code, or nullopt when it did not end in time (it is killed then) or died of a
    // signal.
    std::optional<int> WaitForExit(milliseconds limit = patience) {
        const bool ended = WaitUntil([this] { return !Running(); }, limit);
        if (!ended) {
            Kill();
            return std::nullopt;
        }
        if (WIFEXITED(status_)) {
            return WEXITSTATUS(status_);
        }
        return std::nullopt;
    }

    void Kill() {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            Reap(true);
        }
    }

    // Asks it to end first (an X server then removes its lock file and socket), and kills it
    // when it does not.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            WaitUntil([this] { return !Running(); }, milliseconds(3000));
            Kill();
        }
    }

  private:
    void Reap(bool block) {
        if (pid_ <= 0) {
            return;
        }
        int status = 0;
        const pid_t reaped = waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (reaped == pid_ || (reaped < 0 && errno == ECHILD)) {
            status_ = status;
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int status_ = 0;
};

// One root-window screenshot, of the whole screen whatever its size.
class Screenshot {
  public:
    explicit Screenshot(Display* display)
        : image_(XGetImage(display, DefaultRootWindow(display), 0, 0,
                           static_cast<unsigned>(DisplayWidth(display, DefaultScreen(display))),
                           static_cast<unsigned>(DisplayHeight(display, DefaultScreen(display))),
                           AllPlanes, ZPixmap)) {}
    ~Screenshot() {
        if (image_ != nullptr) {
            XDestroyImage(image_);
        }
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    Rgb At(int x, int y) const {
        if (image_ == nullptr) {
            return {-1, -1, -1};
        }
        const unsigned long pixel = XGetPixel(image_, x, y);
        return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                static_cast<int>(pixel & 0xff)};
    }

    // Whether any pixel of the rectangle is bright (the info line's white text).
    bool AnyBright(int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (At(x, y).Bright()) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    XImage* image_;
};

inline int ViewableSmallWindows(Display* display);

class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string folder = "/tmp/tovelix-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        StartServer();
        ASSERT_NE(display_, nullptr) << "no Xvfb could be started";
        // A window may go between listing it and asking for it (a box being answered);
        // Xlib's default would end the whole test program on that.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        WriteSequence(folder_ / "one.cif", frames, 0);
        WriteSequence(folder_ / "two.cif", frames, lumaOffset);
    }

    void TearDown() override {
        viewer_.Kill();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
        server_.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Xvfb on the first display number that is free; waits until it takes connections.
    void StartServer() {
        for (int number = 60; number < 160 && display_ == nullptr; ++number) {
            if (DisplayNumberTaken(number)) {
                continue;
            }
            displayName_ = ":" + std::to_string(number);
            const std::string screen =
                std::to_string(serverWidth_) + "x" + std::to_string(serverHeight_) + "x24";
            if (!server_.Start({"Xvfb", displayName_, "-screen", "0", screen, "-nolisten", "tcp"},
                               {}, folder_ / "xvfb.log")) {
                return;
            }
            // Only once the lock is our server's: a server that lost the number to another
            // test's ends soon, and a connection made meanwhile would be to the other one.
            WaitUntil(
                [this, number] {
                    if (!server_.Running()) {
                        return true;
                    }
                    if (DisplayLockOwner(number) != server_.Pid()) {
                        return false;
                    }
                    display_ = XOpenDisplay(displayName_.c_str());
                    return display_ != nullptr;
                },
                milliseconds(10000));
            if (display_ == nullptr) {
                // Lost a race for the number, or the server failed: try the next one.
                server_.Stop();
            }
        }
    }

    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // Starts the viewer with these arguments on the test's X server, or on `display` when one
    // is given, in `startFolder` (the test's folder when none is given), with the environment
    // changes `extra` after the fixture's own (no pictures folder unless a test names one).
    void StartViewer(const std::vector<std::string>& paths,
                     std::optional<std::string> display = std::nullopt,
                     const std::filesystem::path& startFolder = {}, const Environment& extra = {}) {
        std::vector<std::string> arguments{TOVELIX_BINARY};
        arguments.insert(arguments.end(), paths.begin(), paths.end());
        Environment environment{
            {"DISPLAY", display.value_or(displayName_)},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"XDG_CONFIG_HOME", folder_.string()},
            {"XDG_PICTURES_DIR", std::nullopt},
            // In the sanitizer build the libraries' one-time blocks
            // would otherwise turn every exit code into a leak report.
            {"LSAN_OPTIONS", "suppressions=" TOVELIX_SOURCE_DIR "/tests/lsan.supp"}};
        environment.insert(environment.end(), extra.begin(), extra.end());
        ASSERT_TRUE(viewer_.Start(arguments, environment, folder_ / "viewer.log",
                                  startFolder.empty() ? folder_ : startFolder,
                                  folder_ / "viewer.out"));
        // Keys go where the pointer is when no window manager hands out the focus.
        XTestFakeMotionEvent(display_, DefaultScreen(display_), serverWidth_ / 2, serverHeight_ / 2,
                             CurrentTime);
        XSync(display_, False);
    }

    std::string Path(const char* name) const { return (folder_ / name).string(); }
    // Standard error, then standard output.
    std::string ViewerOutput() const {
        return ReadAll(folder_ / "viewer.log") + ReadAll(folder_ / "viewer.out");
    }
    // The lines of standard error that the viewer wrote itself; the sanitizers and Qt may
    // add lines of their own.
    std::string ViewerErrors() const {
        std::istringstream errors(ReadAll(folder_ / "viewer.log"));
        std::string own;
        for (std::string line; std::getline(errors, line);) {
            if (line.rfind("tovelix: ", 0) == 0 || line.rfind("Try 'tovelix --help'", 0) == 0) {
                own += line + "\n";
            }
        }
        return own;
    }
    std::string ViewerStandardOutput() const { return ReadAll(folder_ / "viewer.out"); }

    // From the colour view the viewer starts in: F6 steps luma, chroma, luma difference.
    void SwitchToDifferenceView() {
        for (int press = 0; press < 3; ++press) {
            Press(XK_F6);
        }
    }

    void Press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        ASSERT_NE(code, 0) << "no key for keysym " << key;
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    // Presses `key` while `modifier` (XK_Shift_L, XK_Control_L) is held.
    void PressWith(KeySym modifier, KeySym key) {
        const KeyCode held = XKeysymToKeycode(display_, modifier);
        XTestFakeKeyEvent(display_, held, True, CurrentTime);
        Press(key);
        XTestFakeKeyEvent(display_, held, False, CurrentTime);
        XSync(display_, False);
    }

    // Presses `key` for the box or dialog on the screen until it goes: a press that comes
    // before the box has the keyboard is lost, which a loaded machine makes likely.
    ::testing::AssertionResult Answer(KeySym key) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            Press(key);
            if (WaitUntil([this] { return ViewableSmallWindows(display_) == 0; },
                          milliseconds(2000))) {
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "the box stayed\n" << ViewerOutput();
    }

    Rgb PixelAt(int x, int y) { return Screenshot(display_).At(x, y); }

    // Waits until the screen shows `expected` at (x, y); says what it saw otherwise.
    ::testing::AssertionResult Shows(int x, int y, Rgb expected) {
        Rgb seen{};
        if (WaitUntil([&] {
                seen = PixelAt(x, y);
                return seen == expected;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") expected " << Describe(expected) << ", saw "
               << Describe(seen) << "\nviewer output:\n"
               << ViewerOutput();
    }

    ::testing::AssertionResult InfoLineShown(bool shown) {
        if (WaitUntil([&] { return Screenshot(display_).AnyBright(0, 0, 400, 24) == shown; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the info line is " << (shown ? "missing" : "still there");
    }

    // The X server's screen; a test fixture may set another size before SetUp.
    int serverWidth_ = screenWidth;
    int serverHeight_ = screenHeight;
    std::filesystem::path folder_;
    std::string displayName_;
    Display* display_ = nullptr;
    Child server_;
    Child viewer_;
};

// Frame k of one sequence, in colour, at the centre of the 1x picture of one CIF sequence.
inline Rgb NormalColour(int frame, int offset = 0) {
    return Colour(FrameLuma(frame) + offset, firstChroma, secondChroma);
}

// The centres of the two halves of the 1x picture of two CIF sequences (48..752 x 156..444).
constexpr int leftX = 48 + cifWidth / 2;
constexpr int rightX = 48 + cifWidth + cifWidth / 2;
constexpr int middleY = screenHeight / 2;

// The viewable top-level windows, bottom first, in stacking order.
inline std::vector<std::pair<Window, XWindowAttributes>> ViewableWindows(Display* display) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<std::pair<Window, XWindowAttributes>> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found.emplace_back(children[i], attributes);
        }
    }
    XFree(children);
    return found;
}

// Top-level windows on the screen that are smaller than it: a message box or the chooser, not
// the player. Bottom first, in stacking order.
inline std::vector<XWindowAttributes> SmallWindows(Display* display) {
    std::vector<XWindowAttributes> found;
    for (const auto& [window, attributes] : ViewableWindows(display)) {
        if (attributes.width < DisplayWidth(display, DefaultScreen(display)) &&
            attributes.height < DisplayHeight(display, DefaultScreen(display))) {
            found.push_back(attributes);
        }
    }
    return found;
}

inline int ViewableSmallWindows(Display* display) {
    return static_cast<int>(SmallWindows(display).size());
}

// The arguments with options before them that have the colour view use the classic arithmetic
// whatever the files are named: 8-bit luma with neutral chroma is then shown as its own grey,
// which the tests of placement, zoom and navigation compare with the samples they wrote.
inline std::vector<std::string> ClassicColours(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--matrix", "classic"});
    return arguments;
}

// Frames of any size, layout and depth: luma from `luma(frame, x, y)`, flat chroma U and V.
struct FrameSpec {
    int width;
    int height;
    bool interleaved = false;  // nv12: U V pairs after the luma
    int bitDepth = 8;
    int u = 128;
    int v = 128;
};

template <typename Luma>
void WriteFrames(const std::filesystem::path& path, const FrameSpec& spec, int frameCount,
                 Luma luma) {
    std::ofstream file(path, std::ios::binary);
    std::vector<char> bytes;
    auto put = [&](int value) {
        bytes.push_back(static_cast<char>(value));
        if (spec.bitDepth > 8) {
            bytes.push_back(static_cast<char>(value >> 8));
        }
    };
    const int chromaSamples = ((spec.width + 1) / 2) * ((spec.height + 1) / 2);
    for (int frame = 1; frame <= frameCount; ++frame) {
        bytes.clear();
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                put(luma(frame, x, y));
            }
        }
        for (int i = 0; i < chromaSamples; ++i) {
            put(spec.u);
            if (spec.interleaved) {
                put(spec.v);
            }
        }
        for (int i = 0; !spec.interleaved && i < chromaSamples; ++i) {
            put(spec.v);
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(file.good()) << path;
}

// The viewer on a full-HD screen of its own.
class LargeScreenTest : public ViewerTest {
  protected:
    LargeScreenTest() {
        serverWidth_ = 1920;
        serverHeight_ = 1080;
    }
};

}  // namespace e2e
