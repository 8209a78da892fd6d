// Forms, the application object with its message loop, and the keyboard's dialog keys.
#include "platform/controls/Forms.h"

#include <algorithm>
#include <iostream>

#include "platform/classes/FormStream.h"
#include "platform/win/Backend.h"

namespace {

// Visible, enabled tab stops in tab order; nested containers bring theirs after themselves.
void CollectTabStops(const TWinControl* parent, std::vector<TWinControl*>& out) {
    // A hidden or disabled container is skipped together with its whole subtree, because the
    // recursion below is never reached for it.
    for (TWinControl* w : parent->TabList()) {
        if (!w->Visible() || !w->Enabled())
            continue;
        // A container that is no tab stop itself still has its children collected below, so panels
        // need no TabStop of their own.
        if (w->TabStop() && w->CanFocus())
            out.push_back(w);
        if (w->ControlCount() > 0)
            CollectTabStops(w, out);
    }
}

// Yields null for no window and for a window whose handler is not a TWinControl, so callers must
// cope with null.
TWinControl* ControlOfWindow(HWND wnd) {
    return wnd ? dynamic_cast<TWinControl*>(GetWindowProc(wnd)) : nullptr;
}

// Set when a Tab key press was consumed and read by the next WM_CHAR; it links two separate calls
// of FormKeyPreview and is shared by all forms.
bool GSwallowTabChar = false;

// Offers Tab to the focused window's form unless the window wants it itself (WM_GETDLGCODE);
// the form moves the focus and the key, and the WM_CHAR 9 after it, are consumed.
bool FormKeyPreview(HWND focus, TMessage& msg) {
    // The flag serves once: whatever character arrives first clears it, so a later genuine
    // character 9 gets through.
    if (msg.Msg == WM_CHAR) {
        const bool swallow = GSwallowTabChar && msg.WParam == 9;
        GSwallowTabChar = false;
        return swallow;
    }
    if (msg.Msg != WM_KEYDOWN)
        return false;
    // Drops a flag left over from a Tab whose WM_CHAR never came.
    GSwallowTabChar = false;
    const int key = LOWORD(msg.WParam);
    int wanted = 0;
    // Each key has its own WM_GETDLGCODE bit with which the focused control can claim it; other
    // keys skip the form entirely.
    switch (key) {
    case VK_TAB: wanted = DLGC_WANTTAB; break;
    case VK_RETURN:
    case VK_ESCAPE: wanted = DLGC_WANTALLKEYS; break;
    default: return false;
    }
    TWinControl* control = ControlOfWindow(focus);
    TForm* form = GetParentForm(control);
    if (!form)
        return false;
    if (SendMessage(focus, WM_GETDLGCODE, msg.WParam, 0) & wanted)
        return false;
    // TForm::WndProc answers 1 when DialogKey took the key. On 0 the key goes on to the focused
    // control, which is what happens to Return and Escape unless a derived form handles them.
    if (form->Perform(CM_DIALOGKEY, msg.WParam, msg.LParam) == 0)
        return false;
    GSwallowTabChar = key == VK_TAB;
    return true;
}

// Runs one step and reports what it throws, so that the caller carries on. Only exceptions derived
// from std::exception are caught; others pass through.
template <class F>
void Guarded(TApplication* app, F step) {
    try {
        step();
    } catch (const std::exception& e) {
        app->HandleException(e);
    }
}

}  // namespace

// Made during this file's static initialization, so static initializers in other files cannot
// count on it being set.
TApplication* Application = new TApplication(nullptr);

// ---- TForm -------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
    // Written to the field directly: SetVisible would act on the window, which must not exist yet.
    FVisible = false;
    FColor = clBtnFace;
    FParentFont = false;
    FWidth = 320;
    FHeight = 240;
    FControlStyle |= csAcceptsControls;
}

// The canvas refers to this form, so it goes while the form is still whole. Clearing the main form
// pointer matters to TApplication::Run, whose loop tests it on each round and ends when it is
// null.
TForm::~TForm() {
    FCanvas.reset();
    if (auto* app = dynamic_cast<TApplication*>(Owner()); app && app->FMainForm == this)
        app->FMainForm = nullptr;
    if (Application && Application->FMainForm == this)
        Application->FMainForm = nullptr;
}

void TForm::InitInheritedComponent(std::string_view description) {
    // A form made for editing (kivform, a designer) is filled from the description being
    // edited, not from its class's own.
    if (ComponentState() & csDesigning)
        return;
    // Reading comes before DoCreate so that OnCreate finds the components and properties in place.
    ReadComponentRes(description, this);
    DoCreate();
}

void TForm::DoCreate() {
    FCreated = true;
    if (OnCreate)
        OnCreate(this);
}

