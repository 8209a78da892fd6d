// The workbench's gestures on the canvas: selection, dragging and resizing on the grid, keyboard
// nudges, deletion and reordering, with the grid and the selection's handles drawn.
#pragma once

#include <cstdint>
#include <functional>

#include "components/designer/KivEditor.h"

// The design handler of one canvas (a TKivEditor put into design mode for the surface's
// lifetime). It changes the canvas's elements and says so through its events; undo, saving and
// the property list are its owner's.
class TDesignSurface : public TKivDesignHandler {
public:
    static constexpr int GridStep = 8;
    static constexpr int HandleSize = 5;
    static constexpr int MinSize = 2;

    explicit TDesignSurface(TKivEditor* canvas);
    ~TDesignSurface() override;
    TDesignSurface(const TDesignSurface&) = delete;
    TDesignSurface& operator=(const TDesignSurface&) = delete;

    TKivEditor* Canvas() const { return FCanvas; }
    // The selected element's index, or -1.
    int Selection() const { return FSelection; }
    TKivControl* Selected() const { return FCanvas->Controls()->Objects(FSelection); }
    // Selects the element at `index` (-1, or an index the list lacks: nothing); repaints and
    // raises OnSelect when the selection changes.
    void Select(int index);
    bool Dragging() const { return FDrag != TDrag::None; }

    // Adds an element of `kind` at its default size at the first free spot on the grid, on top
    // and last in Tab order, and selects it.
    void AddElement(const TClassInfo& kind);
    // The first grid point, row by row from the top left, where an element of `size` fits in
    // the canvas without touching another element (the top left grid point when none does).
    TPoint FreeSpot(TPoint size) const;

    // The element a press at (x, y) selects: the topmost (latest in the list) whose rectangle
    // holds the point, edges included and disabled ones too; -1 for none. Elements of negative
    // size are taken by the rectangle they span.
    int HitTest(int x, int y) const;
    // The selection's handle under (x, y): 0 top left, then clockwise to 7 left; -1 for none.
    int HandleAt(int x, int y) const;
    // The 5 x 5 square of a handle of the selection.
    TRect HandleRect(int handle) const;

    // A change of the design is complete: the element it concerned before and after (-1 for
    // none; a deletion gives -1 after, an addition -1 before).
    std::function<void(int before, int after)> OnChange;
    // The selection changed.
    std::function<void()> OnSelect;
    // The selection moved or changed size in a drag that is not finished.
    std::function<void()> OnDrag;
    // A key the surface does not use (Ctrl+Z, Ctrl+Y, Ctrl+S...).
    std::function<void(WORD key, TShiftState shift)> OnCommandKey;

    void DesignMouseDown(int x, int y, TShiftState shift) override;
    void DesignMouseMove(int x, int y, TShiftState shift) override;
    void DesignMouseUp(int x, int y, TShiftState shift) override;
    void DesignCaptureLost() override;
    void DesignKeyDown(WORD key, TShiftState shift) override;
    int DesignCursor(int x, int y) override;
    void DesignPaintUnder(TCanvas& canvas) override;
    void DesignPaintOver(TCanvas& canvas) override;

private:
    enum class TDrag { None, Move, Resize };
    struct TBox {
        int64_t L = 0, T = 0, R = 0, B = 0;   // normalised: L <= R, T <= B
    };
    static TBox BoxOf(const TKivControl& e);

    TKivEditor* FCanvas;
    int FSelection = -1;
    TDrag FDrag = TDrag::None;
    int FHandle = -1;
    int FStartX = 0, FStartY = 0;
    int32_t FOrigin[4] = {};   // left, top, width, height at the press

    void DragTo(int x, int y, bool snap);
    void EndDrag();
    void CancelDrag();
    void Changed(int before, int after);
    bool SetBounds(TKivControl& e, int64_t left, int64_t top, int64_t width, int64_t height);
};
