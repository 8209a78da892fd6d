// The gallery's form: its fields, read from its stored description (app/gallery/Gallery.kfm), and
// the handlers that report the components' events in labels.
#include "app/gallery/GalleryForm.h"

#include "components/valuelist/kivvalues.h"
#include "platform/base/NumberText.h"

KIV_IMPLEMENT_CLASS(TGalleryForm, TForm)

namespace {

template <class T>
T* FieldOf(TComponent* form, const char* name) {
    T* component = dynamic_cast<T*>(form->FindComponent(name));
    if (!component)
        throw EComponentError(std::string("The gallery's form description lacks ") + name);
    return component;
}

}  // namespace

TGalleryForm::TGalleryForm(TComponent* AOwner) : TForm(AOwner) {
    PublishMethod<TGalleryForm, TObjectClick>("KivEditor1ObjectEnter", [](TGalleryForm* f) -> TObjectClick {
        return [f](TObject* s, int32_t i) { f->KivEditor1ObjectEnter(s, i); };
    });
    PublishMethod<TGalleryForm, TObjectClick>("KivEditor1ObjectClick", [](TGalleryForm* f) -> TObjectClick {
        return [f](TObject* s, int32_t i) { f->KivEditor1ObjectClick(s, i); };
    });
    PublishMethod<TGalleryForm, TNotifyEvent>("KivEditor1Timer", [](TGalleryForm* f) -> TNotifyEvent {
        return [f](TObject* s) { f->KivEditor1Timer(s); };
    });
    PublishMethod<TGalleryForm, TKivObjectEnter>("ValueList1ObjectEnter", [](TGalleryForm* f) -> TKivObjectEnter {
        return [f](TObject* s, int32_t i) { f->ValueList1ObjectEnter(s, i); };
    });
    PublishMethod<TGalleryForm, TKivObjectLeave>("ValueList1ObjectLeave", [](TGalleryForm* f) -> TKivObjectLeave {
        return [f](TObject* s, int32_t i, AnsiString& n, const AnsiString& o, bool& l) {
            f->ValueList1ObjectLeave(s, i, n, o, l);
        };
    });
    PublishMethod<TGalleryForm, TKivObjectComplexEdit>(
        "ValueList1ObjectComplexEdit", [](TGalleryForm* f) -> TKivObjectComplexEdit {
            return [f](TObject* s, int32_t i, AnsiString& n) { f->ValueList1ObjectComplexEdit(s, i, n); };
        });
    InitInheritedComponent(GalleryFormDescription());
}

TGalleryForm::~TGalleryForm() = default;

// The form's own step comes first among the components read: the fields and the value list's
// entries are in place before any window is made (the designer's Loaded makes them all).
// A form made for editing (kivform) reads whatever description it is given the same way.
void TGalleryForm::Loaded() {
    ColorMemo1 = FieldOf<TKivColorMemo>(this, "ColorMemo1");
    KivColor1 = FieldOf<TKivColor>(this, "KivColor1");
    // The control publishes no text, keywords or fonts: it takes the memo's, so that the two
    // show the same sample in the same styles.
    KivColor1->AssignLines(*ColorMemo1->Lines());
    KivColor1->AssignKeyWords(*ColorMemo1->KeyWords());
    KivColor1->CommentFont()->Assign(ColorMemo1->KommentarFont());
    KivColor1->StandardFont()->Assign(ColorMemo1->StandardFont());
    KivColor1->KeywordFont()->Assign(ColorMemo1->KeywordFont());
    KivColor1->StringFont()->Assign(ColorMemo1->StringFont());
    KivColor1->IntegerFont()->Assign(ColorMemo1->INtegerFont());
    KivColor1->SymbolFont()->Assign(ColorMemo1->SymboFont());
    KivEditor1 = FieldOf<TKivEditor>(this, "KivEditor1");
    EnterLabel = FieldOf<TLabel>(this, "EnterLabel");
    ClickLabel = FieldOf<TLabel>(this, "ClickLabel");
    TimerLabel = FieldOf<TLabel>(this, "TimerLabel");
    ValueList1 = FieldOf<TKivValueList>(this, "ValueList1");
    ValueListLabel = FieldOf<TLabel>(this, "ValueListLabel");
    FillValueList();
    TForm::Loaded();
}

