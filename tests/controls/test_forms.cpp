// Forms and the application: reading a form's description, parent colour and font, alignment,
// pop-up forms and activation, the message loop with its exception reports, the clipboard and
// the shift state of key data.
#include <gtest/gtest.h>

#include "platform/classes/FormStream.h"
#include "platform/controls/Clipboard.h"
#include "platform/controls/ControlClasses.h"
#include "tests/controls/ControlsFixture.h"

namespace {

// The tests run real forms on a headless window system: they change properties, post messages or
// simulate input, let the queue be dispatched, then check state, events and pixels. Painting
// happens during dispatch, so pixels are read only after that. Two classes of their own, a form
// and a box, serve the tests that build a form from text; the box has to be registered before the
// text is read. Probes on the stack are destroyed when a test body ends, before the fixture
// deletes the form they sit on.
class FormsTest : public ControlsTest {};

// ---- a form read from its description ------------------------------------------------------------

class TControlsTestBox : public TCustomControl {
    KIV_DECLARE_CLASS(TControlsTestBox)
public:
    using TCustomControl::TCustomControl;
};
KIV_IMPLEMENT_CLASS(TControlsTestBox, TCustomControl)

class TControlsTestForm : public TForm {
    KIV_DECLARE_CLASS(TControlsTestForm)
public:
    // Both handlers have to be published before the description is read, because the text refers
    // to them by name in OnCreate and OnClick. Reading comes last and also raises OnCreate, so the
    // form is complete when the constructor returns.
    TControlsTestForm(TComponent* owner, std::string_view description) : TForm(owner) {
        // The unary plus turns the lambda into a plain function pointer. Given a form, that
        // function returns a handler bound to this one instance, so two forms of the class each
        // get their own events.
        PublishMethod("FormCreate", +[](TControlsTestForm* f) -> TNotifyEvent { return [f](TObject* s) { f->FormCreate(s); }; });
        PublishMethod("SecondClick", +[](TControlsTestForm* f) -> TNotifyEvent { return [f](TObject*) { ++f->SecondClicks; }; });
        InitInheritedComponent(description);
    }
    int Creates = 0;
    // Starts at -1 so that an OnCreate that never ran can be told from one that ran before there
    // were children, which would give 0.
    int ChildrenAtCreate = -1;
    int SecondClicks = 0;
    void FormCreate(TObject* sender) {
        EXPECT_EQ(sender, this);
        ++Creates;
        ChildrenAtCreate = ControlCount();
    }
};
KIV_IMPLEMENT_CLASS(TControlsTestForm, TForm)

const char* const TestFormText = R"(object ControlsTestForm: TControlsTestForm
  Left = 192
  Top = 107
  Width = 700
  Height = 480
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  ClientHeight = 453
  ClientWidth = 688
  object First: TControlsTestBox
    Left = 8
    Top = 16
    Width = 120
    Height = 40
    TabOrder = 1
    TabStop = True
  end
  object Second: TControlsTestBox
    Left = 8
    Top = 70
    Width = 120
    Height = 40
    Cursor = crIBeam
    BevelKind = bkTile
    Color = clWindow
    Font.Style = [fsBold]
    TabOrder = 0
    TabStop = True
    OnClick = SecondClick
  end
end
)";

// The description names the box class only as text, so reading it needs the class to be
// registered. The form class is not listed because the tests construct it directly. More than one
// test calls this, so registering again in the same process has to be accepted.
void RegisterTestClasses() {
    RegisterControlClasses();
    RegisterClasses({&TControlsTestBox::StaticClass()});
}

