// The component model: controls, windowed controls, custom and graphic controls, their messages.
#include "platform/controls/Controls.h"

#include <algorithm>
#include <climits>

#include "platform/base/Excerpt.h"
#include "platform/controls/Forms.h"

namespace {

// Control canvases holding a window context taken with GetDC (see TControlCanvas).
std::vector<TControlCanvas*>& OpenCanvases() {
    // A canvas is in this list exactly while its FWnd is set: CreateHandle adds it and FreeHandle
    // takes it out. Contexts lent for painting through SetHandle never enter it.
    static std::vector<TControlCanvas*> canvases;
    return canvases;
}

// The number of WindowProc calls now on the stack, over all controls together. It is a plain int
// without locking, as are the other globals here, so controls belong to one thread.
int GMessageDepth = 0;
// A graphic control that holds the mouse through its parent window's capture.
TControl* GCaptureControl = nullptr;

// Counts nested window-system entries; when the outermost one returns, contexts that canvases
// took outside painting are released, so that none outlives the layout it was clipped for.
struct TMessageDepth {
    TMessageDepth() { ++GMessageDepth; }
    ~TMessageDepth() {
        // A message sent from inside a handler takes the depth from 1 to 2 and back to 1, which
        // releases nothing here; the outer handler's canvas keeps its context until the depth
        // falls to 0.
        if (--GMessageDepth == 0)
            TControlCanvas::FreeAllHandles();
    }
    // A copy would count down a second time and bring the depth to 0 too early.
    TMessageDepth(const TMessageDepth&) = delete;
    TMessageDepth& operator=(const TMessageDepth&) = delete;
};

// Runs Fn when the scope is left, by return or by exception. Fn runs inside a destructor, so an
// exception escaping from it would end the program. Guards declared later in a scope run first,
// which PaintControls relies on.
template <class F>
struct TScopeExit {
    F Fn;
    ~TScopeExit() { Fn(); }
};
// Lets the compiler deduce F from the lambda in TScopeExit done{...}; C++17 does not deduce it for
// an aggregate without this guide.
template <class F>
TScopeExit(F) -> TScopeExit<F>;

// Shift, Ctrl and the buttons come from the message itself and so describe the moment it was made.
// Windows puts no Alt flag in a mouse message's wParam, hence the question to GetKeyState, whose
// result is negative while the key is down.
TShiftState MouseShift(WPARAM wParam) {
    TShiftState s = 0;
    if (wParam & MK_SHIFT)
        s |= ssShift;
    if (wParam & MK_CONTROL)
        s |= ssCtrl;
    if (wParam & MK_LBUTTON)
        s |= ssLeft;
    if (wParam & MK_RBUTTON)
        s |= ssRight;
    if (wParam & MK_MBUTTON)
        s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0)
        s |= ssAlt;
    return s;
}

// Relies on the numbering of the Windows messages: moves, presses, releases and double clicks of
// three buttons are consecutive. WM_MOUSEWHEEL comes just after them and is not included.
bool IsMouseMessage(uint32_t msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

// The final return serves bkNone and also a number outside the enum, which a cast can produce.
TNonClientBevel BevelOf(TBevelKind kind) {
    switch (kind) {
    case TBevelKind::bkTile: return TNonClientBevel::Tile;
    case TBevelKind::bkSoft: return TNonClientBevel::Sunken3D;
    case TBevelKind::bkFlat: return TNonClientBevel::Single;
    case TBevelKind::bkNone: break;
    }
    return TNonClientBevel::NoBevel;
}

// A control counts as its own ancestor here. RemoveControl needs that, since the control taken out
// may itself be the form's active one. A null c gives false.
bool IsAncestorOf(const TControl* ancestor, const TControl* c) {
    for (; c; c = c->Parent())
        if (c == ancestor)
            return true;
    return false;
}

// One brush shared by all windows and never deleted, so it is still there for a window that erases
// during program exit. Its colour must be set before each use, as WM_ERASEBKGND does.
TBrush& EraseBrush() {
    static auto* brush = new TBrush;
    return *brush;
}

}  // namespace

TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s |= ssCtrl;
    // Bit 29 of a key message's data is the context code Windows sets while Alt is held, so Alt
    // belongs to this message, while Shift and Ctrl above come from the keyboard state.
    if (keyData & (LPARAM{1} << 29))
        s |= ssAlt;
    return s;
}

