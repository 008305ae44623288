// SPDX-License-Identifier: Apache-2.0
#include "platform/user/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "platform/testing/message_box_seam.h"
#include "platform/user/gui_application_internal.h"
#include "platform/user/message_box_internal.h"

namespace {

using platform::testing::MessageBoxAnswerEscape;
using platform::testing::MessageBoxAnswerNoBox;

// Checks that MessageBoxA turns its flags into a Qt box and the user's choice back into an ID
// code. Tests take one of two routes: they queue an answer through the seam and read back the
// recorded calls, or they arm WhenBoxIsShown and let a real QMessageBox come up to be inspected
// and clicked. MessageBoxA blocks until it is answered, so the answer or the poll has to be set up
// before the call. The queue, the records and the owner resolver outlive a single test, which is
// why the fixture clears them.
class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(platform::GuiApplication(), nullptr);
        platform::testing::ResetMessageBoxSeam();
    }
    void TearDown() override {
        // A resolver left installed would hand later boxes a parent widget that lived on a
        // finished test's stack.
        platform::SetMessageBoxOwnerResolver(nullptr);
        platform::testing::ResetMessageBoxSeam();
    }
};

struct AnswerCase {
    const char* name;
    UINT flags;
    // What is queued: a button's ID, or one of the two special answers for Escape and for a box
    // that cannot be shown. The code MessageBoxA must return is kept apart in result, since Escape
    // on an MB_OK box gives IDOK but on MB_OKCANCEL gives IDCANCEL.
    int answer;
    int result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class MessageBoxAnswerTest : public MessageBoxTest,
                             public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswerTest, ReturnsTheCodeOfTheButtonPressed) {
    platform::testing::QueueMessageBoxAnswer(GetParam().answer);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", GetParam().flags), GetParam().result);
    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
    // A call whose box cannot come up is still recorded, but with shown false.
    EXPECT_EQ(platform::testing::ShownMessageBoxes()[0].shown,
              GetParam().answer != MessageBoxAnswerNoBox);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxAnswerTest,
    ::testing::Values(AnswerCase{"OkPressed", MB_OK | MB_ICONERROR, IDOK, IDOK},
                      AnswerCase{"OkEscaped", MB_OK | MB_ICONERROR, MessageBoxAnswerEscape, IDOK},
                      AnswerCase{"OkCancelCancelled", MB_OKCANCEL, IDCANCEL, IDCANCEL},
                      AnswerCase{"OkCancelEscaped", MB_OKCANCEL, MessageBoxAnswerEscape, IDCANCEL},
                      AnswerCase{"YesNoCancelYes", MB_YESNOCANCEL, IDYES, IDYES},
                      AnswerCase{"YesNoCancelNo", MB_YESNOCANCEL, IDNO, IDNO},
                      AnswerCase{"YesNoCancelCancelled", MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
                      AnswerCase{"YesNoCancelEscaped", MB_YESNOCANCEL, MessageBoxAnswerEscape,
                                 IDCANCEL},
                      AnswerCase{"YesNoNo", MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
                      AnswerCase{"CannotBeShown", MB_YESNOCANCEL, MessageBoxAnswerNoBox, 0}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// Waits for the box to come up, as a user would, and hands it to `inspect`.
void WhenBoxIsShown(std::function<void(QMessageBox*)> inspect) {
    // Allocated on the heap because it has to outlive this function; the timeout handler disposes
    // of it.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Stopped before inspect runs, so no later tick can call it a second time. deleteLater is
        // needed because the timer is still emitting its own signal here.
        poll->stop();
        poll->deleteLater();
        inspect(box);
    });
    // Ticks are delivered only by a running event loop, here the one the modal box runs inside
    // MessageBoxA.
    poll->start(5);
}

TEST_F(MessageBoxTest, ShowsCaptionTextIconAndButtonsOfTheFlags) {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Capturing locals by reference works because MessageBoxA returns only after the click at the
    // end of this lambda. The values are copied out, as the box is not there to ask afterwards.
    WhenBoxIsShown([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton = box->standardButton(box->defaultButton());
        box->button(QMessageBox::No)->click();
    });
    HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(
        MessageBoxA(owner, "Line 1\r\nLine 2", "Windows Tovelix", MB_ICONQUESTION | MB_YESNOCANCEL),
        IDNO);
    EXPECT_EQ(title, "Windows Tovelix");
    // The box gets plain line feeds, while the record further down keeps the CRLF text exactly as
    // the caller passed it.
    EXPECT_EQ(text, "Line 1\nLine 2");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(defaultButton, QMessageBox::Yes);

    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
    const platform::testing::ShownMessageBox& shown = platform::testing::ShownMessageBoxes()[0];
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.text, "Line 1\r\nLine 2");
    EXPECT_EQ(shown.caption, "Windows Tovelix");
    EXPECT_EQ(shown.flags, MB_ICONQUESTION | MB_YESNOCANCEL);
}

struct IconCase {
    UINT flags;
    QMessageBox::Icon icon;
};

TEST_F(MessageBoxTest, IconFollowsTheFlags) {
    for (const IconCase& c : {IconCase{MB_ICONERROR, QMessageBox::Critical},
                              IconCase{MB_ICONWARNING, QMessageBox::Warning},
                              IconCase{MB_ICONINFORMATION, QMessageBox::Information},
                              IconCase{MB_OK, QMessageBox::NoIcon}}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenBoxIsShown([&](QMessageBox* box) {
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(MessageBoxA(nullptr, "x", "y", c.flags), IDOK);
        EXPECT_EQ(icon, c.icon) << "flags " << c.flags;
    }
}

TEST_F(MessageBoxTest, OwnerResolverGivesTheParentWidget) {
    // The resolver lambda captures nothing, so it reaches the widget and reports the asked handle
    // through statics.
    static QWidget* ownerWidget = nullptr;
    QWidget widget;
    ownerWidget = &widget;
    static HWND asked = nullptr;
    platform::SetMessageBoxOwnerResolver([](HWND window) {
        asked = window;
        return ownerWidget;
    });
    QWidget* parent = nullptr;
    WhenBoxIsShown([&](QMessageBox* box) {
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    HWND owner = reinterpret_cast<HWND>(0x42);
    EXPECT_EQ(MessageBoxA(owner, "x", "y", MB_OK), IDOK);
    EXPECT_EQ(asked, owner);
    EXPECT_EQ(parent, &widget);
}

TEST_F(MessageBoxTest, AnswersAreUsedInOrder) {
    platform::testing::QueueMessageBoxAnswer(IDYES);
    platform::testing::QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "c", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "c", MB_YESNOCANCEL), IDCANCEL);
    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(platform::testing::ShownMessageBoxes()[1].text, "second");
}

}  // namespace

namespace {

TEST(MessageBoxDeathTest, NoDisplayGivesZeroWithoutABox) {
    // The block runs in a child process, so the changed environment does not touch the other
    // tests. It exits with 7 only if the result was 0 and one call was recorded as not shown,
    // otherwise with 1; the last argument must match what the child wrote to stderr.
    EXPECT_EXIT(
        {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", ":4711", 1);
            platform::testing::ResetMessageBoxSeam();
            const int result = MessageBoxA(nullptr, "text", "caption", MB_OK | MB_ICONERROR);
            const auto& boxes = platform::testing::ShownMessageBoxes();
            const bool recorded = boxes.size() == 1 && !boxes[0].shown;
            std::exit(result == 0 && recorded ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "cannot open a display");
}

}  // namespace