TEST_F(FormsTest, AFormReadFromItsDescriptionGetsItsOnCreateAfterTheReading) {
    RegisterTestClasses();
    TControlsTestForm form(nullptr, TestFormText);
    EXPECT_EQ(form.Creates, 1);
    EXPECT_EQ(form.ChildrenAtCreate, 2) << "OnCreate runs once the children are there";
    EXPECT_EQ(form.Left(), 192);
    EXPECT_EQ(form.Top(), 107);
    // The text gives Width = 700 and further down ClientWidth = 688. Both set the same extent on a
    // form without a frame, so the later line wins; the height goes from 480 to 453 in the same
    // way.
    EXPECT_EQ(form.ClientWidth(), 688);
    EXPECT_EQ(form.ClientHeight(), 453);
    EXPECT_EQ(form.Width(), 688) << "a form has no desktop frame";
    EXPECT_EQ(form.Caption(), "Form1");
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form.Font()->Height(), -11);
    EXPECT_FALSE(form.Visible());

    auto* first = dynamic_cast<TControlsTestBox*>(form.FindComponent("First"));
    auto* second = dynamic_cast<TControlsTestBox*>(form.FindComponent("Second"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Parent(), &form);
    EXPECT_EQ(second->BoundsRect(), Bounds(8, 70, 120, 40));
    EXPECT_EQ(second->Cursor(), crIBeam);
    EXPECT_EQ(second->BevelKind(), TBevelKind::bkTile);
    EXPECT_EQ(second->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(second->Font()->Name(), "MS Sans Serif") << "the rest of the font came from the form";
    // Setting just Font.Style in the text was enough to end the link to the form's font, although
    // the name still matches.
    EXPECT_FALSE(second->ParentFont());
    EXPECT_TRUE(first->ParentFont());
    // First is read before Second but asks for place 1, while Second asks for 0, so the list must
    // follow the TabOrder values and not the order of the text.
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{second, first}));

    form.Show();
    DispatchPendingMessages();
    EXPECT_TRUE(second->Focused()) << "the first tab stop";
    TestInput::Click(second, 5, 5);
    EXPECT_EQ(form.SecondClicks, 1);

    // Written back and read again, the description gives the same form.
    const std::string written = WriteComponentRes(&form);
    // The line break and exactly two spaces limit the search to the form's own properties; the
    // boxes' Width lines are indented further and are expected to be there.
    EXPECT_EQ(written.find("\n  Width ="), std::string::npos) << written;
    EXPECT_NE(written.find("ClientWidth = 688"), std::string::npos) << written;
    EXPECT_NE(written.find("OnClick = SecondClick"), std::string::npos) << written;
    TControlsTestForm again(nullptr, written);
    EXPECT_EQ(again.Creates, 1);
    // Writing the second form must give the same text to the letter, which shows that nothing is
    // lost or added on a round trip.
    EXPECT_EQ(WriteComponentRes(&again), written);
}

TEST_F(FormsTest, ADescriptionWithAnUnknownValueNamesTheLine) {
    RegisterTestClasses();
    const std::string bad = "object ControlsTestForm: TControlsTestForm\n  Color = clNoSuchColour\nend\n";
    try {
        TControlsTestForm form(nullptr, bad);
        FAIL() << "read a bad description";
    } catch (const EFormError& e) {
        // The unknown colour stands on the second line of the text, and lines are counted from 1.
        EXPECT_EQ(e.Line(), 2);
    }
}

// ---- colours, fonts, alignment -----------------------------------------------------------------

