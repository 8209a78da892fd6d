// The demo's main form: reading its description, binding its fields, and its event handlers.
#include "app/Unit1.h"

#include <string>

// Builds the demo's form from its stored description and passes memo text on to highlighting
// controls made at run time. The constructor publishes the handlers and starts the reading, and
// Loaded binds the fields. Each click on the first button makes another control and points
// KivColor1 at it; the change handlers then feed that newest one only.
TForm1* Form1 = nullptr;
TKivColor* KivColor1 = nullptr;

KIV_IMPLEMENT_CLASS(TForm1, TForm)

namespace {

// The component of the description that a published field refers to.
template <class T>
T* FieldOf(TComponent* form, const char* name) {
    T* component = dynamic_cast<T*>(form->FindComponent(name));
    // A missing name and a component of another class both end here, since dynamic_cast gives null
    // for either.
    if (!component)
        throw EComponentError(std::string("The form description of TForm1 lacks ") + name + ": " +
                              T::StaticClass().Name);
    return component;
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    PublishMethod<TForm1, TNotifyEvent>("FormCreate", [](TForm1* f) -> TNotifyEvent {
        return [f](TObject* s) { f->FormCreate(s); };
    });
    PublishMethod<TForm1, TNotifyEvent>("Button1ooooClick", [](TForm1* f) -> TNotifyEvent {
        return [f](TObject* s) { f->Button1ooooClick(s); };
    });
    PublishMethod<TForm1, TNotifyEvent>("KivColorMemo1Change", [](TForm1* f) -> TNotifyEvent {
        return [f](TObject* s) { f->KivColorMemo1Change(s); };
    });
    PublishMethod<TForm1, TNotifyEvent>("Memo2Change", [](TForm1* f) -> TNotifyEvent {
        return [f](TObject* s) { f->Memo2Change(s); };
    });
    PublishMethod<TForm1, TNotifyEvent>("Button2Click", [](TForm1* f) -> TNotifyEvent {
        return [f](TObject* s) { f->Button2Click(s); };
    });
    // Comes after the publishing because the description refers to handlers by name while it is
    // read.
    InitInheritedComponent(Unit1FormDescription());
}

// This body runs before the base destructor, so the control can still be asked for its owner. A
// control owned by another TForm1 stays referenced.
TForm1::~TForm1() {
    // The controls the button created go with the form; the unit-level reference must not
    // outlive them.
    if (KivColor1 && KivColor1->Owner() == this) KivColor1 = nullptr;
}

void TForm1::Loaded() {
    Button1oooo = FieldOf<TButton>(this, "Button1oooo");
    KivColorMemo1 = FieldOf<TKivColorMemo>(this, "KivColorMemo1");
    Memo1 = FieldOf<TMemo>(this, "Memo1");
    KivEditor1 = FieldOf<TKivEditor>(this, "KivEditor1");
    mwCustomEdit1 = FieldOf<TmwCustomEdit>(this, "mwCustomEdit1");
    Button2 = FieldOf<TButton>(this, "Button2");
    KivValueList1 = FieldOf<TKivValueList>(this, "KivValueList1");
    Label1 = FieldOf<TLabel>(this, "Label1");
    Memo2 = FieldOf<TMemo>(this, "Memo2");
    // The inherited step comes last, so it runs with every field bound.
    TForm::Loaded();
}

void TForm1::FormCreate(TObject*) { KivColor1 = nullptr; }

void TForm1::Button1ooooClick(TObject*) {
    auto* control = new TKivColor(this);
    control->SetParent(this);
    control->SetColor(clWindow);
    KivColor1 = control;
}

// The text comes from Memo1, not from the memo the handler is named after; before the first click
// there is no control to fill.
void TForm1::KivColorMemo1Change(TObject*) {
    if (!KivColor1) return;
    KivColor1->AssignLines(*Memo1->Lines());
}

void TForm1::Memo2Change(TObject*) {
    if (!KivColor1) return;
    KivColor1->AssignKeyWords(*Memo2->Lines());
}

void TForm1::Button2Click(TObject*) {}
