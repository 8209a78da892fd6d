// The message chain of a control: WndProc, then Dispatch, then DefaultHandler, and what a
// component replaces by handling a message itself.
#include <gtest/gtest.h>

#include "tests/controls/ControlsFixture.h"

namespace {

// Tests here send messages to small control classes that override one or more links of the chain,
// each recording what reaches it and then calling the inherited method or stopping there. What
// gets recorded therefore shows where a message ended. Messages arrive directly, through the
// queue, or as mouse input from TestInput.
class MessagesTest : public ControlsTest {};

// Records the three steps of the chain for messages at WM_USER and above.
class TChain : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Steps;
    bool HandleInDispatch = false;
    void WndProc(TMessage& msg) override {
        // Lower numbers belong to the system, so creating, showing and painting the window adds no
        // steps.
        if (msg.Msg >= WM_USER)
            Steps.push_back("WndProc");
        // The inherited call carries the message on to Dispatch. The step is noted before it, so
        // Steps lists the links in the order they were entered.
        TCustomControl::WndProc(msg);
    }
    void Dispatch(TMessage& msg) override {
        if (msg.Msg >= WM_USER)
            Steps.push_back("Dispatch");
        // Answers this one message and returns without the inherited call, which is what keeps
        // DefaultHandler from running.
        if (HandleInDispatch && msg.Msg == WM_USER + 2) {
            msg.Result = 42;
            return;
        }
        TCustomControl::Dispatch(msg);
    }
    void DefaultHandler(TMessage& msg) override {
        if (msg.Msg >= WM_USER)
            Steps.push_back("DefaultHandler");
        TCustomControl::DefaultHandler(msg);
    }
};

TEST_F(MessagesTest, MessagesRunWndProcThenDispatchThenDefaultHandler) {
    TChain c(nullptr);
    c.SetBounds(0, 0, 30, 30);
    c.SetParent(Form);
    ShowForm();
    SendMessage(c.Handle(), WM_USER + 1, 0, 0);
    EXPECT_EQ(c.Steps, (std::vector<std::string>{"WndProc", "Dispatch", "DefaultHandler"}));
    c.Steps.clear();
    c.HandleInDispatch = true;
    // Perform returns the Result set in Dispatch.
    EXPECT_EQ(c.Perform(WM_USER + 2, 0, 0), 42);
    EXPECT_EQ(c.Steps, (std::vector<std::string>{"WndProc", "Dispatch"})) << "a handled message ends there";
    c.Steps.clear();
    PostMessage(c.Handle(), WM_USER + 3, 0, 0);
    // A posted message only waits in the queue; no link runs until the pending messages are
    // dispatched.
    EXPECT_TRUE(c.Steps.empty());
    DispatchPendingMessages();
    // HandleInDispatch is still set but applies only to WM_USER + 2, so this message passes
    // through the whole chain.
    EXPECT_EQ(c.Steps.size(), 3u);
}

// Handles the left button in Dispatch without the inherited handling, as a component that
// replaces the platform's mouse handling does.
class TOwnMouse : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Presses = 0;
    void Dispatch(TMessage& msg) override {
        // Both press and release stop here, so the inherited handling sees neither half of a left
        // click.
        if (msg.Msg == WM_LBUTTONDOWN || msg.Msg == WM_LBUTTONUP) {
            if (msg.Msg == WM_LBUTTONDOWN)
                ++Presses;
            return;
        }
        TCustomControl::Dispatch(msg);
    }
};

TEST_F(MessagesTest, AHandlerThatDoesNotPassOnReplacesCaptureClickAndMouseEvents) {
    TOwnMouse own(nullptr);
    own.SetBounds(0, 0, 50, 50);
    own.SetParent(Form);
    int events = 0;
    own.OnClick = [&](TObject*) { ++events; };
    // This counts releases of either button, so the check for zero events has to come before the
    // right button is used.
    own.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++events; };
    int rightDowns = 0;
    own.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == TMouseButton::mbRight)
            ++rightDowns;
        else
            ++events;
    };
    ShowForm();
    TestInput::Press(&own, 5, 5);
    // Taking the capture is part of the inherited press handling, which was not reached.
    EXPECT_EQ(GetCapture(), nullptr);
    TestInput::Release(&own, 5, 5);
    EXPECT_EQ(own.Presses, 1);
    EXPECT_EQ(events, 0);
    TestInput::Click(&own, 5, 5);      // the right button still has the platform's handling
    TestInput::Press(&own, 5, 5, 1);
    TestInput::Release(&own, 5, 5, 1);
    EXPECT_EQ(rightDowns, 1);
}

TEST_F(MessagesTest, MouseMessagesOverAGraphicChildGoToItInItsOwnCoordinates) {
    class TSpot : public TGraphicControl {
    public:
        using TGraphicControl::TGraphicControl;
        std::vector<std::string> Seen;
        // The child has no window of its own; its parent passes mouse messages on to this method,
        // with the position already converted.
        void WndProc(TMessage& msg) override {
            if (msg.Msg == WM_LBUTTONDOWN)
                Seen.push_back("down " + std::to_string(GET_X_LPARAM(msg.LParam)) + "," +
                               std::to_string(GET_Y_LPARAM(msg.LParam)));
            if (msg.Msg == CM_MOUSEENTER)
                Seen.push_back("enter");
            if (msg.Msg == CM_MOUSELEAVE)
                Seen.push_back("leave");
            TGraphicControl::WndProc(msg);
        }
    };
    TSpot spot(nullptr);
    // Covers x 50 to 79 and y 60 to 79 on the form.
    spot.SetBounds(50, 60, 30, 20);
    spot.SetParent(Form);
    spot.SetCursor(crHandPoint);
    int clicks = 0;
    spot.OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    // Starts on empty form space, so the next move is a real entry into the child.
    TestInput::MoveTo(Form, 10, 10);
    TestInput::MoveTo(Form, 55, 65);
    EXPECT_EQ(Backend.ShownCursor(), crHandPoint);
    TestInput::Press(Form, 55, 65);
    TestInput::MoveTo(Form, 150, 150);   // held through its parent's capture
    TestInput::Release(Form, 150, 150);
    EXPECT_EQ(clicks, 0);
    TestInput::Click(Form, 75, 75);
    EXPECT_EQ(clicks, 1);
    TestInput::MoveTo(Form, 200, 200);
    // Form point 55,65 less the child's origin 50,60 gives 5,5, and 75,75 gives 25,15. The drag to
    // 150,150 logs no "leave" while the button is held, and the click at 75,75 brings the pointer
    // back without a second "enter".
    EXPECT_EQ(spot.Seen, (std::vector<std::string>{"enter", "down 5,5", "down 25,15", "leave"}));
}

}  // namespace
