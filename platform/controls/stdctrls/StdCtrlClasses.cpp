// Registers the standard controls with the class registry; their published property tables.
#include "platform/controls/stdctrls/StdCtrlClasses.h"

#include "platform/classes/ClassInfo.h"
#include "platform/controls/stdctrls/MwCustomEdit.h"
#include "platform/controls/stdctrls/StdCtrls.h"

namespace {

// The writer leaves a property out while it has the value the class's constructor sets.
TPropInfo& OmitDefault(TPropInfo& p) {
    p.OmitDefault = true;
    // Returns the same reference it was given, so the call that adds a property can be wrapped in
    // place.
    return p;
}

// A name's position is the enum value it stands for, because the getters and setters below cast
// straight between the enum and a number. The order must therefore follow TBorderStyle.
const std::vector<std::string> BorderStyleNames = {"bsNone", "bsSingle"};
const std::vector<std::string> ScrollStyleNames = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
// taCenter comes last, at 2, to match the values of TAlignment; sorting the names by position on
// screen would swap two of them.
const std::vector<std::string> AlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};

// Properties every edit shares; C is the published class.
template <class C>
void EditProps(TPropBuilder<C>& p) {
    // The lambdas take C rather than a common base, so one template serves both TEdit and TMemo
    // with their own builders.
    OmitDefault(p.Enum("BorderStyle", BorderStyleNames, [](C& e) { return static_cast<int>(e.BorderStyle()); },
                       [](C& e, int64_t v) { e.SetBorderStyle(static_cast<TBorderStyle>(v)); }));
    OmitDefault(p.Boolean("HideSelection", [](C& e) { return e.HideSelection(); },
                          [](C& e, int64_t v) { e.SetHideSelection(v != 0); }));
    // Numbers arrive as int64_t and are narrowed to int here, without a range check in the table.
    OmitDefault(p.Integer("MaxLength", [](C& e) { return e.MaxLength(); },
                          [](C& e, int64_t v) { e.SetMaxLength(static_cast<int>(v)); }));
    OmitDefault(p.Boolean("ReadOnly", [](C& e) { return e.ReadOnly(); }, [](C& e, int64_t v) { e.SetReadOnly(v != 0); }));
}

}  // namespace

// Has no property table of its own, unlike the classes below.
KIV_IMPLEMENT_CLASS(TButton, TCustomControl)

KIV_IMPLEMENT_CLASS(TLabel, TGraphicControl, [](TPropBuilder<TLabel>& p) {
    // Setters receive the enum as its number, so the cast relies on AlignmentNames being in enum
    // order.
    OmitDefault(p.Enum("Alignment", AlignmentNames, [](TLabel& l) { return static_cast<int>(l.Alignment()); },
                       [](TLabel& l, int64_t v) { l.SetAlignment(static_cast<TAlignment>(v)); }));
    OmitDefault(p.Boolean("AutoSize", [](TLabel& l) { return l.AutoSize(); }, [](TLabel& l, int64_t v) { l.SetAutoSize(v != 0); }));
    OmitDefault(p.Boolean("Transparent", [](TLabel& l) { return l.Transparent(); },
                          [](TLabel& l, int64_t v) { l.SetTransparent(v != 0); }));
})

KIV_IMPLEMENT_CLASS(TEdit, TCustomEdit, [](TPropBuilder<TEdit>& p) {
    OmitDefault(p.Boolean("AutoSelect", [](TEdit& e) { return e.AutoSelect(); }, [](TEdit& e, int64_t v) { e.SetAutoSelect(v != 0); }));
    OmitDefault(p.Boolean("AutoSize", [](TEdit& e) { return e.AutoSize(); }, [](TEdit& e, int64_t v) { e.SetAutoSize(v != 0); }));
    // Adds the four shared edit properties between AutoSize and Text.
    EditProps(p);
    OmitDefault(p.String("Text", [](TEdit& e) { return e.Text(); }, [](TEdit& e, const AnsiString& v) { e.SetText(v); }));
    // An event is published as a reference to the member itself, so one accessor serves for both
    // reading and assigning the handler.
    p.Event<TNotifyEvent>("OnChange", [](TEdit& e) -> TNotifyEvent& { return e.OnChange; });
})

