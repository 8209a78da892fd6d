// Registers TForm and the component model's classes; their published property tables.
#include "platform/controls/ControlClasses.h"

#include "platform/classes/ClassInfo.h"
#include "platform/controls/Forms.h"

namespace {

using TIdents = std::vector<std::pair<std::string, int64_t>>;

// Built at the first call and then kept, so the table is ready whenever the Cursor property's
// description asks for it, whatever the order of static initialisation. The codes come from the cr
// constants, so a new cursor needs a line here before a description can use its name.
const TIdents& CursorIdents() {
    static const TIdents idents = {
        {"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
        {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS}, {"crSizeNWSE", crSizeNWSE},
        {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
        {"crNoDrop", crNoDrop}, {"crHSplit", crHSplit}, {"crVSplit", crVSplit}, {"crHandPoint", crHandPoint}};
    return idents;
}

// The names a description may use for a font's charset, with the numbers Windows gives them:
// RUSSIAN_CHARSET is 204, for example. The largest, 255, is also the upper bound the Charset
// property sets below.
const TIdents& CharsetIdents() {
    static const TIdents idents = {
        {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"MAC_CHARSET", 77},
        {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130}, {"GB2312_CHARSET", 134},
        {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161}, {"TURKISH_CHARSET", 162},
        {"VIETNAMESE_CHARSET", 163}, {"HEBREW_CHARSET", 177}, {"ARABIC_CHARSET", 178},
        {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};
    return idents;
}

// The writer leaves a property out while it has the value the class's constructor sets.
TPropInfo& OmitDefault(TPropInfo& p) {
    // Returns the same property it was given, so the helpers nest: Cursor passes the result of
    // OmitDefault straight on to InRange.
    p.OmitDefault = true;
    return p;
}

// Read for compatibility with stored descriptions, never written back.
void NotStored(TPropInfo& p) {
    // The answer is false whatever the object's state. The helper returns nothing, so it has to be
    // the outermost one, as for Size, where it wraps InRange.
    p.Stored = [](TPersistent*) { return false; };
}

// Values outside lo to hi are errors of the description.
TPropInfo& InRange(TPropInfo& p, int64_t lo, int64_t hi) {
    // Both bounds belong to the range: with 0 and 255, as for Charset, 255 is accepted and 256 is
    // not.
    p.Min = lo;
    p.Max = hi;
    return p;
}

// The largest font size in points whose height in pixels (at 96 dpi) is an integer.
constexpr int64_t kLargestFontSize = int64_t{INT32_MAX} * 72 / 96;

// A dynamic_cast, so classes derived from TForm count as forms too. The Stored rules of TControl
// need this test because they are inherited by forms and must decide by the object's real class.
bool IsForm(TPersistent* o) { return dynamic_cast<TForm*>(o) != nullptr; }

}  // namespace

// No table is given, so this class adds no published property; it is the common base that TFont,
// TPen and TBrush name below.
KIV_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)

KIV_IMPLEMENT_CLASS(TFont, TGraphicsObject, [](TPropBuilder<TFont>& p) {
    // A charset is a byte.
    InRange(p.Ident("Charset", CharsetIdents(), [](TFont& f) { return f.Charset(); },
                    [](TFont& f, int64_t v) { f.SetCharset(static_cast<int>(v)); }), 0, 255);
    // The table carries ordinal values as int64_t, so getters widen and setters cast back to the
    // property's own type. The same pattern holds for the integers, enums and booleans below.
    p.Color("Color", [](TFont& f) { return f.Color(); }, [](TFont& f, int64_t v) { f.SetColor(static_cast<TColor>(v)); });
    // This is the form in which a font's size is written. Size, further down, is another way to
    // set it and is only read.
    p.Integer("Height", [](TFont& f) { return f.Height(); }, [](TFont& f, int64_t v) { f.SetHeight(static_cast<int>(v)); });
    p.String("Name", [](TFont& f) { return f.Name(); }, [](TFont& f, const AnsiString& v) { f.SetName(v); });
    // The mask 15 is 1 + 2 + 4 + 8, one bit for each of the four names, so no other bit reaches
    // SetStyle. A fifth style would need a wider mask as well as a name, and the names must stay
    // in the order of the TFontStyles bits.
    p.Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, [](TFont& f) { return f.Style(); },
          [](TFont& f, int64_t v) { f.SetStyle(static_cast<TFontStyles>(v & 15)); });
    // Sizes whose height (points at 96 dpi) fits in an integer.
    NotStored(InRange(p.Integer("Size", [](TFont& f) { return f.Size(); }, [](TFont& f, int64_t v) { f.SetSize(static_cast<int>(v)); }),
                      -kLargestFontSize, kLargestFontSize));
    // A description that gives a pitch loads without an error, but the value is dropped: the
    // setter does nothing and the getter answers 0, which is fpDefault.
    NotStored(p.Enum("Pitch", {"fpDefault", "fpVariable", "fpFixed"}, [](TFont&) { return 0; }, [](TFont&, int64_t) {}));
})

KIV_IMPLEMENT_CLASS(TPen, TGraphicsObject, [](TPropBuilder<TPen>& p) {
    p.Color("Color", [](TPen& x) { return x.Color(); }, [](TPen& x, int64_t v) { x.SetColor(static_cast<TColor>(v)); });
    // Enum names are matched to values by position: pmBlack is 0 and pmCopy, the fifth, is 4,
    // which the setter casts to TPenMode. The list must therefore follow the enum's order, and a
    // name put in the middle would change the meaning of those after it. The other Enum lists in
    // this file work the same way.
    p.Enum("Mode", {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmXor"},
           [](TPen& x) { return static_cast<int>(x.Mode()); }, [](TPen& x, int64_t v) { x.SetMode(static_cast<TPenMode>(v)); });
    p.Enum("Style", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
           [](TPen& x) { return static_cast<int>(x.Style()); }, [](TPen& x, int64_t v) { x.SetStyle(static_cast<TPenStyle>(v)); });
    p.Integer("Width", [](TPen& x) { return x.Width(); }, [](TPen& x, int64_t v) { x.SetWidth(static_cast<int>(v)); });
})

KIV_IMPLEMENT_CLASS(TBrush, TGraphicsObject, [](TPropBuilder<TBrush>& p) {
    p.Color("Color", [](TBrush& x) { return x.Color(); }, [](TBrush& x, int64_t v) { x.SetColor(static_cast<TColor>(v)); });
    // Just two styles are published, so 0 and 1 are the values a description can name here.
    p.Enum("Style", {"bsSolid", "bsClear"}, [](TBrush& x) { return static_cast<int>(x.Style()); },
           [](TBrush& x, int64_t v) { x.SetStyle(static_cast<TBrushStyle>(v)); });
})

KIV_IMPLEMENT_CLASS(TCanvas, TPersistent)
KIV_IMPLEMENT_CLASS(TBitmap, TPersistent)

KIV_IMPLEMENT_CLASS(TControl, TComponent, [](TPropBuilder<TControl>& p) {
    p.Integer("Left", [](TControl& c) { return c.Left(); }, [](TControl& c, int64_t v) { c.SetLeft(static_cast<int>(v)); });
    p.Integer("Top", [](TControl& c) { return c.Top(); }, [](TControl& c, int64_t v) { c.SetTop(static_cast<int>(v)); });
    // A form stores its client size instead (the same numbers: forms have no frame).
    p.Integer("Width", [](TControl& c) { return c.Width(); }, [](TControl& c, int64_t v) { c.SetWidth(static_cast<int>(v)); })
        .Stored = [](TPersistent* o) { return !IsForm(o); };
    // As with Width, the Stored rule only stops the writing. The setter still works on a form, so
    // a description that gives a form's Height can be read.
    p.Integer("Height", [](TControl& c) { return c.Height(); }, [](TControl& c, int64_t v) { c.SetHeight(static_cast<int>(v)); })
        .Stored = [](TPersistent* o) { return !IsForm(o); };
    // Forms are hidden until shown, controls visible until hidden.
    p.Boolean("Visible", [](TControl& c) { return c.Visible(); }, [](TControl& c, int64_t v) { c.SetVisible(v != 0); })
        .Stored = [](TPersistent* o) { return static_cast<TControl*>(o)->Visible() == IsForm(o); };
    OmitDefault(p.Boolean("Enabled", [](TControl& c) { return c.Enabled(); }, [](TControl& c, int64_t v) { c.SetEnabled(v != 0); }));
    // Written only while the colour is the control's own. SetColor turns ParentColor off, so
    // reading Color alone brings back both facts.
    p.Color("Color", [](TControl& c) { return c.Color(); }, [](TControl& c, int64_t v) { c.SetColor(static_cast<TColor>(v)); })
        .Stored = [](TPersistent* o) { return !static_cast<TControl*>(o)->ParentColor(); };
    // If a description gives both Color and ParentColor, the one read later wins: SetColor clears
    // ParentColor, and SetParentColor(true) takes the parent's colour again when there is a
    // parent.
    OmitDefault(p.Boolean("ParentColor", [](TControl& c) { return c.ParentColor(); },
                          [](TControl& c, int64_t v) { c.SetParentColor(v != 0); }));
    // A form has no parent to take a font from: its font is its own whatever ParentFont says.
    p.Object("Font", [](TControl& c) -> TPersistent* { return c.Font(); })
        .Stored = [](TPersistent* o) { return IsForm(o) || !static_cast<TControl*>(o)->ParentFont(); };
    // Changing the font's properties has the same effect as setting ParentFont to false: the
    // font's OnChange calls TControl::FontChanged, which clears the flag unless the control is
    // just adopting its parent's font.
    OmitDefault(p.Boolean("ParentFont", [](TControl& c) { return c.ParentFont(); }, [](TControl& c, int64_t v) { c.SetParentFont(v != 0); }));
    // Cursor codes are 16-bit.
    InRange(OmitDefault(p.Ident("Cursor", CursorIdents(), [](TControl& c) { return c.Cursor(); },
                                [](TControl& c, int64_t v) { c.SetCursor(static_cast<int>(v)); })), -32768, 32767);
    OmitDefault(p.String("Caption", [](TControl& c) { return c.Caption(); }, [](TControl& c, const AnsiString& v) { c.SetCaption(v); }));
    // The positions must match TAlign, from alNone at 0 to alClient at 5. The setter makes the
    // parent lay out its children again if the value changes.
    OmitDefault(p.Enum("Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"},
                       [](TControl& c) { return static_cast<int>(c.Align()); },
                       [](TControl& c, int64_t v) { c.SetAlign(static_cast<TAlign>(v)); }));
    // An event accessor returns a reference to the handler field itself, so one function serves
    // both for reading the handler and for assigning it. The template argument has to be the
    // field's exact type.
    p.Event<TNotifyEvent>("OnClick", [](TControl& c) -> TNotifyEvent& { return c.OnClick; });
    p.Event<TNotifyEvent>("OnDblClick", [](TControl& c) -> TNotifyEvent& { return c.OnDblClick; });
    p.Event<TMouseEvent>("OnMouseDown", [](TControl& c) -> TMouseEvent& { return c.OnMouseDown; });
    p.Event<TMouseEvent>("OnMouseUp", [](TControl& c) -> TMouseEvent& { return c.OnMouseUp; });
    p.Event<TMouseMoveEvent>("OnMouseMove", [](TControl& c) -> TMouseMoveEvent& { return c.OnMouseMove; });
    p.Event<TNotifyEvent>("OnResize", [](TControl& c) -> TNotifyEvent& { return c.OnResize; });
})

KIV_IMPLEMENT_CLASS(TWinControl, TControl, [](TPropBuilder<TWinControl>& p) {
    // TWinControl::CreateParams turns this into the WS_TABSTOP style when the window is made.
    OmitDefault(p.Boolean("TabStop", [](TWinControl& c) { return c.TabStop(); },
                          [](TWinControl& c, int64_t v) { c.SetTabStop(v != 0); }));
    // -1 for none. No upper bound below the integer's: the writer writes each control's place in
    // its parent's tab order, and a parent may hold more than 32767 controls.
    InRange(p.Integer("TabOrder", [](TWinControl& c) { return c.TabOrder(); },
                      [](TWinControl& c, int64_t v) { c.SetTabOrder(static_cast<int>(v)); }), -1, INT32_MAX)
        .Stored = [](TPersistent* o) { return static_cast<TWinControl*>(o)->TabOrder() >= 0; };
    // BevelOf in Controls.cpp maps these kinds to the window's bevels and BevelWidth gives their
    // thickness, so a new kind needs an entry in both as well as a name here.
    OmitDefault(p.Enum("BevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"},
                       [](TWinControl& c) { return static_cast<int>(c.BevelKind()); },
                       [](TWinControl& c, int64_t v) { c.SetBevelKind(static_cast<TBevelKind>(v)); }));
    OmitDefault(p.Boolean("Ctl3D", [](TWinControl& c) { return c.Ctl3D(); },
                          [](TWinControl& c, int64_t v) { c.SetCtl3D(v != 0); }));
    p.Event<TKeyEvent>("OnKeyDown", [](TWinControl& c) -> TKeyEvent& { return c.OnKeyDown; });
    p.Event<TKeyEvent>("OnKeyUp", [](TWinControl& c) -> TKeyEvent& { return c.OnKeyUp; });
    p.Event<TKeyPressEvent>("OnKeyPress", [](TWinControl& c) -> TKeyPressEvent& { return c.OnKeyPress; });
    p.Event<TNotifyEvent>("OnEnter", [](TWinControl& c) -> TNotifyEvent& { return c.OnEnter; });
    p.Event<TNotifyEvent>("OnExit", [](TWinControl& c) -> TNotifyEvent& { return c.OnExit; });
})

