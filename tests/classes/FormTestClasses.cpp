// Small component classes for the object model and form description tests.
#include "tests/classes/FormTestClasses.h"

#include <algorithm>

// Implements the small component tree the tests read and write. The classes publish their fields
// through getter and setter pairs under a name, while binary blocks go through DefineProperties
// and a stream. Panels keep links between parent and child besides the ownership of TComponent:
// SetParentComponent makes a link in both directions and the destructor undoes it. The log and the
// live count are shared by all panels, so a test comparing them must start from a known state.
std::vector<std::string> TTestPanel::LoadedLog;
int TTestPanel::Alive = 0;

KIV_IMPLEMENT_CLASS(TTestFont, TPersistent, [](TPropBuilder<TTestFont>& p) {
    p.String("Name", [](TTestFont& f) { return f.FName; }, [](TTestFont& f, const AnsiString& v) { f.FName = v; });
    p.Integer("Height", [](TTestFont& f) { return f.FHeight; }, [](TTestFont& f, int64_t v) { f.FHeight = static_cast<int>(v); });
    p.Color("Color", [](TTestFont& f) { return f.FColor; }, [](TTestFont& f, int64_t v) { f.FColor = static_cast<TColor>(v); });
    p.Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, [](TTestFont& f) { return f.FStyle; },
          [](TTestFont& f, int64_t v) { f.FStyle = static_cast<unsigned>(v); });
})

KIV_IMPLEMENT_CLASS(TTestElements, TPersistent)

void TTestElements::DefineProperties(TFiler& filer) {
    filer.DefineBinaryProperty(
        "Items",
        [this](TStream& s) {
            int32_t count = 0;
            s.ReadBuffer(&count, 4);
            // A negative count is read as an empty list instead of turning into a huge size.
            std::vector<uint8_t> items(static_cast<size_t>(std::max(count, 0)));
            // Fails if the block holds fewer bytes than its count says, as with 05000000 and
            // nothing after it. FItems is replaced after this step, so it then keeps its old
            // content.
            s.ReadBuffer(items.data(), static_cast<int64_t>(items.size()));
            FItems = std::move(items);
        },
        [this](TStream& s) {
            auto count = static_cast<int32_t>(FItems.size());
            s.WriteBuffer(&count, 4);
            s.WriteBuffer(FItems.data(), count);
        },
        true);
}

KIV_IMPLEMENT_CLASS(TTestPanel, TComponent, [](TPropBuilder<TTestPanel>& p) {
    p.Integer("Left", [](TTestPanel& c) { return c.FLeft; }, [](TTestPanel& c, int64_t v) { c.FLeft = static_cast<int>(v); });
    p.String("Caption", [](TTestPanel& c) { return c.FCaption; }, [](TTestPanel& c, const AnsiString& v) { c.FCaption = v; });
    p.Boolean("Visible", [](TTestPanel& c) { return c.FVisible; }, [](TTestPanel& c, int64_t v) { c.FVisible = v != 0; });
    p.Color("Color", [](TTestPanel& c) { return c.FColor; }, [](TTestPanel& c, int64_t v) { c.FColor = static_cast<TColor>(v); });
    p.Enum("BevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"}, [](TTestPanel& c) { return c.FBevelKind; },
           [](TTestPanel& c, int64_t v) { c.FBevelKind = static_cast<int>(v); });
    p.Set("Anchors", {"akLeft", "akTop", "akRight", "akBottom"}, [](TTestPanel& c) { return c.FAnchors; },
          [](TTestPanel& c, int64_t v) { c.FAnchors = static_cast<unsigned>(v); });
    p.Ident("Cursor", {{"crDefault", 0}, {"crArrow", -2}, {"crIBeam", -4}}, [](TTestPanel& c) { return c.FCursor; },
            [](TTestPanel& c, int64_t v) { c.FCursor = static_cast<int>(v); });
    p.Object("Font", [](TTestPanel& c) { return c.FFont.get(); });
    p.Strings("Lines", [](TTestPanel& c) { return c.FLines.get(); });
    p.Object("Elements", [](TTestPanel& c) { return c.FElements.get(); });
    p.Event<TNotifyEvent>("OnClick", [](TTestPanel& c) -> TNotifyEvent& { return c.OnClick; });
    p.Event<TTestKeyEvent>("OnKey", [](TTestPanel& c) -> TTestKeyEvent& { return c.OnKey; });
})

