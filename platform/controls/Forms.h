// Forms, the application object and the screen.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Api.h"
#include "platform/controls/Controls.h"

KIV_API_BEGIN

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsStayOnTop };
// Forms stay where Left and Top put them: the placements other than poDesigned are read and
// kept, not applied.
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDefaultPosOnly, poDefaultSizeOnly,
                       poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

// A form is a top-level window: Left and Top are screen coordinates, and it has no frame of the
// desktop around it, so Width and Height equal ClientWidth and ClientHeight. A new form is hidden
// (Show, or the application's Run for the main form); showing it activates it and gives the
// focus to its ActiveControl (the first tab stop when none is set). Tab and Shift+Tab move the
// focus through the tab stops unless the focused control's WM_GETDLGCODE includes DLGC_WANTTAB.
// The user may size a form whose BorderStyle is bsSizeable (the default) or bsSizeToolWin: the new
// size reaches the controls with an Align, and the whole client area is painted in Color.

class TForm : public TWinControl {
    KIV_DECLARE_CLASS(TForm)
public:
    explicit TForm(TComponent* AOwner);       // an empty form
    ~TForm() override;

    // Form resources: a form class that has a stored description reads it in its constructor
    // with InitInheritedComponent; FormCreate (OnCreate) then runs once the reading is done.
    void InitInheritedComponent(std::string_view description);

    TCanvas* Canvas() { return FCanvas.get(); }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle s);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle s);
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool v) { FAutoScroll = v; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition p) { FPosition = p; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* c);
    bool Active() const { return FActive; }
    void Close();
    // Moves the focus to the next (or previous) tab stop in tab order, wrapping around.
    void SelectNext(TWinControl* current, bool forward);

    void WndProc(TMessage& msg) override;
    void Loaded() override;
    void SetVisible(bool v) override;
    // The components the form owns, in creation order, except those parented by other controls.
    std::vector<TComponent*> GetChildren() const override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnClose;
    TNotifyEvent OnPaint;

protected:
    void CreateParams(TCreateParams& params) override;
    int BevelWidth() const override { return 0; }   // a form's window has no bevel, whatever BevelKind says
    void CreateWnd() override;
    void PaintWindow(HDC dc) override;
    void DoCreate();
    // Dialog keys (Tab, Shift+Tab) are offered to the form before the focused control gets them.
    virtual bool DialogKey(WORD key, TShiftState shift);
    std::unique_ptr<TCanvas> FCanvas;
private:
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    bool FAutoScroll = true;
    TPosition FPosition = TPosition::poDesigned;
    TWinControl* FActiveControl = nullptr;
    bool FActive = false;
    bool FCreated = false;
    void FocusActiveControl();
    friend class TApplication;
    friend class TWinControl;
};

class TApplication : public TComponent {
    KIV_DECLARE_CLASS(TApplication)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;
    void Initialize();
    // Creates a form of class F owned by the application; the first one becomes the main form.
    template <class F>
    void CreateForm(F*& ref) {
        ref = new F(this);
        AddForm(ref);
    }
    void AddForm(TForm* form);
    TForm* MainForm() const { return FMainForm; }
    // Shows the main form and runs the message loop until it closes or Terminate is called.
    // An exception escaping a handler is reported on standard error and the loop goes on.
    void Run();
    void ProcessMessages();                   // pending input, posted messages, timers, paints
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Reports an exception that escaped a handler: to OnException when set, else on stderr.
    void HandleException(const std::exception& e);
    std::string Title;
    std::function<void(TObject* Sender, const std::exception& E)> OnException;
private:
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    friend class TForm;
};

// The one application object; it exists from program start (forms it owns are destroyed with
// it, raising their OnDestroy first).
extern TApplication* Application;

KIV_API_END