// A form described as visible shows once everything is read.
void TForm::Loaded() {
    TWinControl::Loaded();
    if (FVisible) {
        // While loading, SetVisible only recorded the value. Without this reset SetVisible(true)
        // would see no change and return before creating the window.
        FVisible = false;
        SetVisible(true);
    }
}

void TForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A form is top-level even though the base class prepares it as a child, so the child styles
    // are taken off before the frame styles go on.
    params.Style &= ~static_cast<uint32_t>(WS_CHILD | WS_CLIPSIBLINGS);
    params.Style |= WS_CLIPCHILDREN | (FBorderStyle == TFormBorderStyle::bsNone ? WS_POPUP : WS_CAPTION);
    if (FBorderStyle == TFormBorderStyle::bsSizeable || FBorderStyle == TFormBorderStyle::bsSizeToolWin)
        params.Style |= WS_THICKFRAME;
    if (FFormStyle == TFormStyle::fsStayOnTop)
        params.ExStyle |= WS_EX_TOPMOST;
    params.Bounds = BoundsRect();
    params.Bevel = TNonClientBevel::NoBevel;
}

void TForm::CreateWnd() {
    // The same hook that TApplication::Initialize installs, so dialog keys also work for a form
    // whose program skipped that call.
    SetKeyPreview(&FormKeyPreview);
    TWinControl::CreateWnd();
}

void TForm::PaintWindow(HDC dc) {
    if (OnPaint) {
        auto* canvas = static_cast<TControlCanvas*>(FCanvas.get());
        // The canvas may still hold a context from drawing outside a paint; that one is let go
        // before the paint's own context is lent to it.
        canvas->FreeHandle();
        canvas->SetHandle(dc);
        // Detaching in a destructor also covers an OnPaint that throws; otherwise the canvas would
        // keep a context that belongs to a finished paint.
        struct TDetach {
            TControlCanvas* C;
            ~TDetach() { C->SetHandle(nullptr); }
        } detach{canvas};
        OnPaint(this);
    }
    // Comes after OnPaint, so controls painted here lie over what the handler drew.
    PaintControls(dc);
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == FBorderStyle)
        return;
    FBorderStyle = s;
    if (HandleAllocated()) {
        TCreateParams params;
        CreateParams(params);
        // CreateParams is run again to derive the style from the new border, and the visible bit
        // is added from FVisible so that a shown form stays shown.
        SetWindowStyle(Handle(), params.Style | (FVisible ? WS_VISIBLE : 0u));
    }
}

void TForm::SetFormStyle(TFormStyle s) { FFormStyle = s; }

void TForm::SetActiveControl(TWinControl* c) {
    if (c == FActiveControl)
        return;
    FActiveControl = c;
    // An inactive form only remembers the control; SetVisible gives it the focus when the form is
    // shown.
    if (c && FActive && c->CanFocus())
        c->SetFocus();
}

void TForm::SetVisible(bool v) {
    if (ComponentState() & csLoading) {
        FVisible = v;                  // applied by Loaded
        return;
    }
    if (v == FVisible) {
        if (v && HandleAllocated())
            ShowWindow(Handle(), SW_SHOW);   // brings the form up and activates it
        return;
    }
    if (v) {
        // Handle creates the window on demand. FVisible is still false here, so nothing appears
        // until the children exist and ShowWindow runs.
        Handle();                      // made while still hidden, with its children
        FVisible = true;
        ShowWindow(Handle(), SW_SHOW);
        // The first tab stop is chosen only when no control was set. With no stops the pointer
        // stays null and FocusActiveControl does nothing.
        if (!FActiveControl) {
            std::vector<TWinControl*> stops;
            CollectTabStops(this, stops);
            if (!stops.empty())
                FActiveControl = stops.front();
        }
        FocusActiveControl();
    } else {
        FVisible = false;
        TControlCanvas::FreeAllHandles();
        if (HandleAllocated())
            ShowWindow(Handle(), SW_HIDE);   // the window system activates the next form
    }
    // Sent only after a real change; the early returns above, for loading and for an unchanged
    // value, skip it.
    Perform(CM_VISIBLECHANGED, v, 0);
}

// On showing, the active control takes the focus unless a control of the form already has it.
void TForm::FocusActiveControl() {
    if (!FActiveControl || !FActiveControl->CanFocus() || !HandleAllocated())
        return;
    HWND focus = GetFocus();
    // Focus on the form's own window does not count as a control having it, so the active control
    // still receives it then.
    if (focus && focus != Handle() && GetTopLevel(focus) == Handle())
        return;
    FActiveControl->SetFocus();
}

