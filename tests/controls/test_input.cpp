// Input through the component model as a person gives it: focus and Tab, clicks, double clicks,
// capture, keys with their events, cursors.
#include <gtest/gtest.h>

#include "tests/controls/ControlsFixture.h"

namespace {

using Log = std::vector<std::string>;

// Tests here place TProbe controls on the fixture's Form, show it, and then act on them through
// TestInput or by direct calls. Probes that are given &Events write into one shared log, so the
// order of entries across controls can be compared as well as their text. Tests clear the log
// after the setup steps whose entries they don't want. Probes without the log are watched through
// counters, focus queries or the cursor the backend shows.
class InputTest : public ControlsTest {
protected:
    // Probes hold a pointer to this log. They are locals of the test body, so they are gone before
    // the fixture that owns it.
    Log Events;
    // Keeps only the entries that start with one of the tags given.
    Log Only(std::initializer_list<std::string> words) const {
        Log out;
        // A word matches anywhere in an entry, not just at its start: "OnE" picks both "A OnExit"
        // and "B OnEnter". Entries keep their logged order.
        for (const std::string& e : Events)
            for (const std::string& w : words)
                if (e.find(w) != std::string::npos) {
                    out.push_back(e);
                    // Without the break an entry that contains two of the words would be listed
                    // twice.
                    break;
                }
        return out;
    }
};

TEST_F(InputTest, ClickingFromOneControlIntoAnotherMovesTheFocusWithTheEventsInOrder) {
    TProbe a(nullptr, Form, "A", Bounds(10, 10, 50, 50), &Events);
    TProbe b(nullptr, Form, "B", Bounds(100, 10, 50, 50), &Events);
    for (TProbe* p : {&a, &b}) {
        // The pointer is captured by value because the loop variable is gone by the time the event
        // fires.
        p->OnEnter = [p](TObject*) { p->Note("OnEnter"); };
        p->OnExit = [p](TObject*) { p->Note("OnExit"); };
    }
    ShowForm();
    TestInput::Click(&a, 5, 5);
    EXPECT_TRUE(a.Focused());
    EXPECT_EQ(Form->ActiveControl(), &a);
    // Drops what showing the form and the first click logged, so the log holds just the change
    // from a to b.
    Events.clear();
    TestInput::Click(&b, 5, 5);
    // The control losing the focus finishes first, message and event, before the new one hears of
    // it.
    EXPECT_EQ(Only({"FOCUS", "OnE"}), (Log{"A WM_KILLFOCUS", "A OnExit", "B WM_SETFOCUS", "B OnEnter"}));
    EXPECT_TRUE(b.Focused());
    EXPECT_FALSE(a.Focused());
    EXPECT_EQ(Form->ActiveControl(), &b);
}

TEST_F(InputTest, ShowingAFormFocusesItsFirstTabStop) {
    TProbe a(nullptr, Form, "A", Bounds(10, 10, 50, 50));
    TProbe b(nullptr, Form, "B", Bounds(100, 10, 50, 50));
    a.SetTabStop(true);
    b.SetTabStop(true);
    // Puts b before a although a was created first, so the focus landing on b proves that tab
    // order decides and not creation order.
    b.SetTabOrder(0);
    int activations = 0;
    // Wired before the form is shown, since the activation to be counted happens during showing.
    Form->OnActivate = [&](TObject*) { ++activations; };
    ShowForm();
    EXPECT_TRUE(Form->Active());
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(b.Focused());
}

TEST_F(InputTest, TabAndShiftTabFollowTheTabOrderAndAControlWantingTabKeepsIt) {
    // Creation order: c1, c2, a container with c3 and c4, a disabled and a hidden control, w.
    TProbe c1(nullptr, Form, "c1", Bounds(0, 0, 20, 20), &Events);
    TProbe c2(nullptr, Form, "c2", Bounds(30, 0, 20, 20), &Events);
    TProbe box(nullptr, Form, "box", Bounds(0, 40, 200, 60), &Events);
    TProbe c3(nullptr, &box, "c3", Bounds(0, 0, 20, 20), &Events);
    TProbe c4(nullptr, &box, "c4", Bounds(30, 0, 20, 20), &Events);
    TProbe off(nullptr, Form, "off", Bounds(60, 0, 20, 20), &Events);
    TProbe hidden(nullptr, Form, "hidden", Bounds(90, 0, 20, 20), &Events);
    TProbe w(nullptr, Form, "w", Bounds(120, 0, 20, 20), &Events);
    // The container box is not in this list; the walk below passes through it, from c1 straight to
    // its child c4.
    for (TProbe* p : {&c1, &c2, &c3, &c4, &off, &hidden, &w})
        p->SetTabStop(true);
    // Moving c2 to 0 pushes c1 to 1, which the two TabOrder checks below confirm.
    c2.SetTabOrder(0);                 // c2 before c1
    c4.SetTabOrder(0);                 // c4 before c3 inside the container
    off.SetEnabled(false);
    hidden.SetVisible(false);
    // DLGC_WANTTAB makes Tab arrive at w as an ordinary key instead of moving the focus.
    w.DlgCode = DLGC_WANTTAB | DLGC_WANTARROWS;
    EXPECT_EQ(c1.TabOrder(), 1);
    EXPECT_EQ(c2.TabOrder(), 0);
    ShowForm();

    struct Step {
        unsigned Shift;
        TProbe* Expected;
    };
    // Starting from c2, the walk skips off and hidden, which lie between the container and w. The
    // first Tab that names w arrives from c3; the next Tab and the Shift+Tab are pressed while w
    // has the focus.
    const std::vector<Step> steps = {
        {0, &c1}, {0, &c4}, {0, &c3}, {0, &w}, {0, &w},     // w keeps Tab
        {ssShift, &w},                                       // and Shift+Tab
    };
    // The expected steps hold only from this starting point, so the test stops here if it is
    // wrong.
    ASSERT_TRUE(c2.Focused());
    for (size_t i = 0; i < steps.size(); ++i) {
        TestInput::PressKey(VK_TAB, steps[i].Shift);
        EXPECT_TRUE(steps[i].Expected->Focused()) << "step " << i;
    }
    EXPECT_EQ(Only({"char"}), (Log{"w char 9", "w char 9"})) << "only w saw Tab characters, for the Tabs it kept";

    // Tab can't leave w, so the focus is moved by code. Going back from c3 gives c4, the first in
    // box, and the next step leaves box for c1.
    c3.SetFocus();
    const std::vector<TProbe*> backwards = {&c4, &c1, &c2, &w}; // wraps from the first to the last
    for (size_t i = 0; i < backwards.size(); ++i) {
        TestInput::PressKey(VK_TAB, ssShift);
        EXPECT_TRUE(backwards[i]->Focused()) << "back step " << i;
    }
    Events.clear();
    c2.SetFocus();
    TestInput::PressKey(VK_TAB);
    EXPECT_TRUE(c1.Focused());
    EXPECT_EQ(Only({"keydown 9", "char"}), Log{}) << "the Tab taken by the form reaches no control";
}

TEST_F(InputTest, DoubleClicksGiveTheClassicSequencesWithAndWithoutCsDoubleClicks) {
    TProbe with(nullptr, Form, "with", Bounds(0, 0, 50, 50), &Events);
    TProbe without(nullptr, Form, "without", Bounds(100, 0, 50, 50), &Events);
    // Without csDoubleClicks the second press counts as a plain press, so a double click becomes
    // two whole clicks.
    without.SetControlStyle(without.ControlStyle() & ~csDoubleClicks);
    int clicksWith = 0, dblWith = 0, clicksWithout = 0, dblWithout = 0;
    with.OnClick = [&](TObject*) { ++clicksWith; };
    with.OnDblClick = [&](TObject*) { ++dblWith; };
    without.OnClick = [&](TObject*) { ++clicksWithout; };
    without.OnDblClick = [&](TObject*) { ++dblWithout; };
    ShowForm();
    TestInput::DoubleClick(&with, 5, 5);
    TestInput::DoubleClick(&without, 5, 5);
    // Releases are logged with their x, here 5. The control with the style gets the double click
    // in place of a second down, while the other gets down and up twice.
    EXPECT_EQ(Only({"down", "up", "dblclk"}),
              (Log{"with down", "with up 5", "with dblclk", "with up 5", "without down", "without up 5",
                   "without down", "without up 5"}));
    // The release that ends a double click raises no second OnClick, hence 1 and 1 here against 2
    // and 0 for the other control.
    EXPECT_EQ(clicksWith, 1);
    EXPECT_EQ(dblWith, 1);
    EXPECT_EQ(clicksWithout, 2);
    EXPECT_EQ(dblWithout, 0);
}

TEST_F(InputTest, TheMouseStaysCapturedDuringADragThatLeavesTheControl) {
    TProbe probe(nullptr, Form, "p", Bounds(10, 10, 40, 40), &Events);
    probe.LogMoves = true;
    ShowForm();
    TestInput::Press(&probe, 5, 5);
    EXPECT_EQ(GetCapture(), probe.Handle());
    TestInput::MoveTo(&probe, 200, 5);   // over the form, far right of the control
    // Positions are relative to the control and may be negative. The probe starts at x 10, so -30
    // is x -20 on the form, past its left edge too.
    TestInput::MoveTo(&probe, -30, 5);   // left of it
    TestInput::Release(&probe, -30, 5);
    // The first entry comes from Press, which moves the pointer to 5 before the button goes down.
    // Release adds no move because the pointer is already at -30.
    EXPECT_EQ(Only({"move", "up"}), (Log{"p move 5", "p move 200", "p move -30", "p up -30"}));
    EXPECT_EQ(GetCapture(), nullptr);

    TProbe loose(nullptr, Form, "loose", Bounds(100, 100, 40, 40), &Events);
    loose.SetControlStyle(loose.ControlStyle() & ~csCaptureMouse);
    // The probe was added to a form already shown, so its pending messages run first and the clear
    // below removes what they logged.
    DispatchPendingMessages();
    Events.clear();
    // The release is at x 300 on the form, while the control covers only 100 to 139.
    TestInput::Drag(&loose, 5, 5, 200, 5, 1);
    EXPECT_EQ(Only({"loose up"}), Log{}) << "without csCaptureMouse the release outside goes elsewhere";
}

TEST_F(InputTest, OnClickNeedsAPressAndAReleaseInside) {
    struct Case {
        TPoint Press, Release;
        int Clicks;
    };
    // The probe is 40 by 40, so 30,30 is inside, 60 is beyond the right edge and -1 is the first
    // pixel beyond the left one.
    const Case cases[] = {
        {{5, 5}, {30, 30}, 1},          // both inside
        {{5, 5}, {60, 5}, 0},           // released outside
        {{5, 5}, {-1, 5}, 0},           // released just left of it
    };
    TProbe probe(nullptr, Form, "p", Bounds(10, 10, 40, 40));
    int clicks = 0;
    probe.OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    for (const Case& c : cases) {
        clicks = 0;
        TestInput::Press(&probe, c.Press.X, c.Press.Y);
        TestInput::MoveTo(&probe, c.Release.X, c.Release.Y);
        TestInput::Release(&probe, c.Release.X, c.Release.Y);
        Backend.Advance(1000);         // no double click with the next case
        EXPECT_EQ(clicks, c.Clicks) << "release at " << c.Release.X << "," << c.Release.Y;
    }
    // A press outside that ends inside is no click either.
    clicks = 0;
    // The point 200,200 on the form is clear of the probe, which ends at 49, so the probe sees the
    // release without a press of its own.
    TestInput::Press(Form, 200, 200);
    TestInput::MoveTo(&probe, 5, 5);
    TestInput::Release(&probe, 5, 5);
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, MouseEventsCarryButtonPositionAndShiftState) {
    TProbe probe(nullptr, Form, "p", Bounds(10, 10, 60, 60));
    std::vector<std::string> seen;
    auto describe = [](TShiftState s) {
        std::string d;
        // Only the first entry names std::pair: the list's element type is deduced from it and the
        // later braces convert to that type. Letters are added in this fixed order, so Shift with
        // the left button always reads "SL".
        for (auto [flag, name] : {std::pair{ssShift, "S"}, {ssAlt, "A"}, {ssCtrl, "C"}, {ssLeft, "L"},
                                  {ssRight, "R"}, {ssDouble, "D"}})
            if (s & flag)
                d += name;
        return d;
    };
    probe.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        seen.push_back("down" + std::to_string(static_cast<int>(b)) + " " + describe(s) + " " + std::to_string(x) +
                       "," + std::to_string(y));
    };
    probe.OnMouseUp = [&](TObject*, TMouseButton b, TShiftState s, int, int) {
        seen.push_back("up" + std::to_string(static_cast<int>(b)) + " " + describe(s));
    };
    probe.OnMouseMove = [&](TObject*, TShiftState s, int x, int) { seen.push_back("move " + describe(s) + std::to_string(x)); };
    ShowForm();
    TestInput::KeyDown(VK_SHIFT);
    TestInput::Press(&probe, 7, 8);
    // Shift goes up between press and move, so the move must show L alone: the state is taken anew
    // for each event.
    TestInput::KeyUp(VK_SHIFT);
    TestInput::MoveTo(&probe, 9, 8);
    TestInput::Release(&probe, 9, 8);
    // The final 1 selects the right button, seen below as "down1" and R.
    TestInput::Press(&probe, 9, 8, 1);
    TestInput::Release(&probe, 9, 8, 1);
    // A press already includes its own button in the state, and a release no longer does, so "up0
    // " ends in an empty state. Moves appear only where the position changed: 7 and then 9.
    const Log expected = {"move S7", "down0 SL 7,8", "move L9", "up0 ", "down1 R 9,8", "up1 "};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, KeyEventsGetTheKeyByReferenceAndZeroSwallowsIt) {
    class TKeys : public TProbe {
    public:
        using TProbe::TProbe;
        std::vector<std::string> Reached;
        // Runs at the end of the message chain, after the key events, so Reached shows the keys as
        // the handlers left them.
        void DefaultHandler(TMessage& msg) override {
            if (msg.Msg == WM_KEYDOWN)
                Reached.push_back("down " + std::to_string(msg.WParam));
            if (msg.Msg == WM_CHAR)
                Reached.push_back("char " + std::string(1, static_cast<char>(msg.WParam)));
            TProbe::DefaultHandler(msg);
        }
    };
    TKeys probe(nullptr, Form, "p", Bounds(0, 0, 50, 50));
    probe.SetTabStop(true);
    TShiftState shiftSeen = 0;
    probe.OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
        shiftSeen = shift;
        if (key == VK_F5)
            key = 0;                   // swallowed
        else if (key == 'X')
            key = 'Y';
    };
    probe.OnKeyPress = [](TObject*, char& c) {
        if (c == 'q')
            c = 0;
        else if (c == 'x')
            c = 'z';
    };
    int ups = 0;
    probe.OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++ups; };
    ShowForm();
    TestInput::PressKey(VK_F5);
    TestInput::Type("qx");
    // F5 was zeroed and never arrives. 'q' passes as key 81, but its character is zeroed. For 'x'
    // the key becomes 'Y', yet OnKeyPress still gets 'x' and turns it into 'z': changing the key
    // does not change the character.
    EXPECT_EQ(probe.Reached, (Log{"down 81", "down " + std::to_string('Y'), "char z"}));
    // One release each for F5, Q and X: swallowing a key press does not swallow its release.
    EXPECT_EQ(ups, 3);
    TestInput::PressKey('A', ssCtrl);
    EXPECT_EQ(shiftSeen, TShiftState{ssCtrl});
}

TEST_F(InputTest, TheCursorFollowsThePointerAndChangesAtOnce) {
    TProbe beam(nullptr, Form, "beam", Bounds(0, 0, 50, 50));
    beam.SetCursor(crIBeam);
    TProbe plain(nullptr, Form, "plain", Bounds(100, 0, 50, 50));
    ShowForm();
    TestInput::MoveTo(&beam, 10, 10);
    EXPECT_EQ(Backend.ShownCursor(), crIBeam);
    TestInput::MoveTo(&plain, 10, 10);
    EXPECT_EQ(Backend.ShownCursor(), crArrow) << "crDefault shows the arrow";
    TestInput::MoveTo(&beam, 10, 10);
    // No mouse move follows, so the new cursor can only come from SetCursor itself.
    beam.SetCursor(crHSplit);          // while the pointer is over it
    EXPECT_EQ(Backend.ShownCursor(), crHSplit);
    plain.SetCursor(crIBeam);          // not under the pointer: nothing changes yet
    EXPECT_EQ(Backend.ShownCursor(), crHSplit);
}

}  // namespace
