// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/window_seam.h"
#include "platform/user/gui_application_internal.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"

namespace {

// Tests a Win32-style window, message, timer and cursor interface that runs on Qt widgets. The
// fixture gives each test one popup window; the tests feed Qt events to its widget or call the
// Win32 functions, then look at the result from two sides. Drain takes messages off the queue
// without running the window procedure, while this vector records what the procedure was called
// with, through a dispatch or a direct delivery such as the one DestroyWindow makes. The vector,
// the cursor and the test seam outlive a single test, so SetUp and TearDown put them back to a
// known state.
std::vector<MSG> received;

// Records first and then falls through to DefWindowProcA, so default behaviour such as WM_CLOSE
// destroying the window still happens under test. The time and point of the recorded MSG are zeros
// and say nothing about the real message.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    if (message == WM_DESTROY) {
        // WM_DESTROY comes with a wParam of 0, so the quit code is 0 + 3 = 3. A value other than
        // zero shows that the code really travelled into WM_QUIT.
        PostQuitMessage(static_cast<int>(wParam) + 3);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(platform::GuiApplication(), nullptr);
        // Registered once for the whole process, on the first SetUp. A second registration of the
        // same name returns 0, so registering per test would fail the assertion below from the
        // second test on.
        static const ATOM registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = RecordingProc;
            windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
            windowClass.lpszClassName = "WindowTest";
            return RegisterClassA(&windowClass);
        }();
        ASSERT_NE(registered, 0);
        // The class name is in lower case on purpose: every test thereby also relies on the lookup
        // ignoring case.
        window = CreateWindowExA(0, "windowtest", "test", WS_POPUP, 10, 20, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Whatever creating the window queued or delivered is thrown away, so the message counts
        // in the tests cover only what the test itself caused.
        Drain();
        received.clear();
    }

    void TearDown() override {
        // Qt takes the modifiers of the last key event for the keyboard's state, and the Shift
        // release that ends a shifted click still carries Shift, as a real one does. Unless it
        // is let go of, input queued in later tests would read as shifted.
        if (Widget() != nullptr) {
            // Skipped when the test has already destroyed the window, since there is no widget
            // left to send to.
            QTest::keyRelease(Widget(), Qt::Key_Shift);
        }
        DestroyWindow(window);
        // Takes what is still queued, including what the destruction added, so that it does not
        // turn up in the next test.
        Drain();
        // A held tick count or a refusal of SetTimer that was not used up would otherwise carry
        // over into later tests.
        platform::testing::ResetWindowSeam();
        // The cursor belongs to the process, not to the window. The cursor test expects the arrow
        // as the previous cursor and itself ends with a hidden one.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }

    // Everything queued so far, in the order GetMessageA would hand it out.
    static std::vector<MSG> Drain() {
        std::vector<MSG> taken;
        MSG message;
        // Messages are taken but not dispatched, so RecordingProc does not see them. A test that
        // wants the procedure to run passes them to DispatchMessageA itself.
        while (platform::testing::PeekMessage(&message)) {
            taken.push_back(message);
        }
        return taken;
    }

    // Null once the window is destroyed, which the tests also use as proof of the destruction.
    QWidget* Widget() const { return platform::WidgetOfWindow(window); }

    HWND window = nullptr;
};

TEST_F(WindowTest, RegisteringAClassTwiceFailsWhateverTheCase) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    // Differs from the fixture's class name in case only, so it counts as already registered.
    windowClass.lpszClassName = "WINDOWTEST";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, DestroyWindowDeliversWmDestroyBeforeReturningAndTheQuitCodeEndsTheLoop) {
    // Set only to show that destroying the window also removes its timers; the period is read back
    // as 0 below.
    SetTimer(window, 1, 10, nullptr);
    ASSERT_TRUE(DestroyWindow(window));
    // No loop has run yet, so the one recorded message was delivered from inside DestroyWindow.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_DESTROY);
    EXPECT_EQ(platform::WidgetOfWindow(window), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(platform::testing::TimerPeriod(window, 1), 0u);

    MSG message;
    // GetMessageA returns 0 for WM_QUIT alone, which is what ends a message loop; the 3 comes from
    // RecordingProc.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // The handle is dead, so TearDown must not be left holding it.
    window = nullptr;
}

TEST_F(WindowTest, PostedMessagesComeFirstThenInputThenOneTimerTick) {
    ASSERT_EQ(SetTimer(window, 1, 10, nullptr), 1u);
    QTest::qWait(60);  // several expiries, none taken
    // A click is a press and a release, but only the press becomes a message, hence three messages
    // in all and not four.
    QTest::keyClick(Widget(), Qt::Key_Space);
    // Posted last and yet expected first: the order is by kind of message, not by time of arrival.
    PostMessageA(window, WM_CLOSE + 0x400, 7, 0);

    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_CLOSE + 0x400);
    EXPECT_EQ(taken[1].message, WM_KEYDOWN);
    EXPECT_EQ(taken[2].message, WM_TIMER);
    EXPECT_EQ(taken[2].wParam, 1u);
    EXPECT_EQ(taken[2].hwnd, window);
}

