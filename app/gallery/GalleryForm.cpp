// The gallery's form: its description (built here with the designer's element block), its fields
// and the handlers that report the designer's events in labels.
#include "app/gallery/GalleryForm.h"

#include <memory>

#include "platform/base/NumberText.h"
#include "platform/classes/Stream.h"

KIV_IMPLEMENT_CLASS(TGalleryForm, TForm)

namespace {

template <class T>
T* FieldOf(TComponent* form, const char* name) {
    T* component = dynamic_cast<T*>(form->FindComponent(name));
    if (!component)
        throw EComponentError(std::string("The gallery's form description lacks ") + name);
    return component;
}

// One element of each kind. The labels and the placeholder are disabled, so Tab passes over
// them, as over the disabled button. The placeholder draws its box with the pen and brush the
// check box leaves behind.
template <class E>
std::unique_ptr<TKivControl> Element(int32_t left, int32_t top, int32_t width, int32_t height, bool enabled,
                                     const char* text) {
    auto element = std::make_unique<E>();
    element->FLeft = left;
    element->FTop = top;
    element->FWidth = width;
    element->FHeight = height;
    element->FEnabled = enabled;
    element->FText = text;
    return element;
}

std::unique_ptr<TKivControl> SpinEdit(int32_t left, int32_t top, int32_t width, int32_t height, const char* text,
                                      int32_t min, int32_t max) {
    auto element = Element<TKivSpinEdit>(left, top, width, height, true, text);
    auto& spin = static_cast<TKivSpinEdit&>(*element);
    spin.FMin = min;
    spin.FMax = max;
    return element;
}

// The element block as the designer stores it, written by the element list itself, in hex.
std::string ElementBlockHex() {
    TKivEditorObjekte list(nullptr);
    list.FObjects.push_back(Element<TKivLabel>(12, 14, 60, 16, false, "Name:"));
    list.FObjects.push_back(Element<TKivEdit>(70, 10, 150, 24, true, "Type here"));
    list.FObjects.push_back(Element<TKivLabel>(12, 48, 60, 16, false, "Count:"));
    list.FObjects.push_back(SpinEdit(70, 44, 70, 24, "5", 0, 20));
    list.FObjects.push_back(Element<TKivCheckBox>(160, 48, 110, 17, true, "Check me"));
    list.FObjects.push_back(Element<TKivControl>(12, 128, 100, 40, false, ""));
    list.FObjects.push_back(Element<TKivButton>(70, 84, 90, 28, true, "Press me"));
    list.FObjects.push_back(Element<TKivButton>(170, 84, 90, 28, false, "Disabled"));
    TMemoryStream stream;
    list.SaveObjects(stream);
    std::string hex;
    const auto& bytes = stream.Data();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            hex += "\n      ";
        hex += IntToHex(bytes[i], 2);
    }
    return hex;
}

}  // namespace

std::string GalleryFormDescription() {
    return "object GalleryForm: TGalleryForm\n"
           "  Left = 80\n"
           "  Top = 60\n"
           "  Width = 560\n"
           "  Height = 260\n"
           "  Caption = 'Kiv gallery'\n"
           "  object DesignerTitle: TLabel\n"
           "    Left = 12\n"
           "    Top = 8\n"
           "    Caption = 'TKivEditor: Tab moves between the elements'\n"
           "  end\n"
           "  object KivEditor1: TKivEditor\n"
           "    Left = 12\n"
           "    Top = 28\n"
           "    Width = 290\n"
           "    Height = 180\n"
           "    BevelKind = bkTile\n"
           "    Colors.Standard = clBtnFace\n"
           "    Colors.StandardText = clWindowText\n"
           "    Colors.Button = clBtnFace\n"
           "    Colors.ButtonText = clWindowText\n"
           "    Colors.Edit = clWindow\n"
           "    Colors.edittext = clWindowText\n"
           "    Controls.UnterKomponenten = {" +
           ElementBlockHex() +
           "}\n"
           "    OnObjectEnter = KivEditor1ObjectEnter\n"
           "    OnObjectClick = KivEditor1ObjectClick\n"
           "    OnTimer = KivEditor1Timer\n"
           "  end\n"
           "  object EnterLabel: TLabel\n"
           "    Left = 320\n"
           "    Top = 40\n"
           "    Caption = 'OnObjectEnter: -'\n"
           "  end\n"
           "  object ClickLabel: TLabel\n"
           "    Left = 320\n"
           "    Top = 64\n"
           "    Caption = 'OnObjectClick: -'\n"
           "  end\n"
           "  object TimerLabel: TLabel\n"
           "    Left = 320\n"
           "    Top = 88\n"
           "    Caption = 'OnTimer: 0 ticks'\n"
           "  end\n"
           "end\n";
}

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