// The value list's first resize, when its window is made, shows these entries: more than its 14
// rows show, so that it scrolls. Numbers and truth values are written as the list itself writes
// them (the floating-point ones with the locale's decimal separator), so that a commit reads them back.
void TGalleryForm::FillValueList() {
    auto entry = [](const char* name, TkivValueFlags flags, const AnsiString& value) {
        TkivValue v;
        v.Name = name;
        v.Flags = flags;
        v.Value = value;
        return v;
    };
    TkivValueArray& items = ValueList1->Values()->Items;
    items = {entry("Name", vfText, "Kiv"),
             entry("Count", vfInteger, IntToStr(7)),
             entry("Ratio", vfFloat, FloatToValue(2.5, "0")),
             entry("Visible", vfBoolean, BoolToValue(true)),
             entry("Colour", vfChoice | vfText, "red"),
             entry("Font", vfComplex, "Courier New"),
             entry("Position", vfGroup, ""),
             entry("X", vfChild | vfInteger, IntToStr(10)),
             entry("Y", vfChild | vfInteger, IntToStr(20)),
             entry("Fixed", 0, "read only"),
             entry("Both", vfText | vfInteger, IntToStr(5)),
             entry("Size", vfGroup, ""),
             entry("Width", vfChild | vfInteger, IntToStr(260)),
             entry("Height", vfChild | vfInteger, IntToStr(214)),
             entry("Enabled", vfBoolean, BoolToValue(false)),
             entry("Style", vfChoice, "Solid"),
             entry("Scale", vfFloat, FloatToValue(1.25, "0")),
             entry("Caption", vfText, "Gallery"),
             entry("Tag", vfInteger, IntToStr(-1)),
             entry("Hint", vfText, "The wheel scrolls this list")};
    items[4].Options = {"red", "green", "blue"};
    items[6].Expanded = true;
    items[7].Parent = 6;
    items[8].Parent = 6;
    items[11].Expanded = true;
    items[12].Parent = 11;
    items[13].Parent = 11;
    items[15].Options = {"Solid", "Dotted", "Dashed"};
}

std::string TGalleryForm::ElementName(int32_t index) const {
    const TKivControl* element = KivEditor1 ? KivEditor1->Controls()->Objects(index) : nullptr;
    std::string name = IntToStr(index);
    if (element)
        name += std::string(" (") + element->ClassName() + (element->FText.empty() ? "" : " '" + element->FText + "'") + ")";
    return name;
}

void TGalleryForm::KivEditor1ObjectEnter(TObject*, int32_t Objekt) {
    EnterLabel->SetCaption("OnObjectEnter: " + ElementName(Objekt));
}

void TGalleryForm::KivEditor1ObjectClick(TObject*, int32_t Objekt) {
    ClickLabel->SetCaption("OnObjectClick: " + ElementName(Objekt));
}

void TGalleryForm::KivEditor1Timer(TObject*) {
    ++FTicks;
    TimerLabel->SetCaption("OnTimer: " + IntToStr(FTicks) + " ticks");
}

void TGalleryForm::ShowValueListEvents() {
    ValueListLabel->SetCaption("OnObjectEnter: " + FLastEnter + "   OnObjectLeave: " + FLastLeave);
}

void TGalleryForm::ValueList1ObjectEnter(TObject*, int32_t index) {
    FLastEnter = IntToStr(index);
    ShowValueListEvents();
}

void TGalleryForm::ValueList1ObjectLeave(TObject*, int32_t index, AnsiString& New, const AnsiString& Old, bool&) {
    FLastLeave = IntToStr(index) + ", '" + Old + "' -> '" + New + "'";
    ShowValueListEvents();
}

// The font entry is the application's to edit: the button switches it between two faces. The
// entry has no value kind of its own, so the new face is stored here as well as shown.
void TGalleryForm::ValueList1ObjectComplexEdit(TObject*, int32_t index, AnsiString& New) {
    New = New == "Courier New" ? "MS Sans Serif" : "Courier New";
    TkivValueArray& items = ValueList1->Values()->Items;
    if (index >= 0 && static_cast<size_t>(index) < items.size()) items[static_cast<size_t>(index)].Value = New;
}