TTestPanel::TTestPanel(TComponent* owner) : TComponent(owner) { ++Alive; }

// Cuts the links before TComponent's destructor frees the owned components. A child freed there
// finds no parent and leaves the list that is already gone alone; a child freed before its parent
// takes itself out of the parent's list.
TTestPanel::~TTestPanel() {
    for (TTestPanel* child : FChildren)
        child->FParent = nullptr;
    if (FParent != nullptr)
        FParent->FChildren.erase(std::find(FParent->FChildren.begin(), FParent->FChildren.end(), this));
    --Alive;
}

// Null fails the cast too, so a missing parent is refused like one of another class, before either
// side of the link has changed.
void TTestPanel::SetParentComponent(TComponent* parent) {
    auto* panel = dynamic_cast<TTestPanel*>(parent);
    if (panel == nullptr)
        throw EInvalidOperation("A panel needs a panel as its parent");
    FParent = panel;
    panel->FChildren.push_back(this);
}

std::vector<TComponent*> TTestPanel::GetChildren() const { return {FChildren.begin(), FChildren.end()}; }

void TTestPanel::Loaded() {
    TComponent::Loaded();
    // Writes name and count, as in Panel1/3 for a panel whose owner holds three components. A root
    // without an owner counts its own, so it shows the same number.
    LoadedLog.push_back(Name() + "/" + std::to_string(Owner() ? Owner()->ComponentCount() : ComponentCount()));
    if (FCaption == "refuse")
        throw EInvalidOperation(Name() + " finds the description incomplete");
}

void TTestPanel::DefineProperties(TFiler& filer) {
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) {
            // This block carries no count, so the size of the stream gives the length.
            FData.resize(static_cast<size_t>(s.Size()));
            s.ReadBuffer(FData.data(), s.Size());
        },
        [this](TStream& s) { s.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size())); }, !FData.empty());
}

KIV_IMPLEMENT_CLASS(TTestLabel, TTestPanel, [](TPropBuilder<TTestLabel>& p) {
    p.Boolean("WordWrap", [](TTestLabel& c) { return c.FWordWrap; }, [](TTestLabel& c, int64_t v) { c.FWordWrap = v != 0; });
})

TTestLabel::TTestLabel(TComponent* owner) : TTestPanel(owner), FInner(new TTestPanel(this)) {
    // The inner panel joins the label's child list although its owner is the label, so GetChildren
    // also returns a child that the root does not own.
    FInner->SetParentComponent(this);
}

KIV_IMPLEMENT_CLASS(TTestForm, TTestPanel)

TTestForm::TTestForm(TComponent* owner) : TTestPanel(owner) {
    // The handler keeps a bare pointer to the form, so it may be called only while the form lives.
    // The event type given here decides where the name fits: FormClick is refused for OnKey.
    PublishMethod<TTestForm, TNotifyEvent>("FormClick", [](TTestForm* f) -> TNotifyEvent {
        return [f](TObject* sender) { f->FormClick(sender); };
    });
    PublishMethod<TTestForm, TTestKeyEvent>("FormKey", [](TTestForm* f) -> TTestKeyEvent {
        return [f](TObject* sender, int& key) { f->FormKey(sender, key); };
    });
}

// The font and the elements are left out, as a panel makes them itself and no description creates
// them by class name.
void RegisterTestClasses() {
    RegisterClasses({&TTestPanel::StaticClass(), &TTestLabel::StaticClass(), &TTestForm::StaticClass()});
}