// OnClose is a plain notification and cannot refuse. The form is hidden, not destroyed, so it can
// be shown again.
void TForm::Close() {
    if (OnClose)
        OnClose(this);
    Hide();
    // Closing the main form ends its application's message loop.
    auto* app = dynamic_cast<TApplication*>(Owner());
    if (!app)
        app = Application;
    // Terminate only sets a flag; Run leaves its loop at the next check, after the current handler
    // has returned.
    if (app && app->MainForm() == this)
        app->Terminate();
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> stops;
    CollectTabStops(this, stops);
    if (stops.empty())
        return;
    const auto n = static_cast<int>(stops.size());
    auto it = std::find(stops.begin(), stops.end(), current);
    // A current control that is null or not among the stops leads to the first stop going forward
    // and the last going back. Adding n - 1 steps back without a negative remainder: with 4 stops,
    // index 0 back gives (0 + 3) % 4 = 3, and index 3 forward gives 4 % 4 = 0.
    int next;
    if (it == stops.end())
        next = forward ? 0 : n - 1;
    else
        next = (static_cast<int>(it - stops.begin()) + (forward ? 1 : n - 1)) % n;
    stops[static_cast<size_t>(next)]->SetFocus();
}

bool TForm::DialogKey(WORD key, TShiftState shift) {
    // Tab with Alt is left alone, as is every key but Tab.
    if (key != VK_TAB || (shift & ssAlt))
        return false;
    TWinControl* current = ControlOfWindow(GetFocus());
    if (current == this)
        current = nullptr;
    SelectNext(current, !(shift & ssShift));
    // True even when the form has no tab stops, so Tab is consumed in that case too.
    return true;
}

void TForm::WndProc(TMessage& msg) {
    switch (msg.Msg) {
    case WM_ACTIVATE: {
        const bool active = LOWORD(msg.WParam) != WA_INACTIVE;
        TWinControl::WndProc(msg);
        // The base class has handled the message by now; a repeated activation stops here, so
        // OnActivate and OnDeactivate fire only on a change. FActive is updated before they run,
        // so Active() tells them the new state.
        if (active == FActive)
            return;
        FActive = active;
        if (active) {
            if (OnActivate)
                OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        return;
    }
    case WM_CLOSE:
        // The message is not passed to the base class; closing goes through Close alone.
        Close();
        return;
    case CM_DIALOGKEY:
        msg.Result = DialogKey(LOWORD(msg.WParam), KeyDataToShiftState(msg.LParam)) ? 1 : 0;
        return;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}

std::vector<TComponent*> TForm::GetChildren() const {
    std::vector<TComponent*> children;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        TComponent* parent = c->GetParentComponent();
        if (parent == nullptr || parent == this)
            children.push_back(c);
    }
    return children;
}

// ---- TApplication ------------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

// OnDestroy runs here because the forms still exist until the base destructor. Each call is
// guarded separately, so one failing handler does not keep the other forms from getting theirs.
TApplication::~TApplication() {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Components(i)); form && form->OnDestroy)
            Guarded(this, [&] { form->OnDestroy(form); });
}

void TApplication::Initialize() { SetKeyPreview(&FormKeyPreview); }

void TApplication::AddForm(TForm* form) {
    if (!FMainForm)
        FMainForm = form;
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    Guarded(this, [this] { FMainForm->Show(); });
    while (!FTerminated) {
        bool more = true;
        // If a handler throws, more is still true and the loop goes on with the next round.
        Guarded(this, [&] {
            DispatchPendingMessages();
            // Tested after dispatching, since a handler may have terminated the application,
            // posted a quit or destroyed the main form.
            if (FTerminated || QuitPosted() || !FMainForm) {
                more = false;
                return;
            }
            IBackend* backend = GetBackend();
            if (!backend || !backend->PumpInput(MillisecondsUntilNextEvent()))
                more = false;
        });
        if (!more)
            break;
    }
}

void TApplication::ProcessMessages() {
    // Each failed attempt consumed the message whose handler raised; a bounded number of retries
    // keeps a handler that raises on every message from looping forever.
    for (int attempt = 0; attempt < 64; ++attempt) {
        try {
            // A wait of 0 asks only for input already there. When the backend reports its end,
            // Terminate makes an enclosing Run stop as well.
            if (IBackend* backend = GetBackend(); backend && !backend->PumpInput(0))
                Terminate();
            DispatchPendingMessages();
            return;
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }
}

void TApplication::HandleException(const std::exception& e) {
    // A handler replaces the output on standard error completely.
    if (OnException) {
        OnException(this, e);
        return;
    }
    std::cerr << (Title.empty() ? std::string() : Title + ": ") << e.what() << std::endl;
}
