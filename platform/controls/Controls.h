// The component model a component author sees: TControl, TWinControl, TCustomControl, TGraphicControl.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/Object.h"
#include "platform/controls/Graphics.h"
#include "platform/win/Messages.h"
#include "platform/win/Win.h"

// <X11/X.h> defines KeyPress as a number; the classic method name is kept and shielded here, so
// this header may follow the X11 headers (the macro is back in force after it).
#pragma push_macro("KeyPress")
#undef KeyPress

KIV_API_BEGIN

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
// Shift and Ctrl from the key state at this moment, Alt from bit 29 of the key data.
TShiftState KeyDataToShiftState(LPARAM keyData);

enum TControlStyleFlag : unsigned { csAcceptsControls = 1, csCaptureMouse = 2, csClickEvents = 4,
                                    csFramed = 8, csSetCaption = 16, csOpaque = 32, csDoubleClicks = 64 };
using TControlStyle = unsigned;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum class TBorderStyle { bsNone, bsSingle };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TWinControl;
class TGraphicControl;
class TForm;

// The window creation parameters a control may adjust in CreateParams.
struct TCreateParams {
    uint32_t Style = WS_CHILD | WS_CLIPSIBLINGS;
    uint32_t ExStyle = 0;
    uint32_t WindowClassStyle = CS_DBLCLKS;   // removed when csDoubleClicks is not in the control style
    TRect Bounds;
    std::string Caption;
    TNonClientBevel Bevel = TNonClientBevel::NoBevel;
};

class TControl : public TComponent {
    KIV_DECLARE_CLASS(TControl)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual int ClientWidth();
    virtual int ClientHeight();
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    TRect ClientRect() { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    TPoint ClientToScreen(TPoint p);
    TPoint ScreenToClient(TPoint p);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign a);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);

    TColor Color() const { return FColor; }
    void SetColor(TColor c);                 // turns ParentColor off
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* f) { FFont->Assign(f); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);
    int Cursor() const { return FCursor; }
    void SetCursor(int cursor);
    const AnsiString& Caption() const { return FText; }
    void SetCaption(const AnsiString& s) { SetText(s); }
    const AnsiString& Text() const { return FText; }
    virtual void SetText(const AnsiString& s);   // CM_TEXTCHANGED
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle s) { FControlStyle = s; }

    // The message chain: WndProc (message filter: double clicks become presses for controls
    // without csDoubleClicks, windows pass mouse messages to the graphic children under the
    // pointer), then Dispatch (the per-message handlers of the classes: mouse capture, clicks and
    // the mouse events, key events, focus events, painting, cursor), then DefaultHandler (the
    // window system's default handling). A component overriding Dispatch (or WndProc) that
    // handles a message without calling the inherited one replaces the platform's handling of
    // that message completely: no capture, no OnMouseDown, no OnClick.
    virtual void WndProc(TMessage& msg);
    virtual void Dispatch(TMessage& msg);
    virtual void DefaultHandler(TMessage& msg);
    LRESULT Perform(uint32_t msg, WPARAM wParam, LPARAM lParam);

    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();                  // paint at once
    void Refresh() { Repaint(); }
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void Resize();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void FontChanged();
    virtual void ColorChanged();
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    bool FParentFont = true;
    int FCursor = crDefault;
    AnsiString FText;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TAlign FAlign = TAlign::alNone;
    std::unique_ptr<TFont> FFont;
private:
    bool FMouseInside = false;
    bool FClickPending = false;
    bool FAdoptingFont = false;
    void AdoptParentFont();
    void AdoptParentColor();
    void MouseMessage(TMessage& msg);
    void SetMouseCapture(bool capture);
    friend class TWinControl;
};

// The form a control sits on (the top of its parent chain when that is a form), or nullptr.
TForm* GetParentForm(const TControl* control);