KIV_IMPLEMENT_CLASS(TCustomControl, TWinControl)
KIV_IMPLEMENT_CLASS(TGraphicControl, TControl)

KIV_IMPLEMENT_CLASS(TForm, TWinControl, [](TPropBuilder<TForm>& p) {
    // ClientWidth and ClientHeight have no Stored rule of their own here; a form's size is written
    // through them because Width and Height are held back for forms.
    p.Integer("ClientWidth", [](TForm& f) { return f.ClientWidth(); },
              [](TForm& f, int64_t v) { f.SetClientWidth(static_cast<int>(v)); });
    p.Integer("ClientHeight", [](TForm& f) { return f.ClientHeight(); },
              [](TForm& f, int64_t v) { f.SetClientHeight(static_cast<int>(v)); });
    // Not wrapped in OmitDefault, unlike the properties after it, so no value is marked as one to
    // leave out.
    p.Boolean("AutoScroll", [](TForm& f) { return f.AutoScroll(); }, [](TForm& f, int64_t v) { f.SetAutoScroll(v != 0); });
    OmitDefault(p.Enum("BorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
                       [](TForm& f) { return static_cast<int>(f.BorderStyle()); },
                       [](TForm& f, int64_t v) { f.SetBorderStyle(static_cast<TFormBorderStyle>(v)); }));
    OmitDefault(p.Enum("FormStyle", {"fsNormal", "fsStayOnTop"}, [](TForm& f) { return static_cast<int>(f.FormStyle()); },
                       [](TForm& f, int64_t v) { f.SetFormStyle(static_cast<TFormStyle>(v)); }));
    OmitDefault(p.Enum("Position", {"poDesigned", "poDefault", "poScreenCenter", "poDefaultPosOnly", "poDefaultSizeOnly",
                                    "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
                       [](TForm& f) { return static_cast<int>(f.Position()); },
                       [](TForm& f, int64_t v) { f.SetPosition(static_cast<TPosition>(v)); }));
    // Written by other tools for their own use; read and ignored.
    NotStored(p.Integer("PixelsPerInch", [](TForm&) { return 96; }, [](TForm&, int64_t) {}));
    // The getters of these ignored properties return constants and their setters drop the value
    // read, so such a description loads and the form stays as it is. NotStored keeps the constants
    // out of what is written.
    NotStored(p.Integer("TextHeight", [](TForm&) { return 13; }, [](TForm&, int64_t) {}));
    NotStored(p.Boolean("OldCreateOrder", [](TForm&) { return false; }, [](TForm&, int64_t) {}));
    NotStored(p.Boolean("Scaled", [](TForm&) { return true; }, [](TForm&, int64_t) {}));
    p.Event<TNotifyEvent>("OnCreate", [](TForm& f) -> TNotifyEvent& { return f.OnCreate; });
    p.Event<TNotifyEvent>("OnDestroy", [](TForm& f) -> TNotifyEvent& { return f.OnDestroy; });
    p.Event<TNotifyEvent>("OnActivate", [](TForm& f) -> TNotifyEvent& { return f.OnActivate; });
    p.Event<TNotifyEvent>("OnDeactivate", [](TForm& f) -> TNotifyEvent& { return f.OnDeactivate; });
    // A TNotifyEvent is called with the sender alone, so a handler has no argument through which
    // it could refuse the close.
    p.Event<TNotifyEvent>("OnClose", [](TForm& f) -> TNotifyEvent& { return f.OnClose; });
    p.Event<TNotifyEvent>("OnPaint", [](TForm& f) -> TNotifyEvent& { return f.OnPaint; });
})

KIV_IMPLEMENT_CLASS(TApplication, TComponent)

void RegisterControlClasses() {
    // Hands over the two classes by their class information. The others described above are not in
    // this list: they serve as bases, as property objects such as TFont, or as classes this call
    // leaves out.
    RegisterClasses({&TForm::StaticClass(), &TCustomControl::StaticClass()});
}