TEST_F(WindowTest, ATimerHasAtMostOneTickPendingHoweverLongNobodyAsks) {
    // A period well above the time the draining takes on a loaded machine: a tick that falls
    // due during the draining would be a fresh one, not a backlog.
    ASSERT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
    // More than seven periods of 100 ms go by, and still a single tick is expected.
    QTest::qWait(750);
    std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_TIMER);

    // The next tick comes a period later, from the loop itself.
    MSG message;
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
    // Longer than the 100 ms period, so a timer that survived KillTimer would have ticked by now.
    QTest::qWait(150);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowTest, SettingATimerAgainReplacesItsPeriodAndTheSeamCanRefuseIt) {
    ASSERT_EQ(SetTimer(window, 1, 1000, nullptr), 1u);
    ASSERT_EQ(SetTimer(window, 1, 333, nullptr), 1u);
    EXPECT_EQ(platform::testing::TimerPeriod(window, 1), 333u);
    // Refuses just one call: the first SetTimer below fails and leaves no timer behind, the same
    // call repeated succeeds.
    platform::testing::FailSetTimer(1);
    EXPECT_EQ(SetTimer(window, 2, 100, nullptr), 0u);
    EXPECT_EQ(platform::testing::TimerPeriod(window, 2), 0u);
    EXPECT_EQ(SetTimer(window, 2, 100, nullptr), 2u);
    // The address of the vector serves as a handle that belongs to no window.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(&received), 1, 100, nullptr), 0u);
}

TEST_F(WindowTest, TheTickCountGoesOnAndTheSeamHoldsItUntilReset) {
    const uint64_t before = GetTickCount64();
    QTest::qWait(30);
    const uint64_t after = GetTickCount64();
    // Five milliseconds less than the wait, to leave room for the coarseness of the clocks.
    EXPECT_GE(after, before + 25);
    platform::testing::HoldTickCount(7);
    QTest::qWait(20);
    EXPECT_EQ(GetTickCount64(), 7u);
    platform::testing::ResetWindowSeam();
    EXPECT_GE(GetTickCount64(), after);
}

TEST_F(WindowTest, NoTickIsHandedOutWhileANestedLoopRuns) {
    ASSERT_EQ(SetTimer(window, 1, 10, nullptr), 1u);
    // A message box spins a loop of its own; the program's procedure must not run behind it.
    QEventLoop modal;
    // With a 10 ms period about eight ticks fall due in these 80 ms. None may reach the procedure,
    // and only one is left pending afterwards.
    QTimer::singleShot(80, &modal, &QEventLoop::quit);
    modal.exec();
    EXPECT_TRUE(received.empty());
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(DispatchMessageA(&taken[0]), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_TIMER);
}

TEST_F(WindowTest, ShowingTheWindowActivatesTheApplication) {
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    QTest::qWait(20);
    bool activated = false;
    for (const MSG& message : Drain()) {
        // A wParam of 1 means the application is being activated, 0 that it loses activation. The
        // whole queue is searched because showing a window may queue other messages too.
        activated = activated || (message.message == WM_ACTIVATEAPP && message.wParam == 1);
    }
    EXPECT_TRUE(activated);
    EXPECT_TRUE(Widget()->isVisible());
}

TEST_F(WindowTest, ThePointerOverTheWindowAsksForTheCursorAndANullCursorHidesIt) {
    ShowWindow(window, SW_SHOW);
    Drain();
    QTest::mouseMove(Widget(), QPoint(5, 5));
    // Two moves with nothing taken in between ask for the cursor only once.
    QTest::mouseMove(Widget(), QPoint(6, 7));
    std::vector<MSG> taken = Drain();
    ASSERT_EQ(std::count_if(taken.begin(), taken.end(),
                            [](const MSG& m) { return m.message == WM_SETCURSOR; }),
              1);
    // SetCursor returns the cursor it replaces, so each call also checks what the one before had
    // set: first the arrow, then null.
    EXPECT_EQ(SetCursor(nullptr), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(Widget()->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_CROSS)), nullptr);
    EXPECT_EQ(Widget()->cursor().shape(), Qt::CrossCursor);
    SetCursor(nullptr);
}