// A control with a window of its own (HWND), its children and the keyboard focus.
class TWinControl : public TControl, public IWindowProc {
    KIV_DECLARE_CLASS(TWinControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    HWND Handle();                            // creates the window (and the parents') when needed
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() override;
    int ClientHeight() override;
    void SetVisible(bool v) override;
    void SetEnabled(bool v) override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int i) const { return FControls.at(static_cast<size_t>(i)); }
    std::vector<TComponent*> GetChildren() const override;

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v) { FTabStop = v; }
    int TabOrder() const;
    void SetTabOrder(int order);
    bool Focused();
    virtual bool CanFocus();
    virtual void SetFocus();
    TBevelKind BevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind k);
    bool Ctl3D() const { return FCtl3D; }
    virtual void SetCtl3D(bool v) { FCtl3D = v; }   // controls with a 3D border redraw it

    // The window system's entry: to WndProc. Exceptions of handlers pass on to the message loop
    // (TApplication reports them); window contexts taken by canvases outside painting are
    // released when the outermost message returns.
    void WindowProc(HWND wnd, TMessage& msg) override;
    void WndProc(TMessage& msg) override;
    // WM_PAINT (erase unless WM_ERASEBKGND answers 1, then PaintWindow), WM_ERASEBKGND (fills
    // with Color), WM_SIZE (aligns children, Resize), WM_SETFOCUS/WM_KILLFOCUS (OnEnter/OnExit),
    // WM_KEYDOWN/WM_KEYUP/WM_CHAR (KeyDown/KeyUp/KeyPress: a key set to 0 is swallowed, else the
    // message goes on to DefaultHandler with the key as changed), WM_SETCURSOR.
    void Dispatch(TMessage& msg) override;
    void DefaultHandler(TMessage& msg) override;       // DefWindowProc of the handle
    void Loaded() override;                            // applies the tab orders read
    void Invalidate() override;
    void Update() override;
    void Repaint() override;

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // Tab order of the child controls that are windows.
    std::vector<TWinControl*> TabList() const { return FTabList; }
    // The visible graphic child at a client point (the topmost), or nullptr.
    TControl* ControlAtPos(TPoint client) const;
    // Places the children with an Align other than alNone inside the client area.
    void AlignControls();

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Painting for windows without their own Paint: background, then graphic children.
    virtual void PaintWindow(HDC dc);
    void PaintControls(HDC dc);                // graphic (windowless) children over the window
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char& key);
    // The width of the bevel the window is made with, on each side.
    virtual int BevelWidth() const;
    bool FTabStop = false;
    TBevelKind FBevelKind = TBevelKind::bkNone;
    bool FCtl3D = true;
private:
    HWND FHandle = nullptr;
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    int FTabOrder = -1;                        // as set; the position in the parent's tab list rules
    // TabOrder() answers from positions numbered once after the tab list last changed.
    mutable int FTabIndex = -1;                // this control's position when its parent's list was numbered
    mutable bool FTabListNumbered = false;     // every control of FTabList has its FTabIndex
    bool FCreating = false;
    bool FSizeSeen = false;
    bool FDestroying = false;
    bool FAligning = false;
    TControl* FMouseControl = nullptr;         // graphic child under the pointer
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    void CreateHandleInOrder();
    void CreateChildHandles();
    void ForgetHandles();
    void UpdateBoundsFromWindow();
    void WMPaint(TMessage& msg);
    void WMSetCursor(TMessage& msg);
    void KeyMessage(TMessage& msg);
    bool RouteToGraphicChild(TMessage& msg);
    friend class TControl;
    friend class TForm;
};

// The window canvas of a control. While the control paints (WM_PAINT) it draws on the paint
// context; at any other time (after a key, a click, a timer tick, or from code) it takes one with
// GetDC on demand, so what it draws shows at once, and gives it back when the outermost message
// returns or windows move, show or hide. A graphic control's canvas draws on its parent's
// window, at the control's place and clipped to it.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TWinControl* control) : FControl(control) {}
    explicit TControlCanvas(TGraphicControl* control) : FGraphic(control) {}
    ~TControlCanvas() override;
    void FreeHandle();
    // Releases the window contexts of every control canvas (done when the outermost message
    // returns, and when windows move, show, hide or go).
    static void FreeAllHandles();
protected:
    void CreateHandle() override;
private:
    TWinControl* FControl = nullptr;
    TGraphicControl* FGraphic = nullptr;
    HWND FWnd = nullptr;
};

// A window with its own canvas and a Paint to override.
class TCustomControl : public TWinControl {
    KIV_DECLARE_CLASS(TCustomControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() { return FCanvas.get(); }
protected:
    virtual void Paint();
    void PaintWindow(HDC dc) override;         // the canvas on the paint DC, then Paint
    std::unique_ptr<TControlCanvas> FCanvas;
};

// A control without a window, painted by its parent on the parent's canvas (TLabel).
class TGraphicControl : public TControl {
    KIV_DECLARE_CLASS(TGraphicControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return FCanvas.get(); }
    virtual void Paint();
    void Invalidate() override;
protected:
    std::unique_ptr<TCanvas> FCanvas;          // a TControlCanvas
    friend class TWinControl;
};

KIV_API_END

#pragma pop_macro("KeyPress")