TEST_F(FormsTest, ParentColorAndParentFontFollowTheParent) {
    // Created without a parent, so the values checked next are the control's own defaults.
    TProbe child(nullptr, nullptr, "c", Bounds(0, 0, 30, 30));
    EXPECT_EQ(child.Color(), clWindow);
    EXPECT_EQ(child.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(child.Font()->Height(), -11);
    EXPECT_EQ(child.Font()->Color(), clWindowText);
    EXPECT_TRUE(child.ParentFont());
    EXPECT_FALSE(child.ParentColor());

    Form->Font()->SetName("Courier New");
    child.SetParent(Form);
    // Taking a parent is enough to pick up its font, even though the name was changed before the
    // two were joined.
    EXPECT_EQ(child.Font()->Name(), "Courier New");
    Form->Font()->SetHeight(-13);
    EXPECT_EQ(child.Font()->Height(), -13);
    child.Font()->SetColor(clRed);     // its own font from now on
    EXPECT_FALSE(child.ParentFont());
    Form->Font()->SetHeight(-20);
    EXPECT_EQ(child.Font()->Height(), -13);
    // Following the parent again drops everything set on the control itself: the height jumps from
    // -13 to the form's -20 and the red gives way to the form's colour.
    child.SetParentFont(true);
    EXPECT_EQ(child.Font()->Height(), -20);
    EXPECT_EQ(child.Font()->Color(), Form->Font()->Color());

    ShowForm();
    child.SetParentColor(true);
    EXPECT_EQ(child.Color(), clBtnFace);
    // The count is taken before the colour change, so only a paint caused by that change can raise
    // it.
    const int painted = child.Paints;
    Form->SetColor(clYellow);
    EXPECT_EQ(child.Color(), clYellow);
    DispatchPendingMessages();
    EXPECT_GT(child.Paints, painted) << "a control whose parent changes colour repaints";
    EXPECT_EQ(PixelAt(&child, 3, 3), clYellow);
    child.SetColor(clRed);
    EXPECT_FALSE(child.ParentColor());
    Form->SetColor(clBlue);
    EXPECT_EQ(child.Color(), clRed);
}

TEST_F(FormsTest, AlignedChildrenShareTheClientAreaAndFollowItsSize) {
    TProbe top(nullptr, Form, "top", Bounds(5, 5, 10, 20));
    TProbe left(nullptr, Form, "left", Bounds(5, 5, 30, 10));
    TProbe rest(nullptr, Form, "rest", Bounds(0, 0, 1, 1));
    top.SetAlign(TAlign::alTop);
    left.SetAlign(TAlign::alLeft);
    rest.SetAlign(TAlign::alClient);
    // The top control keeps its height of 20 and takes the full width; the left one keeps its
    // width of 30 and takes the rows below, 20 to 300; the last gets what remains. Their original
    // positions no longer matter.
    EXPECT_EQ(top.BoundsRect(), Rect(0, 0, 400, 20));
    EXPECT_EQ(left.BoundsRect(), Rect(0, 20, 30, 300));
    EXPECT_EQ(rest.BoundsRect(), Rect(30, 20, 400, 300));
    ShowForm();
    Form->SetClientWidth(200);
    Form->SetClientHeight(100);
    EXPECT_EQ(Form->Width(), 200);
    EXPECT_EQ(rest.BoundsRect(), Rect(30, 20, 200, 100));
    int resized = 0;
    // Attached only now, so the earlier layout steps are not counted.
    rest.OnResize = [&](TObject*) { ++resized; };
    Form->SetWidth(250);
    EXPECT_EQ(resized, 1);
    // The left control still takes 30 of the form's 250 pixels, which leaves 220.
    EXPECT_EQ(rest.ClientWidth(), 220);
}

// ---- pop-up forms and activation ---------------------------------------------------------------

TEST_F(FormsTest, APopupFormIsATopmostPopupWindowThatReportsLosingActivation) {
    ShowForm();
    TForm popup(nullptr);
    popup.SetBorderStyle(TFormBorderStyle::bsNone);
    popup.SetFormStyle(TFormStyle::fsStayOnTop);
    // Declared after the pop-up form, so it is destroyed before its parent.
    TProbe list(nullptr, &popup, "list", Bounds(0, 0, 10, 10));
    list.SetAlign(TAlign::alClient);
    const TPoint at = Form->ClientToScreen(Point(150, 150));
    popup.SetBounds(at.X, at.Y, 121, 97);
    int deactivations = 0;
    // The handler hides the form while it is still losing activation, the way a drop-down list
    // closes itself. This must not raise a second deactivation or keep the main form from becoming
    // active.
    popup.OnDeactivate = [&](TObject*) {
        ++deactivations;
        popup.Hide();
    };
    popup.Show();
    DispatchPendingMessages();
    EXPECT_TRUE(popup.Active());
    EXPECT_FALSE(Form->Active());
    EXPECT_TRUE(GetWindowStyle(popup.Handle()) & WS_POPUP);
    EXPECT_FALSE(GetWindowStyle(popup.Handle()) & WS_CHILD);
    EXPECT_EQ(list.BoundsRect(), Rect(0, 0, 121, 97));
    // Pixel (60, 50) is near the middle of the pop-up, so it shows that the list was painted over
    // the whole form and not just in its original 10 x 10 corner.
    EXPECT_EQ(GetWindowSurface(popup.Handle())->PixelColor(60, 50), ColorToRGB(list.Color()));
    list.SetFocus();
    EXPECT_TRUE(list.Focused());

    TestInput::Click(Form, 10, 10);    // the user clicks back into the main form
    EXPECT_EQ(deactivations, 1);
    EXPECT_FALSE(popup.Visible());
    EXPECT_TRUE(Form->Active());
}

// ---- the application ---------------------------------------------------------------------------

TEST_F(FormsTest, AnExceptionInAClickHandlerIsReportedAndTheLoopGoesOn) {
    TProbe probe(nullptr, Form, "p", Bounds(0, 0, 50, 50));
    probe.OnClick = [](TObject*) { throw EInvalidOperation("click failed"); };
    ShowForm();
    int later = 0;
    // Attached after the form is shown, so only the WM_SIZE posted below can count.
    probe.OnResize = [&](TObject*) { ++later; };
    std::vector<std::string> reports;
    Application->OnException = [&](TObject* sender, const std::exception& e) {
        EXPECT_EQ(sender, Application);
        reports.push_back(e.what());
    };
    PostMessage(probe.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The click is completed by the release, so the exception leaves the handler in the middle of
    // this message. The WM_SIZE queued behind it shows whether the loop survived.
    PostMessage(probe.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessage(probe.Handle(), WM_SIZE, 0, 0);
    Application->ProcessMessages();
    // The handler refers to a local vector and the application object outlives this test, so it
    // has to be removed. Without a handler, the report further down goes to stderr instead.
    Application->OnException = nullptr;
    EXPECT_EQ(reports, std::vector<std::string>{"click failed"});
    EXPECT_EQ(later, 1) << "the message after the failing one was still dispatched";
    // The press captured the mouse; the capture has to be released even though the click handler
    // threw.
    EXPECT_EQ(GetCapture(), nullptr);

    testing::internal::CaptureStderr();
    Application->HandleException(EInvalidOperation("shown on stderr"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shown on stderr"), std::string::npos);
}

TEST_F(FormsTest, RunShowsTheMainFormAndEndsWhenItCloses) {
    auto app = std::make_unique<TApplication>(nullptr);
    app->Initialize();
    TForm* main = nullptr;
    app->CreateForm(main);
    TForm* other = nullptr;
    app->CreateForm(other);
    // The form created first becomes the main form; creating the second does not replace it.
    EXPECT_EQ(app->MainForm(), main);
    int destroyed = 0;
    main->OnDestroy = [&](TObject*) { ++destroyed; };
    int failures = 0;
    app->OnException = [&](TObject*, const std::exception&) { ++failures; };
    HWND window = main->Handle();
    main->OnResize = [](TObject*) { throw EInvalidOperation("resize failed"); };
    // Both messages are queued before Run starts, so the loop meets the failing resize first and
    // must carry on to the close message that ends it. Without the close, Run would not return.
    PostMessage(window, WM_SIZE, 0, 0);
    PostMessage(main->Handle(), WM_CLOSE, 0, 0);
    app->Run();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(main->Visible());
    EXPECT_FALSE(other->Visible()) << "only the main form is shown";
    // A resize during teardown would otherwise throw again.
    main->OnResize = nullptr;
    // Done by hand because the handlers refer to counters declared after the application object:
    // left to the end of the test, the forms would be freed when those counters no longer exist.
    app.reset();                       // frees its forms, raising OnDestroy first
    EXPECT_EQ(destroyed, 1);
}

TEST_F(FormsTest, ClipboardTextRoundTrip) {
    TClipboard* clip = Clipboard();
    EXPECT_EQ(clip, Clipboard());
    Backend.ClearClipboard();
    EXPECT_FALSE(clip->HasFormat(CF_TEXT));
    clip->SetAsText("alpha\r\nbeta \xE4");
    EXPECT_TRUE(clip->HasFormat(CF_TEXT));
    EXPECT_EQ(Backend.GetClipboardText(), "alpha\r\nbeta \xE4");
    EXPECT_EQ(clip->AsText(), "alpha\r\nbeta \xE4");
    // The array holds a zero byte in the middle. SetTextBuf takes plain zero-terminated text, so
    // only "one" arrives.
    const char buffer[] = "one\0two";
    clip->SetTextBuf(buffer);
    EXPECT_EQ(clip->AsText(), "one");
    // The text is changed behind the clipboard object's back; reading must ask the desktop again
    // and not return a remembered copy.
    Backend.SetClipboardText("from the desktop");
    EXPECT_EQ(clip->AsText(), "from the desktop");
    EXPECT_FALSE(clip->HasFormat(2));
}

TEST_F(FormsTest, ClipboardFailuresRaiseTheReasonAndChangeNothing) {
    TClipboard* clip = Clipboard();
    Backend.SetClipboardText("kept");
    Backend.FailClipboard("the desktop said no");
    try {
        clip->SetAsText("new");
        ADD_FAILURE() << "a copy the clipboard refused did not raise";
    } catch (const EClipboardException& e) {
        EXPECT_STREQ(e.what(), "the desktop said no");
    }
    // The refused copy must not have cleared the old text first.
    EXPECT_EQ(Backend.GetClipboardText(), "kept");
    EXPECT_TRUE(clip->HasFormat(CF_TEXT)) << "a text is offered, only reading it fails";
    EXPECT_THROW(clip->AsText(), EClipboardException);
    Backend.FailClipboard("");
    EXPECT_EQ(clip->AsText(), "kept");
}

TEST_F(FormsTest, APastedTextLosesItsNulBytesAndKeepsWhatFollowsThem) {
    // The length is given because the text starts with a zero byte, and without it the string
    // would be empty. The 12 bytes are four zeros, two words of three letters and CR LF, so 8
    // remain.
    Backend.SetClipboardText(std::string("\0one\0\0two\r\n\0", 12));
    EXPECT_EQ(Clipboard()->AsText(), "onetwo\r\n");
    Backend.SetClipboardText(std::string(3, '\0'));
    // The format is offered as soon as there is text, even when dropping the zero bytes leaves
    // nothing of it.
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "");
}

TEST_F(FormsTest, KeyDataToShiftStateTakesShiftAndCtrlFromTheKeysAndAltFromBit29) {
    struct Case {
        std::vector<int> Held;
        bool AltBit;
        TShiftState Expected;
    };
    const Case cases[] = {
        {{}, false, 0},
        {{VK_SHIFT}, false, ssShift},
        {{VK_CONTROL}, false, ssCtrl},
        {{}, true, ssAlt},
        {{VK_MENU}, false, 0},          // Alt comes from the key data only
        {{VK_SHIFT, VK_CONTROL}, true, ssShift | ssCtrl | ssAlt},
    };
    for (const Case& c : cases) {
        for (int vk : c.Held)
            TestInput::KeyDown(vk);
        // The lowest bit is a repeat count of 1, as in a real key message; bit 29 says that Alt
        // was down.
        const LPARAM data = 1 | (c.AltBit ? LPARAM{1} << 29 : 0);
        EXPECT_EQ(KeyDataToShiftState(data), c.Expected) << "case " << (&c - cases);
        // The keys are released so that the next case starts with none held.
        for (int vk : c.Held)
            TestInput::KeyUp(vk);
    }
}

}  // namespace

// ---- sizing by the desktop ---------------------------------------------------------------------

// A form lets the user size it unless its border style says otherwise; the size the desktop gives
// reaches the aligned controls, and the whole new client area is painted in the form's colour.
TEST_F(FormsTest, AFormSizedByTheDesktopAlignsItsControlsAndPaintsItsNewArea) {
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsSizeable);
    Form->SetColor(clRed);
    TProbe top(nullptr, Form, "top", Bounds(0, 0, 10, 20));
    TProbe rest(nullptr, Form, "rest", Bounds(0, 0, 1, 1));
    // Has no alignment, so it must keep its place while the others follow the form.
    TProbe fixed(nullptr, Form, "fixed", Bounds(10, 250, 30, 30));
    top.SetAlign(TAlign::alTop);
    rest.SetAlign(TAlign::alBottom);
    // The height is set after aligning to the bottom: the control has to stay on the lower edge
    // and grow upwards, which gives rows 440 to 480 in a form 480 high.
    rest.SetHeight(40);
    top.SetColor(clBlue);
    rest.SetColor(clLime);
    ShowForm();
    EXPECT_TRUE(GetWindowStyle(Form->Handle()) & WS_THICKFRAME);

    TestInput::ResizeForm(Form, 640, 480);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 640, 480));
    EXPECT_EQ(top.BoundsRect(), Rect(0, 0, 640, 20));
    EXPECT_EQ(rest.BoundsRect(), Rect(0, 440, 640, 480));
    EXPECT_EQ(fixed.BoundsRect(), Bounds(10, 250, 30, 30));
    // The form starts at 400 x 300, so the red points lie in the part that was added. Columns 639
    // and rows 439 and 479 are the last ones before an edge, where an area painted one pixel short
    // would show.
    struct TProbePoint { int X, Y; TColor Color; } points[] = {
        {639, 200, clRed}, {450, 350, clRed}, {639, 439, clRed},   // the form's new area
        {639, 10, clBlue}, {639, 479, clLime}, {20, 260, clWindow},
    };
    for (const TProbePoint& p : points)
        EXPECT_EQ(PixelAt(Form, p.X, p.Y), ColorToRGB(p.Color)) << p.X << ", " << p.Y;

    TestInput::ResizeForm(Form, 200, 100);
    EXPECT_EQ(rest.BoundsRect(), Rect(0, 60, 200, 100));
    // Shrinking to 100 rows leaves the bottom control at 60, so row 59 is the last one that shows
    // the form itself.
    EXPECT_EQ(PixelAt(Form, 199, 59), ColorToRGB(clRed));

    for (TFormBorderStyle style : {TFormBorderStyle::bsSingle, TFormBorderStyle::bsDialog, TFormBorderStyle::bsNone}) {
        Form->SetBorderStyle(style);
        // The handle is asked for after each change and not kept, so the check does not rely on
        // the window staying the same.
        EXPECT_FALSE(GetWindowStyle(Form->Handle()) & WS_THICKFRAME) << static_cast<int>(style);
    }
    Form->SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    EXPECT_TRUE(GetWindowStyle(Form->Handle()) & WS_THICKFRAME);
}