TEST_F(WindowTest, TheMouseArrivesAsButtonMoveAndWheelMessagesWithItsPoint) {
    ShowWindow(window, SW_SHOW);
    Drain();
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    // A move has no button of its own; the left button is given as held, and MK_LBUTTON must come
    // from that.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), QPointF(30, 40), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(), &move);
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    // An angle of -120 is one notch towards the user, the same size as WHEEL_DELTA.
    QWheelEvent wheel(QPointF(5, 6), QPointF(5, 6), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Widget(), &wheel);
    std::vector<MSG> mouse;
    for (const MSG& message : Drain()) {
        // Keeps the mouse messages proper and leaves out others the pointer causes, such as
        // WM_SETCURSOR, whose number lies below this range.
        if (message.message >= WM_MOUSEMOVE && message.message <= WM_MOUSEWHEEL) {
            mouse.push_back(message);
        }
    }
    ASSERT_EQ(mouse.size(), 4u);
    EXPECT_EQ(mouse[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 20);
    EXPECT_EQ(mouse[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(mouse[1].wParam & MK_LBUTTON, MK_LBUTTON) << "the button held";
    EXPECT_EQ(GET_X_LPARAM(mouse[1].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(mouse[1].lParam), 40);
    EXPECT_EQ(mouse[2].message, WM_LBUTTONUP);
    EXPECT_EQ(mouse[3].message, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(mouse[3].wParam), -WHEEL_DELTA) << "towards the user";
}

TEST_F(WindowTest, ShiftReadsAsDownWhileTheKeyTakenLastCameWithIt) {
    ShowWindow(window, SW_SHOW);
    Drain();
    QTest::keyClick(Widget(), Qt::Key_Right, Qt::ShiftModifier);
    // The message must be taken before GetKeyState is asked, because the state follows the key
    // message last taken, not the keyboard at this moment.
    ASSERT_EQ(Drain().size(), 1u);
    // The high bit of the 16-bit state means that the key is down.
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_RIGHT), 0) << "only Shift and Ctrl are followed";
    QTest::keyClick(Widget(), Qt::Key_Right);
    ASSERT_EQ(Drain().size(), 1u);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(WindowTest, CtrlReadsAsDownWhileTheKeyTakenLastCameWithIt) {
    ShowWindow(window, SW_SHOW);
    Drain();
    // The counterpart of the Shift test: each modifier must be reported without the other.
    QTest::keyClick(Widget(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(Drain().size(), 1u);
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    QTest::keyClick(Widget(), Qt::Key_PageDown);
    ASSERT_EQ(Drain().size(), 1u);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(WindowTest, AWindowSystemCloseBecomesWmCloseWhoseDefaultDestroysTheWindow) {
    ShowWindow(window, SW_SHOW);
    // Closing only queues WM_CLOSE. The window goes when the loop below dispatches it and
    // RecordingProc hands it to DefWindowProcA, which makes WM_DESTROY the last message recorded.
    Widget()->close();
    for (const MSG& message : Drain()) {
        DispatchMessageA(&message);
    }
    EXPECT_EQ(platform::WidgetOfWindow(window), nullptr);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().message, WM_DESTROY);
    window = nullptr;
}

TEST_F(WindowTest, AFullScreenSizeInDevicePixelsCoversTheScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(width, 800);  // the offscreen platform's default screen
    EXPECT_EQ(height, 800);
    HWND full = CreateWindowExA(WS_EX_TOPMOST, "WindowTest", "full", WS_POPUP, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(full, nullptr);
    ShowWindow(full, SW_SHOWNORMAL);
    const QWidget* widget = platform::WidgetOfWindow(full);
    EXPECT_EQ(widget->geometry(), QRect(0, 0, 800, 800));
    // Frameless follows from WS_POPUP, staying on top from WS_EX_TOPMOST.
    EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    // TearDown destroys only the fixture's own window, so this one has to go here.
    DestroyWindow(full);
}

struct KeyCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    WPARAM virtualKey;
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// Deriving from WindowTest gives every key a fresh window and an empty queue.
class KeyMappingTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMappingTest, AQtKeyPressArrivesAsWmKeyDownWithItsVirtualKey) {
    QTest::keyClick(Widget(), GetParam().key, GetParam().modifiers);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_KEYDOWN);
    EXPECT_EQ(taken[0].wParam, GetParam().virtualKey);
    EXPECT_EQ(taken[0].hwnd, window);
}

// A virtual key names a key, not a character: T with and without Shift gives 'T', and plus and
// equals share VK_OEM_PLUS. The keypad modifier tells twin keys apart, so 7 is '7' on the main
// block and VK_NUMPAD0 + 7 on the keypad.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMappingTest,
    ::testing::Values(KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
                      KeyCase{"F12", Qt::Key_F12, Qt::NoModifier, VK_F12},
                      KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, VK_F1},
                      KeyCase{"F6", Qt::Key_F6, Qt::NoModifier, VK_F6},
                      KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, VK_SPACE},
                      KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, VK_HOME},
                      KeyCase{"End", Qt::Key_End, Qt::NoModifier, VK_END},
                      KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, VK_LEFT},
                      KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, VK_RIGHT},
                      KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, VK_UP},
                      KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, VK_DOWN},
                      KeyCase{"T", Qt::Key_T, Qt::NoModifier, 'T'},
                      KeyCase{"ShiftT", Qt::Key_T, Qt::ShiftModifier, 'T'},
                      KeyCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
                      KeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
                      KeyCase{"MainPlus", Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS},
                      KeyCase{"MainEquals", Qt::Key_Equal, Qt::NoModifier, VK_OEM_PLUS},
                      KeyCase{"MainMinus", Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
                      KeyCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
                      KeyCase{"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, VK_NEXT},
                      KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, VK_BACK},
                      KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, VK_RETURN},
                      KeyCase{"Digit7", Qt::Key_7, Qt::NoModifier, '7'},
                      KeyCase{"KeypadDigit7", Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
                      KeyCase{"BracketLeft", Qt::Key_BracketLeft, Qt::NoModifier, VK_OEM_4},
                      KeyCase{"BracketRight", Qt::Key_BracketRight, Qt::NoModifier, VK_OEM_6},
                      KeyCase{"Less", Qt::Key_Less, Qt::ShiftModifier, VK_OEM_COMMA},
                      KeyCase{"Greater", Qt::Key_Greater, Qt::ShiftModifier, VK_OEM_PERIOD}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AutoRepeatedPressesArriveAsFurtherKeyDowns) {
    for (int i = 0; i < 3; ++i) {
        // The first press is a fresh one, the two after it are flagged as repeats. Bit 30 of
        // lParam, the key's previous state, must therefore be clear in the first message and set
        // in the last.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(Widget(), &press);
    }
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 3u);
    for (const MSG& message : taken) {
        EXPECT_EQ(message.message, WM_KEYDOWN);
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_RIGHT));
    }
    EXPECT_EQ(taken[0].lParam & (LPARAM{1} << 30), 0);
    EXPECT_NE(taken[2].lParam & (LPARAM{1} << 30), 0);
}

