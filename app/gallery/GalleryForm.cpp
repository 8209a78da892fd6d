// The gallery's form: its fields, read from its stored description (app/gallery/Gallery.kfm), and
// the handlers that report the components' events in labels.
#include "app/gallery/GalleryForm.h"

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
    InitInheritedComponent(GalleryFormDescription());
    KivEditor1 = FieldOf<TKivEditor>(this, "KivEditor1");
    EnterLabel = FieldOf<TLabel>(this, "EnterLabel");
    ClickLabel = FieldOf<TLabel>(this, "ClickLabel");
    TimerLabel = FieldOf<TLabel>(this, "TimerLabel");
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
}

TGalleryForm::~TGalleryForm() = default;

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