KIV_IMPLEMENT_CLASS(TMemo, TCustomMemo, [](TPropBuilder<TMemo>& p) {
    // There is only a getter: the memo owns its list, so the contents are changed through that
    // object and the list itself is never replaced.
    p.Strings("Lines", [](TMemo& m) -> TPersistent* { return m.Lines(); });
    EditProps(p);
    OmitDefault(p.Enum("ScrollBars", ScrollStyleNames, [](TMemo& m) { return static_cast<int>(m.ScrollBars()); },
                       [](TMemo& m, int64_t v) { m.SetScrollBars(static_cast<TScrollStyle>(v)); }));
    OmitDefault(p.Boolean("WantReturns", [](TMemo& m) { return m.WantReturns(); },
                          [](TMemo& m, int64_t v) { m.SetWantReturns(v != 0); }));
    OmitDefault(p.Boolean("WantTabs", [](TMemo& m) { return m.WantTabs(); }, [](TMemo& m, int64_t v) { m.SetWantTabs(v != 0); }));
    OmitDefault(p.Boolean("WordWrap", [](TMemo& m) { return m.WordWrap(); }, [](TMemo& m, int64_t v) { m.SetWordWrap(v != 0); }));
    p.Event<TNotifyEvent>("OnChange", [](TMemo& m) -> TNotifyEvent& { return m.OnChange; });
})

KIV_IMPLEMENT_CLASS(TListBox, TCustomControl, [](TPropBuilder<TListBox>& p) {
    OmitDefault(p.Enum("BorderStyle", BorderStyleNames, [](TListBox& l) { return static_cast<int>(l.BorderStyle()); },
                       [](TListBox& l, int64_t v) { l.SetBorderStyle(static_cast<TBorderStyle>(v)); }));
    // As with the memo's Lines, this hands out the list object itself and has no setter.
    p.Strings("Items", [](TListBox& l) -> TPersistent* { return l.Items(); });
    OmitDefault(p.Integer("ItemIndex", [](TListBox& l) { return l.ItemIndex(); },
                          [](TListBox& l, int64_t v) { l.SetItemIndex(static_cast<int>(v)); }));
    OmitDefault(p.Boolean("Sorted", [](TListBox& l) { return l.Sorted(); }, [](TListBox& l, int64_t v) { l.SetSorted(v != 0); }));
})

KIV_IMPLEMENT_CLASS(TmwCustomEdit, TCustomMemo, [](TPropBuilder<TmwCustomEdit>& p) {
    // EditProps is not used here, so BorderStyle, HideSelection and MaxLength are not in this
    // table; neither are ScrollBars and WordWrap, which the constructor sets.
    p.Strings("Lines", [](TmwCustomEdit& e) -> TPersistent* { return e.Lines(); });
    // The constructor leaves the limit at 10, so that value is left out when writing. A negative
    // number read in becomes 0 in SetMaxUndo.
    OmitDefault(p.Integer("MaxUndo", [](TmwCustomEdit& e) { return e.MaxUndo(); },
                          [](TmwCustomEdit& e, int64_t v) { e.SetMaxUndo(static_cast<int>(v)); }));
    // ReadOnly and WantTabs do not go through OmitDefault, unlike the same properties of TMemo.
    p.Boolean("ReadOnly", [](TmwCustomEdit& e) { return e.ReadOnly(); }, [](TmwCustomEdit& e, int64_t v) { e.SetReadOnly(v != 0); });
    p.Boolean("WantTabs", [](TmwCustomEdit& e) { return e.WantTabs(); }, [](TmwCustomEdit& e, int64_t v) { e.SetWantTabs(v != 0); });
    // Gives access to the control's own FKeystrokes object, so bindings are changed in place
    // without going through SetKeystrokes.
    p.Strings("Keystrokes", [](TmwCustomEdit& e) -> TPersistent* { return e.Keystrokes(); });
    p.Event<TNotifyEvent>("OnChange", [](TmwCustomEdit& e) -> TNotifyEvent& { return e.OnChange; });
})

void RegisterStdCtrlClasses() {
    // Lists just the concrete controls; bases such as TCustomMemo are not registered here. A new
    // control needs an entry in this list as well as its KIV_IMPLEMENT_CLASS.
    RegisterClasses({&TButton::StaticClass(), &TLabel::StaticClass(), &TEdit::StaticClass(), &TMemo::StaticClass(),
                     &TListBox::StaticClass(), &TmwCustomEdit::StaticClass()});
}