// Keys come to the window system's window first; a repeat there of a key this window never saw
// go down (held since before it existed) is no key for it.
TEST_F(WindowTest, RepeatsOfAKeyHeldSinceBeforeTheWindowAreDropped) {
    // Forces the native window into being; until then windowHandle() may return null.
    Widget()->winId();
    QWindow* handle = Widget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    // Sends to the QWindow rather than the widget, where the window system's keys arrive first,
    // and with a chosen timestamp, since the time between release and press matters below.
    const auto send = [handle](QEvent::Type type, bool repeat, quint64 time) {
        QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0, QString(), repeat);
        key.setTimestamp(time);
        QApplication::sendEvent(handle, &key);
    };
    send(QEvent::KeyRelease, true, 100);
    send(QEvent::KeyPress, true, 100);
    // The same repeat where the release and the press were not paired as one.
    send(QEvent::KeyRelease, false, 140);
    // Not flagged as a repeat, but it bears the same time as the release before it, 140, and so
    // must still be taken for one.
    send(QEvent::KeyPress, false, 140);
    EXPECT_TRUE(Drain().empty());

    // The key is let go at 180 and pressed at 200. The gap makes it a real press, after which the
    // repeat at 240 belongs to a key this window saw go down.
    send(QEvent::KeyRelease, false, 180);
    send(QEvent::KeyPress, false, 200);
    send(QEvent::KeyPress, true, 240);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 2u) << "a key pressed in the window and its repeat";
    EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_NE(taken[1].lParam & (LPARAM{1} << 30), 0);
}

// Uses no fixture, so no application is asked for beforehand. The statement runs in a child
// process, which keeps the changed environment away from the other tests. Exit code 7 needs both
// results, no window and a screen width of 0; otherwise the child exits with 1. The message about
// the display must also appear on its standard error.
TEST(WindowDeathTest, NoDisplayMeansNoWindowAndNoScreen) {
    EXPECT_EXIT(
        {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", ":4711", 1);
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = "Headless";
            RegisterClassA(&windowClass);
            const bool none = CreateWindowExA(0, "Headless", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                              nullptr, nullptr, nullptr) == nullptr;
            std::exit(none && GetSystemMetrics(SM_CXSCREEN) == 0 ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "cannot open a display");
}

}  // namespace