// Climbs to the topmost control and returns it if it is a form; a form without a parent gives
// itself. The result is null for a null control and for a tree whose top is not a form, so callers
// must test it.
TForm* GetParentForm(const TControl* control) {
    if (!control)
        return nullptr;
    while (control->Parent())
        control = control->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

// ---- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    // Connected only once the font exists, so making the font raises no notice. The control owns
    // the font, and the captured pointer therefore goes away together with the handler.
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
    if (GCaptureControl == this)
        GCaptureControl = nullptr;
    // For a windowed control the parent is already gone here, because ~TWinControl leaves it
    // first; this serves the controls without a window.
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    // Walks up from the new parent and refuses if this control is met, which covers both itself
    // and its descendants. A ring of parents would keep loops such as GetParentForm running for
    // ever. The test comes before RemoveControl, so a refused move changes nothing.
    for (const TControl* p = parent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation("A control cannot be its own parent");
    // Leaving the old parent destroys a windowed control's window; InsertControl makes a new one
    // when the new parent has a window and the control is visible.
    if (FParent)
        FParent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
    auto* w = dynamic_cast<TWinControl*>(parent);
    // A description that nests a control in something that holds no controls would otherwise
    // lose its place, and the writer would move it elsewhere.
    if (parent != nullptr && w == nullptr)
        throw EInvalidOperation(std::string("A ") + ClassName() + " must be placed on a windowed control, not on a " +
                                parent->ClassName());
    // A null parent raises nothing and leaves the control where it is.
    if (w)
        SetParent(w);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    const bool resized = width != FWidth || height != FHeight;
    // Repaints the old place while the fields still hold it; the second call below repaints the
    // new one. Without the first, a moved control would leave its picture behind.
    if (FVisible)
        Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (FVisible)
        Invalidate();
    // While a description is read the size is not final yet, so OnResize stays quiet.
    if (resized && !(ComponentState() & csLoading))
        Resize();
    // The parent puts an aligned control back in its place. When the parent itself made this call
    // from AlignControls, its FAligning flag ends the recursion.
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

int TControl::ClientWidth() { return FWidth; }
int TControl::ClientHeight() { return FHeight; }
// Adds what lies between the outer and the client width to the width asked for. With a width of
// 104 and a client width of 100, asking for 200 sets 204. The sum is made in 64 bits and clamped,
// so a huge value does not overflow.
void TControl::SetClientWidth(int v) { SetWidth(ClampToInt32(int64_t(v) + FWidth - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(ClampToInt32(int64_t(v) + FHeight - ClientHeight())); }

TPoint TControl::ClientToScreen(TPoint p) {
    auto* w = dynamic_cast<TWinControl*>(this);
    if (w && w->HandleAllocated()) {
        ::ClientToScreen(w->Handle(), &p);
        return p;
    }
    // Without a window the position is worked out from the fields, parent by parent, until one
    // with a window can ask the system. With Left 10 and a bevel of 2, an x of 5 becomes 17 in the
    // parent's client area. The sums saturate instead of overflowing.
    const int inset = w ? w->BevelWidth() : 0;
    p = Point(SatAdd(p.X, int64_t(FLeft) + inset), SatAdd(p.Y, int64_t(FTop) + inset));
    return FParent ? FParent->ClientToScreen(p) : p;
}

TPoint TControl::ScreenToClient(TPoint p) {
    auto* w = dynamic_cast<TWinControl*>(this);
    if (w && w->HandleAllocated()) {
        ::ScreenToClient(w->Handle(), &p);
        return p;
    }
    const int inset = w ? w->BevelWidth() : 0;
    // The reverse of ClientToScreen, so the order is reversed too: first into the parent's
    // coordinates, then less this control's offset, 17 - 12 = 5 in the example there.
    if (FParent)
        p = FParent->ScreenToClient(p);
    return Point(SatSub(p.X, int64_t(FLeft) + inset), SatSub(p.Y, int64_t(FTop) + inset));
}

// The parent lays out again for alNone as well: this control keeps the bounds it last had, and
// aligned siblings take the room it gives up.
void TControl::SetAlign(TAlign a) {
    if (a == FAlign)
        return;
    FAlign = a;
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetVisible(bool v) {
    if (v == FVisible)
        return;
    // One of the two Invalidate calls runs on each change: this one when hiding, to clear the
    // picture, the next when showing. The parent's area is marked in both cases.
    if (FVisible)
        Invalidate();
    FVisible = v;
    if (FVisible)
        Invalidate();
    Perform(CM_VISIBLECHANGED, v, 0);
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

void TControl::SetEnabled(bool v) {
    if (v == FEnabled)
        return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED, 0, 0);
    Invalidate();
}

void TControl::SetColor(TColor c) {
    // The same colour still goes on when it was adopted: ParentColor has to be cleared, so that
    // the control keeps this colour when its parent's changes.
    if (c == FColor && !FParentColor)
        return;
    FParentColor = false;
    if (c == FColor)
        return;
    FColor = c;
    ColorChanged();
}

void TControl::SetParentColor(bool v) {
    FParentColor = v;
    if (v && FParent)
        AdoptParentColor();
}

void TControl::AdoptParentColor() {
    if (!FParent || FColor == FParent->Color())
        return;
    // Sets the field directly, because SetColor would clear FParentColor and end the adoption.
    FColor = FParent->Color();
    ColorChanged();
}

void TControl::SetParentFont(bool v) {
    FParentFont = v;
    if (v && FParent)
        AdoptParentFont();
}

void TControl::AdoptParentFont() {
    if (!FParent)
        return;
    // Assign raises the font's OnChange, and FontChanged would take that for a font set on this
    // control and clear FParentFont. The guard resets the flag even if Assign throws.
    FAdoptingFont = true;
    TScopeExit done{[this] { FAdoptingFont = false; }};
    FFont->Assign(FParent->Font());
}

void TControl::SetCursor(int cursor) {
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    // Show the new shape at once when the pointer is over the control.
    TWinControl* w = dynamic_cast<TWinControl*>(this);
    // A control without a window shows its cursor through its parent's window.
    if (!w)
        w = FParent;
    if (!w || !w->HandleAllocated())
        return;
    TPoint pos;
    // Asks the window to choose its cursor again, with the handle and hit code WMSetCursor looks
    // for. The window is compared first, so a pointer over another window keeps its shape.
    if (GetCursorPos(&pos) && WindowFromPoint(pos) == w->Handle())
        w->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(w->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TControl::SetText(const AnsiString& s) {
    if (s == FText)
        return;
    // Kept whether or not there is a window; CreateParams passes it on as the caption when a
    // window is made later.
    FText = s;
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowText(w->Handle(), FText);
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::WndProc(TMessage& msg) {
    // A control that wants no double clicks gets the second press as an ordinary one, so two quick
    // clicks give two OnClick. The message is changed in place, so the default handling sees a
    // press too.
    if (!(FControlStyle & csDoubleClicks)) {
        switch (msg.Msg) {
        case WM_LBUTTONDBLCLK: msg.Msg = WM_LBUTTONDOWN; break;
        case WM_RBUTTONDBLCLK: msg.Msg = WM_RBUTTONDOWN; break;
        case WM_MBUTTONDBLCLK: msg.Msg = WM_MBUTTONDOWN; break;
        default: break;
        }
    }
    Dispatch(msg);
}

void TControl::Dispatch(TMessage& msg) {
    if (IsMouseMessage(msg.Msg)) {
        MouseMessage(msg);
    } else {
        switch (msg.Msg) {
        case CM_MOUSEENTER: FMouseInside = true; break;
        case CM_MOUSELEAVE: FMouseInside = false; break;
        case CM_PARENTFONTCHANGED:
            if (FParentFont)
                AdoptParentFont();
            break;
        case CM_PARENTCOLORCHANGED:
            if (FParentColor)
                AdoptParentColor();
            break;
        default: break;
        }
    }
    // Mouse messages and notices reach the default handler after they are handled; TWinControl's
    // version passes them to the window system.
    DefaultHandler(msg);
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::MouseMessage(TMessage& msg) {
    // The coordinates are read as signed 16-bit values. While the mouse is captured the pointer
    // may be left of the control or above it, and -1 must not become 65535.
    const int x = GET_X_LPARAM(msg.LParam);
    const int y = GET_Y_LPARAM(msg.LParam);
    TShiftState shift = MouseShift(msg.WParam);
    switch (msg.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With the capture the release arrives here even if the button is let go outside the
        // control; without it FClickPending could stay set.
        if (FControlStyle & csCaptureMouse)
            SetMouseCapture(true);
        // The second press of a double click gives OnDblClick, not another OnClick.
        if ((FControlStyle & csClickEvents) && msg.Msg == WM_LBUTTONDOWN)
            FClickPending = true;
        if (msg.Msg == WM_LBUTTONDBLCLK) {
            // For a double click OnDblClick comes first, then OnMouseDown with ssDouble in the
            // shift state.
            shift |= ssDouble;
            if (FControlStyle & csClickEvents)
                DblClick();
        }
        MouseDown(TMouseButton::mbLeft, shift, x, y);
        break;
    case WM_LBUTTONUP: {
        // The capture is given up before the handlers run, so a window opened from OnClick does
        // not find the mouse still held here.
        SetMouseCapture(false);
        // A click needs a press that began here and a release inside the client area. In a control
        // of 75 by 25, a release at 74, 24 clicks and one at 75, 10 does not. The flag is cleared
        // before Click, so a message handled during OnClick cannot repeat it, and OnClick comes
        // before OnMouseUp.
        const bool click = FClickPending && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
        FClickPending = false;
        if (click)
            Click();
        MouseUp(TMouseButton::mbLeft, shift, x, y);
        break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        // The right and middle buttons take no capture and make no click; a second press differs
        // only by ssDouble.
        MouseDown(TMouseButton::mbRight, msg.Msg == WM_RBUTTONDBLCLK ? shift | ssDouble : shift, x, y);
        break;
    case WM_RBUTTONUP:
        MouseUp(TMouseButton::mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(TMouseButton::mbMiddle, msg.Msg == WM_MBUTTONDBLCLK ? shift | ssDouble : shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(TMouseButton::mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
}

// Windows capture for themselves; a graphic control captures through its parent's window.
void TControl::SetMouseCapture(bool capture) {
    auto* self = dynamic_cast<TWinControl*>(this);
    TWinControl* w = self ? self : FParent;
    if (!w || !w->HandleAllocated())
        return;
    if (capture) {
        ::SetCapture(w->Handle());
        // Set only for a control without a window: RouteToGraphicChild sends it the mouse messages
        // its parent's window captures. A window that captures for itself clears the previous
        // holder.
        GCaptureControl = self ? nullptr : this;
    } else if (GetCapture() == w->Handle() && (self || GCaptureControl == this)) {
        // Reached only if this control is the one holding the capture, so another's is left alone.
        // The holder is forgotten before the release, and messages sent by ReleaseCapture are no
        // longer routed to it.
        GCaptureControl = nullptr;
        ::ReleaseCapture();
    }
}

// Calls WndProc directly and at once, without the message queue or WindowProc. It therefore works
// for controls without a window and does not count in GMessageDepth.
LRESULT TControl::Perform(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    WndProc(m);
    return m.Result;
}

void TControl::Invalidate() {
    // The control is part of its parent's picture, so its rectangle there is marked, with erasing,
    // to restore the background under it. Without a parent window there is nothing to mark.
    if (FParent && FParent->HandleAllocated()) {
        const TRect r = BoundsRect();
        InvalidateRect(FParent->Handle(), &r, TRUE);
    }
}

void TControl::Update() {
    if (FParent)
        FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (!FParent)
        return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The end of the list is the front: PaintControls draws it last and ControlAtPos finds it
    // first. The same order decides which of two controls aligned to one side lies nearer the edge
    // at the next layout.
    list.push_back(this);
    auto* w = dynamic_cast<TWinControl*>(this);
    if (w && w->HandleAllocated()) {
        // Open contexts are clipped for the old stacking order, so they are released before it
        // changes.
        TControlCanvas::FreeAllHandles();
        BringWindowToTop(w->Handle());
    } else {
        Invalidate();
    }
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::FontChanged() {
    if (!FAdoptingFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : std::vector<TControl*>(w->FControls))
            c->Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::ColorChanged() {
    Perform(CM_COLORCHANGED, 0, 0);
    Invalidate();
    // Passes the colour down as FontChanged does the font. It stops at a child that has its own
    // colour or already has this one, since AdoptParentColor then returns early.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : std::vector<TControl*>(w->FControls))
            c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// ---- TWinControl -------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    Destroying();
    // Keeps RemoveControl from repainting this window as the children leave and from destroying
    // the window a second time when this control leaves its parent.
    FDestroying = true;
    // Child controls go with their parent, whoever owns them; each takes itself out of the list.
    while (!FControls.empty())
        delete FControls.back();
    DestroyWnd();
    // Has to be done here, not left to ~TControl: RemoveControl finds out by dynamic_cast whether
    // a control is windowed, and by then this object no longer is.
    if (FParent)
        FParent->RemoveControl(this);
}

HWND TWinControl::Handle() {
    if (!FHandle) {
        if (FParent)
            FParent->Handle();            // making the parent's window may make this one too
        // Making the parent's window makes those of its visible children; a hidden child still has
        // none and gets it here.
        if (!FHandle)
            CreateHandleInOrder();
    }
    return FHandle;
}

// Also called by ClientWidth and ClientHeight when there is no window, only to learn the style. An
// override should therefore just fill in params, and must not ask for the client size, which would
// call it again.
void TWinControl::CreateParams(TCreateParams& params) {
    if (!(FControlStyle & csDoubleClicks))
        params.WindowClassStyle &= ~static_cast<uint32_t>(CS_DBLCLKS);
    if (FTabStop)
        params.Style |= WS_TABSTOP;
    params.Bounds = BoundsRect();
    params.Caption = FText;
    params.Bevel = BevelOf(FBevelKind);
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // Checked before anything is made, since a child window cannot exist without a parent's; the
    // parent's Handle is then fetched a few lines below.
    if ((params.Style & WS_CHILD) && !FParent)
        throw EInvalidOperation("Control '" + Excerpt(Name()) + "' has no parent window");
    TCreateWindowParams w;
    w.Parent = (params.Style & WS_CHILD) ? FParent->Handle() : nullptr;
    w.Proc = this;
    w.Style = params.Style | (FVisible ? WS_VISIBLE : 0u) | (FEnabled ? 0u : WS_DISABLED);
    w.ExStyle = params.ExStyle;
    w.ClassStyle = params.WindowClassStyle;
    w.Bounds = params.Bounds;
    w.Caption = params.Caption;
    w.Bevel = params.Bevel;
    // The window system may send messages before CreateWindowEx returns. This flag lets WindowProc
    // take the handle from the first of them, so the handlers already find FHandle set.
    FCreating = true;
    {
        TScopeExit done{[this] { FCreating = false; }};
        FHandle = CreateWindowEx(w);
    }
    if (!FHandle)
        throw EInvalidOperation("Cannot create a window for control '" + Excerpt(Name()) + "'");
    FSizeSeen = false;
    // Performs the first layout whether or not the system sent a size. The size packed into 16-bit
    // halves does not limit it, because Dispatch reads the bounds from the window and
    // AlignControls asks for the client size.
    Perform(WM_SIZE, 0, MAKELPARAM(ClientWidth(), ClientHeight()));
    CreateChildHandles();
}

// Makes the window and puts it at its place in the parent's Z order (the control list's order).
void TWinControl::CreateHandleInOrder() {
    CreateWnd();
    if (!FParent)
        return;
    const auto& siblings = FParent->FControls;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Without a place in the list there is no order to restore.
    if (it == siblings.end())
        return;
    // Raises the windows that belong in front, from back to front. With A, B and C in the list and
    // B the new one, raising C gives A, B, C again.
    for (++it; it != siblings.end(); ++it)
        if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->FHandle)
            BringWindowToTop(w->FHandle);
}

void TWinControl::CreateChildHandles() {
    // Hidden children are passed over; they get a window when SetVisible shows them or when Handle
    // is called. The copy allows for a list changed by the handlers that run meanwhile.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FVisible && !w->FHandle)
            w->CreateHandleInOrder();
}

void TWinControl::DestroyWnd() {
    if (!FHandle)
        return;
    // The contexts are given back while the window still exists.
    TControlCanvas::FreeAllHandles();
    // WM_DESTROY clears FHandle while DestroyWindow is still running, hence the copy.
    // ForgetHandles is repeated afterwards, which does no harm to handles already cleared.
    HWND h = FHandle;
    DestroyWindow(h);
    ForgetHandles();
}

// The system destroys child windows along with their parent, so the whole subtree only has its
// handles cleared and no further DestroyWindow is called.
void TWinControl::ForgetHandles() {
    FHandle = nullptr;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->ForgetHandles();
}

void TWinControl::WindowProc(HWND wnd, TMessage& msg) {
    TMessageDepth depth;
    // During creation the first message supplies the handle; outside it a message does not change
    // FHandle.
    if (!FHandle && FCreating)
        FHandle = wnd;
    // While the control is being destroyed its events and handlers are gone (the derived parts
    // already are): the window system's default handling only.
    if (ComponentState() & csDestroying) {
        if (msg.Msg == WM_DESTROY)
            TControlCanvas::FreeAllHandles();
        msg.Result = DefWindowProc(wnd, msg);
        if (msg.Msg == WM_DESTROY && wnd == FHandle)
            ForgetHandles();
        return;
    }
    if (msg.Msg == WM_DESTROY) {
        TControlCanvas::FreeAllHandles();
        WndProc(msg);
        // The handles are dropped only after the handlers have run, as DefaultHandler does nothing
        // without FHandle. The comparison keeps a late message for an older window from clearing
        // the handle of a newer one.
        if (wnd == FHandle)
            ForgetHandles();
        return;
    }
    WndProc(msg);
}

void TWinControl::WndProc(TMessage& msg) {
    if (IsMouseMessage(msg.Msg) && RouteToGraphicChild(msg))
        return;
    if (msg.Msg == CM_MOUSELEAVE && FMouseControl) {
        TControl* c = FMouseControl;
        // Cleared before the notice, so a handler that causes another leave does not give the
        // child a second one.
        FMouseControl = nullptr;
        c->Perform(CM_MOUSELEAVE, 0, 0);
    }
    TControl::WndProc(msg);
}

// Mouse messages over a graphic child (or for the one holding the mouse) go to that child in its
// own coordinates; moves between children give them enter and leave notices.
bool TWinControl::RouteToGraphicChild(TMessage& msg) {
    const TPoint p = Point(GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam));
    TControl* target = nullptr;
    // The child holding the mouse gets the messages wherever the pointer is. Neither it nor the
    // others get enter or leave notices during that time, because FMouseControl is left unchanged.
    if (GCaptureControl && GCaptureControl->Parent() == this) {
        target = GCaptureControl;
    } else if (!(FHandle && GetCapture() == FHandle)) {
        target = ControlAtPos(p);
        // Over a disabled child the message stays with this window, and the child counts as left.
        if (target && !target->Enabled())
            target = nullptr;
        if (msg.Msg == WM_MOUSEMOVE && target != FMouseControl) {
            if (TControl* old = FMouseControl) {
                FMouseControl = nullptr;
                old->Perform(CM_MOUSELEAVE, 0, 0);
            }
            FMouseControl = target;
            if (target)
                target->Perform(CM_MOUSEENTER, 0, 0);
        }
    }
    if (!target)
        return false;
    // Works on a copy, so the caller's message keeps the window's coordinates. For a child at 10,
    // 20 the point 15, 22 becomes 5, 2; only the result is copied back.
    TMessage m = msg;
    m.LParam = MAKELPARAM(p.X - target->Left(), p.Y - target->Top());
    target->WndProc(m);
    msg.Result = m.Result;
    return true;
}

void TWinControl::Dispatch(TMessage& msg) {
    switch (msg.Msg) {
    case WM_PAINT:
        WMPaint(msg);
        return;
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(msg.WParam);
        // Without a context or a window the result is left alone; 1 tells the system that the
        // background is done.
        if (dc && FHandle) {
            TRect r;
            GetClientRect(FHandle, &r);
            EraseBrush().SetColor(FColor);
            ::FillRect(dc, r, EraseBrush().Handle());
            msg.Result = 1;
        }
        return;
    }
    case WM_SIZE:
        // Tells SetBounds that the size was handled. The steps after it have an order: the fields
        // take the window's bounds, contexts with old clipping go, the children are laid out, and
        // OnResize then sees the finished layout.
        FSizeSeen = true;
        UpdateBoundsFromWindow();
        TControlCanvas::FreeAllHandles();
        AlignControls();
        Resize();
        break;
    case WM_SETFOCUS:
        // The form remembers the control so that it can return the focus to it; it does not record
        // itself.
        if (TForm* form = GetParentForm(this); form && form != this)
            form->FActiveControl = this;
        if (OnEnter)
            OnEnter(this);
        break;
    case WM_KILLFOCUS:
        if (OnExit)
            OnExit(this);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        // Returns without the common default handling: KeyMessage calls DefaultHandler itself,
        // unless the key was used up.
        KeyMessage(msg);
        return;
    case WM_SETCURSOR:
        WMSetCursor(msg);
        return;
    default:
        break;
    }
    TControl::Dispatch(msg);
}

void TWinControl::DefaultHandler(TMessage& msg) {
    if (FHandle)
        msg.Result = DefWindowProc(FHandle, msg);
}

void TWinControl::WMPaint(TMessage& msg) {
    if (msg.WParam) {                  // painting into a given context
        auto dc = reinterpret_cast<HDC>(msg.WParam);
        // BeginPaint is not involved here, so the background has to be erased by hand before the
        // drawing.
        Perform(WM_ERASEBKGND, msg.WParam, 0);
        PaintWindow(dc);
        return;
    }
    if (!FHandle)
        return;
    // BeginPaint sends WM_ERASEBKGND when the area was invalidated with erasing; EndPaint runs
    // however the painting ends.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    // A handler may destroy the window while it paints, which clears FHandle; EndPaint must still
    // get the window BeginPaint was called for.
    HWND wnd = FHandle;
    TScopeExit end{[&] { EndPaint(wnd, &ps); }};
    if (dc)
        PaintWindow(dc);
}

void TWinControl::WMSetCursor(TMessage& msg) {
    // Only this window's own client area is decided here; frames, scroll bars and child windows go
    // to the default handling.
    if (FHandle && reinterpret_cast<HWND>(msg.WParam) == FHandle && LOWORD(msg.LParam) == HTCLIENT) {
        int cursor = FCursor;
        TPoint p;
        if (GetCursorPos(&p)) {
            ::ScreenToClient(FHandle, &p);
            // A graphic child under the pointer comes first unless its cursor is crDefault, then
            // this control's own; if that is crDefault too, the arrow is shown.
            if (TControl* c = ControlAtPos(p); c && c->Cursor() != crDefault)
                cursor = c->Cursor();
        }
        ::SetCursor(cursor == crDefault ? crArrow : cursor);
        msg.Result = 1;
        return;
    }
    DefaultHandler(msg);
}

void TWinControl::KeyMessage(TMessage& msg) {
    const TShiftState shift = KeyDataToShiftState(msg.LParam);
    switch (msg.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = LOWORD(msg.WParam);
        KeyDown(key, shift);
        // A key set to 0 by KeyDown is used up: the default handling never sees it. Another value
        // replaces the key in the message. WM_KEYUP and WM_CHAR follow the same rule.
        if (key == 0)
            return;
        msg.WParam = key;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = LOWORD(msg.WParam);
        KeyUp(key, shift);
        if (key == 0)
            return;
        msg.WParam = key;
        break;
    }
    case WM_CHAR: {
        char key = static_cast<char>(msg.WParam & 0xFF);
        KeyPress(key);
        if (key == 0)
            return;
        // Through uint8_t, so a character above 127 is not sign-extended: 0xE9 is -23 as a signed
        // char, but must go on as 233.
        msg.WParam = static_cast<uint8_t>(key);
        break;
    }
    default:
        break;
    }
    DefaultHandler(msg);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress)
        OnKeyPress(this, key);
}

// A plain windowed control draws only its graphic children; TCustomControl overrides this to draw
// itself first.
void TWinControl::PaintWindow(HDC dc) { PaintControls(dc); }

void TWinControl::PaintControls(HDC dc) {
    // Goes from the back to the front, so later controls cover earlier ones. Windowed children are
    // skipped, as they paint in their own windows.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible())
            continue;
        const int saved = SaveDC(dc);
        TScopeExit restore{[&] { RestoreDC(dc, saved); }};
        TPoint origin;
        // Setting the origin returns the old one, and the child's position is added to it. With an
        // old origin of 3, 3 and a child at 10, 20 it becomes 13, 23, so Paint draws from 0, 0.
        // SaveDC and RestoreDC undo origin and clipping before the next child.
        SetViewportOrgEx(dc, 0, 0, &origin);
        SetViewportOrgEx(dc, origin.X + g->Left(), origin.Y + g->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, g->Width(), g->Height());
        auto* canvas = static_cast<TControlCanvas*>(g->FCanvas.get());
        // A context the canvas took for itself is given back before the painting one is lent to
        // it. The detach guard below runs before the restore guard, so the canvas has let go of dc
        // when its state is restored.
        canvas->FreeHandle();
        canvas->SetHandle(dc);
        TScopeExit detach{[&] { canvas->SetHandle(nullptr); }};
        g->Paint();
    }
}

void TWinControl::UpdateBoundsFromWindow() {
    if (!FHandle)
        return;
    // Near the ends of the 32-bit range a window's rectangle saturates: while the window holds
    // what these fields placed, they stay as they were given.
    TRect placed;
    if (GetWindowBounds(FHandle, &placed) && placed == BoundsRect())
        return;
    TRect r;
    if (!GetWindowRect(FHandle, &r))
        return;
    // The window's rectangle is in screen coordinates; a child's Left and Top count from its
    // parent's client area, while a top-level window keeps the screen's.
    TPoint topLeft = Point(r.Left, r.Top);
    if (FParent && FParent->FHandle)
        ::ScreenToClient(FParent->FHandle, &topLeft);
    FLeft = topLeft.X;
    FTop = topLeft.Y;
    FWidth = r.Width();
    FHeight = r.Height();
}

// The thickness on one side; client sizes subtract it twice.
int TWinControl::BevelWidth() const {
    switch (FBevelKind) {
    case TBevelKind::bkTile:
    case TBevelKind::bkSoft: return 2;
    case TBevelKind::bkFlat: return 1;
    case TBevelKind::bkNone: break;
    }
    return 0;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (FHandle) {
        TControlCanvas::FreeAllHandles();
        // SetWindowPos may send WM_SIZE before it returns, which sets this flag. If none came
        // although the size changed, the message is performed by hand, so the children are laid
        // out either way.
        FSizeSeen = false;
        SetWindowPos(FHandle, BoundsRect());
        if (resized && !FSizeSeen)
            Perform(WM_SIZE, 0, MAKELPARAM(ClientWidth(), ClientHeight()));
    } else if (resized) {
        // Without a window only the children are laid out; OnResize is not raised on this path.
        AlignControls();
    }
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

// Without a window the client area is what a new window would have: the bounds less the bevel
// and less the scroll bars its style asks for (they show until a range empties them).
int TWinControl::ClientWidth() {
    if (FHandle) {
        TRect r;
        GetClientRect(FHandle, &r);
        return r.Width();
    }
    TCreateParams params;
    CreateParams(params);
    const int bar = (params.Style & WS_VSCROLL) ? ScrollBarSize : 0;
    // A width of 100 with a bevel of 2 and no vertical bar leaves 96. Controls narrower than their
    // bevel and bar give 0, not a negative width.
    return std::max(FWidth - 2 * BevelWidth() - bar, 0);
}

int TWinControl::ClientHeight() {
    if (FHandle) {
        TRect r;
        GetClientRect(FHandle, &r);
        return r.Height();
    }
    TCreateParams params;
    CreateParams(params);
    // The horizontal bar lies along the bottom, so it takes from the height.
    const int bar = (params.Style & WS_HSCROLL) ? ScrollBarSize : 0;
    return std::max(FHeight - 2 * BevelWidth() - bar, 0);
}

void TWinControl::SetVisible(bool v) {
    if (v == FVisible)
        return;
    FVisible = v;
    TControlCanvas::FreeAllHandles();
    // A first showing makes the window if the parent has one. Otherwise nothing is made now, and
    // CreateChildHandles does it along with the parent's window.
    if (FHandle)
        ShowWindow(FHandle, v ? SW_SHOW : SW_HIDE);
    else if (v && FParent && FParent->FHandle)
        CreateHandleInOrder();
    Perform(CM_VISIBLECHANGED, v, 0);
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

void TWinControl::SetEnabled(bool v) {
    if (v == FEnabled)
        return;
    FEnabled = v;
    if (FHandle)
        EnableWindow(FHandle, v);
    Perform(CM_ENABLEDCHANGED, 0, 0);
    Invalidate();
}

std::vector<TComponent*> TWinControl::GetChildren() const {
    return std::vector<TComponent*>(FControls.begin(), FControls.end());
}

void TWinControl::InsertControl(TControl* c) {
    c->FParent = this;
    FControls.push_back(c);
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w) {
        FTabList.push_back(w);
        FTabListNumbered = false;
        // An order set before there was a parent can now be applied. While loading it waits for
        // Loaded, since later siblings are still missing.
        if (w->FTabOrder >= 0 && !(w->ComponentState() & csLoading))
            w->SetTabOrder(w->FTabOrder);
    }
    // Font and colour are adopted before a window is made below, so it starts out with the right
    // ones.
    if (c->FParentFont)
        c->AdoptParentFont();
    if (c->FParentColor)
        c->AdoptParentColor();
    if (w) {
        // If both have windows the child's is moved over and placed again, as its bounds now count
        // from the new parent. A child's window under a parent without one is destroyed, and is
        // made again with the parent's.
        if (FHandle && w->FHandle) {
            TControlCanvas::FreeAllHandles();
            ::SetParent(w->FHandle, FHandle);
            SetWindowPos(w->FHandle, w->BoundsRect());
            BringWindowToTop(w->FHandle);
        } else if (w->FHandle) {
            w->DestroyWnd();
        } else if (FHandle && w->FVisible) {
            w->CreateHandleInOrder();
        }
    } else {
        c->Invalidate();
    }
    if (c->FAlign != TAlign::alNone)
        AlignControls();
}

void TWinControl::RemoveControl(TControl* c) {
    if (FMouseControl == c)
        FMouseControl = nullptr;
    if (GCaptureControl == c)
        GCaptureControl = nullptr;
    // The active control may be c itself or lie deeper inside it; in both cases the form must not
    // keep a pointer to it.
    if (TForm* form = GetParentForm(this); form && form->FActiveControl && IsAncestorOf(c, form->FActiveControl))
        form->FActiveControl = nullptr;
    // Done while c still has its parent, because Invalidate marks the area through FParent.
    if (!FDestroying && c->FVisible && FHandle && !dynamic_cast<TWinControl*>(c))
        c->Invalidate();
    // A control is in each list once; searched from the newest, as children mostly go in the
    // reverse order of their making.
    if (auto it = std::find(FControls.rbegin(), FControls.rend(), c); it != FControls.rend())
        FControls.erase(std::next(it).base());
    // A reverse iterator's base() points one past its element, so std::next(it).base() is the
    // forward position of the element found.
    if (auto it = std::find(FTabList.rbegin(), FTabList.rend(), c); it != FTabList.rend()) {
        FTabList.erase(std::next(it).base());
        FTabListNumbered = false;
    }
    // The parent is cleared before the window is destroyed, so handlers running then find the
    // control already detached.
    c->FParent = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FHandle && !w->FDestroying)
        w->DestroyWnd();
}

int TWinControl::TabOrder() const {
    if (!FParent)
        return -1;
    const auto& list = FParent->FTabList;
    // The list is numbered only when someone asks after a change, so reading the order of n
    // controls takes one pass, not a search for each.
    if (!FParent->FTabListNumbered) {
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->FTabIndex = static_cast<int>(i);
        FParent->FTabListNumbered = true;
    }
    // The entry is compared with this control, since an index may remain from another parent's
    // list.
    const bool listed = FTabIndex >= 0 && static_cast<size_t>(FTabIndex) < list.size() && list[static_cast<size_t>(FTabIndex)] == this;
    return listed ? FTabIndex : -1;
}

void TWinControl::SetTabOrder(int order) {
    FTabOrder = order;
    // While a description is read the value is only kept: the parent's Loaded puts its list in
    // order once, when it is read too.
    if (!FParent || ((ComponentState() & csLoading) && (FParent->ComponentState() & csLoading)))
        return;
    auto& list = FParent->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const int count = static_cast<int>(list.size());
    // The count is taken after this control left the list. With A, B and C, order 1 for A gives B,
    // A, C; order 5 or -1 puts A at the end. FTabOrder keeps the number as it was asked for.
    const int at = (order < 0 || order > count) ? count : order;
    list.insert(list.begin() + at, this);
    FParent->FTabListNumbered = false;
}

// While a description is read, tab orders arrive before the later controls exist; once all are
// there, the tab list is put in the order read (controls without one keep theirs, at the end).
void TWinControl::Loaded() {
    TControl::Loaded();
    std::stable_sort(FTabList.begin(), FTabList.end(), [](const TWinControl* a, const TWinControl* b) {
        // Controls without an order sort last. Orders 2, -1 and 0 for A, B and C give C, A, B; the
        // stable sort leaves equal orders as they were inserted.
        const int ka = a->FTabOrder < 0 ? INT_MAX : a->FTabOrder;
        const int kb = b->FTabOrder < 0 ? INT_MAX : b->FTabOrder;
        return ka < kb;
    });
    FTabListNumbered = false;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

bool TWinControl::CanFocus() {
    // A hidden or disabled ancestor blocks the focus just as the control's own state does, and the
    // tree must end in a form.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return GetParentForm(this) != nullptr;
}

// A control that cannot take the focus now (hidden, disabled, its form not shown) becomes its
// form's active control and gets the focus when the form is activated.
void TWinControl::SetFocus() {
    TForm* form = GetParentForm(this);
    if (form && form != this)
        form->FActiveControl = this;
    if (!CanFocus())
        return;
    // Handle makes the window if there is none yet. A control that already has the focus is left
    // alone.
    if (GetFocus() != Handle())
        ::SetFocus(Handle());
}

void TWinControl::SetBevelKind(TBevelKind k) {
    if (k == FBevelKind)
        return;
    FBevelKind = k;
    if (FHandle) {
        TControlCanvas::FreeAllHandles();
        SetWindowBevel(FHandle, BevelOf(k));
        // The bevel changes the client area but not the outer size, so the layout is started by
        // hand. Without a window the new kind is used when CreateParams is next called.
        Perform(WM_SIZE, 0, MAKELPARAM(ClientWidth(), ClientHeight()));
    }
}

void TWinControl::Invalidate() {
    if (FHandle)
        InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::Update() {
    if (FHandle)
        UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

TControl* TWinControl::ControlAtPos(TPoint client) const {
    // Searched from the front, so the topmost control wins. Windowed children are left out because
    // they get their own messages; disabled ones are found, and the caller decides about them.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && !dynamic_cast<TWinControl*>(c) && c->BoundsRect().Contains(client))
            return c;
    }
    return nullptr;
}

void TWinControl::AlignControls() {
    // Placing a child calls back here through its SetBounds; the flag makes the outer call the
    // only one that lays out.
    if (FAligning)
        return;
    const bool any = std::any_of(FControls.begin(), FControls.end(),
                                 [](TControl* c) { return c->Visible() && c->Align() != TAlign::alNone; });
    if (!any)
        return;
    FAligning = true;
    TScopeExit done{[this] { FAligning = false; }};
    TRect r = Rect(0, 0, ClientWidth(), ClientHeight());
    // The sides are served in this order and each child shrinks r for the next. In 200 by 100, a
    // top child 20 high gets the full width, a left child 50 wide then gets 0, 20 with a height of
    // 80, and the client child gets the remaining 150 by 80 at 50, 20.
    for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TControl* c : std::vector<TControl*>(FControls)) {
            if (!c->Visible() || c->Align() != kind)
                continue;
            switch (kind) {
            case TAlign::alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // Uses the height the child has after SetBounds, which may differ from the one
                // asked for.
                r.Top += c->Height();
                break;
            case TAlign::alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case TAlign::alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case TAlign::alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case TAlign::alClient:
                // r is not reduced here, so several alClient children share one rectangle. Side
                // children larger than the parent can make r negative, hence the limit at 0.
                c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
                break;
            case TAlign::alNone:
                break;
            }
        }
    }
}

// ---- canvases ----------------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::CreateHandle() {
    TWinControl* window = FControl ? FControl : (FGraphic ? FGraphic->Parent() : nullptr);
    if (!window)
        throw EInvalidOperation("Control has no parent window to draw on");
    // Asking for the handle makes the window if needed, so drawing on a canvas can create its
    // control's window.
    HWND wnd = window->Handle();
    HDC dc = GetDC(wnd);
    if (!dc)
        return;
    if (FGraphic) {
        // Moves the origin to the control and clips to its size, so that drawing outside painting
        // uses the same coordinates as Paint.
        SetViewportOrgEx(dc, FGraphic->Left(), FGraphic->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, FGraphic->Width(), FGraphic->Height());
    }
    // A set FWnd marks the context as taken by this canvas, and FreeHandle goes by it. Field and
    // list entry are always changed together.
    FWnd = wnd;
    SetHandleInternal(dc);
    OpenCanvases().push_back(this);
}

void TControlCanvas::FreeHandle() {
    if (!FWnd) {
        SetHandle(nullptr);            // a context lent for painting: just give it back its objects
        return;
    }
    HWND wnd = FWnd;
    // Both values are saved first, because SetHandle(nullptr) below clears the handle that
    // ReleaseDC needs.
    HDC dc = FHandle;
    FWnd = nullptr;
    auto& open = OpenCanvases();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    if (IsWindow(wnd)) {
        SetHandle(nullptr);
        ReleaseDC(wnd, dc);
    } else {
        SetHandleInternal(nullptr);    // the window system dropped the window and its contexts
    }
}

void TControlCanvas::FreeAllHandles() {
    auto& open = OpenCanvases();
    // Ends because FreeHandle takes its canvas out of the list, which holds only canvases with
    // FWnd set.
    while (!open.empty())
        open.back()->FreeHandle();
}

// ---- TCustomControl, TGraphicControl -----------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

// The canvas goes first, while the window whose context it may hold still exists; ~TWinControl
// destroys that window afterwards.
TCustomControl::~TCustomControl() { FCanvas.reset(); }

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC dc) {
    // A context from GetDC is given back before the painting one is lent. The inner scope takes
    // the canvas off dc even if Paint throws, and before the graphic children are drawn over the
    // result.
    FCanvas->FreeHandle();
    FCanvas->SetHandle(dc);
    {
        TScopeExit detach{[this] { FCanvas->SetHandle(nullptr); }};
        Paint();
    }
    PaintControls(dc);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

// The canvas refers to this control and asks for its parent, so it is dropped before ~TControl
// leaves the parent.
TGraphicControl::~TGraphicControl() { FCanvas.reset(); }

void TGraphicControl::Paint() {}

void TGraphicControl::Invalidate() { TControl::Invalidate(); }
