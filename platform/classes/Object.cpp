// The object model: class records of the roots, assignment, ownership and names of components.
#include "platform/classes/Object.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/Excerpt.h"
#include "platform/classes/ClassInfo.h"

// Keeps components in an ownership tree: an owner lists what it owns in FComponents and indexes
// the named ones in FNames. InsertComponent, RemoveComponent, SetName and the destructor keep the
// list, the index and the FOwner link in step, and FindComponent answers from the index alone.
// Unindex looks a component up by its current name, so it has to run before that name changes.
// csDesigning and csDestroying are passed down from owner to owned. Assignment starts at the
// destination, is handed to the source through AssignTo, and ends in EConvertError when neither
// side takes it on.
const TClassInfo& TObject::StaticClass() {
    static const TClassInfo info{"TObject", nullptr, nullptr, nullptr, {}};
    return info;
}

const TClassInfo& TObject::ClassInfo() const { return StaticClass(); }

bool TObject::InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }

KIV_IMPLEMENT_CLASS(TPersistent, TObject)

void TPersistent::Assign(TPersistent* source) {
    if (source == nullptr)
        throw EConvertError(std::string("Cannot assign a nil to a ") + ClassName());
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
    throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " + dest->ClassName());
}

void TPersistent::DefineProperties(TFiler&) {}

KIV_IMPLEMENT_CLASS(TComponent, TPersistent)

namespace {

bool IsValidIdent(std::string_view s) {
    if (s.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(s[0]))
        return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// The key of a name in an owner's index: the same for every two names SameText finds equal.
std::string NameKey(std::string_view name) {
    std::string key(name);
    // Only a to z are shifted, 'a' (97) to 'A' (65), so "Button1" and "BUTTON1" share one key
    // while bytes outside ASCII stay as they are.
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return key;
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marks everything owned before the first component is freed, so their destructors already
    // find csDestroying set.
    Destroying();
    // Newest first; each is taken out of the list before it is destroyed, so its destructor
    // sees no owner and the list never holds a dead component.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        Unindex(c);
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty())
        return nullptr;
    auto it = FNames.find(NameKey(name));
    return it == FNames.end() ? nullptr : it->second;
}

void TComponent::SetName(const AnsiString& name) {
    if (name == FName)
        return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("'" + Excerpt(name) + "' is not a valid component name");
    if (FOwner != nullptr) {
        // A change of letter case alone, "button1" to "Button1", finds this component itself and
        // goes through.
        TComponent* other = FOwner->FindComponent(name);
        if (other != nullptr && other != this)
            throw EComponentError("A component named " + Excerpt(name) + " already exists");
        FOwner->Unindex(this);
    }
    FName = name;
    if (FOwner != nullptr && !FName.empty())
        FOwner->FNames[NameKey(FName)] = this;
}

void TComponent::Unindex(TComponent* c) {
    if (c->FName.empty())
        return;
    auto it = FNames.find(NameKey(c->FName));
    if (it != FNames.end() && it->second == c)
        FNames.erase(it);
}

void TComponent::SetDesigning(bool value) {
    SetComponentState(csDesigning, value);
    for (TComponent* c : FComponents)
        c->SetDesigning(value);
}

void TComponent::Destroying() {
    // Makes the destructor's call end at once when a derived destructor has already made it.
    if (FComponentState & csDestroying)
        return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::InsertComponent(TComponent* c) {
    if (c == nullptr || c->FOwner == this)
        return;
    // Checked before anything moves: on a duplicate name the component stays with its former
    // owner.
    if (!c->FName.empty() && FindComponent(c->FName) != nullptr)
        throw EComponentError("A component named " + Excerpt(c->FName) + " already exists");
    if (c->FOwner != nullptr)
        c->FOwner->RemoveComponent(c);
    FComponents.push_back(c);
    if (!c->FName.empty())
        FNames[NameKey(c->FName)] = c;
    c->FOwner = this;
    if (FComponentState & csDesigning)
        c->SetDesigning(true);
}

void TComponent::RemoveComponent(TComponent* c) {
    // From the newest: components mostly go in the reverse order of their making.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), c);
    if (it == FComponents.rend())
        return;
    // base() of a reverse iterator lies one element further on: for B in A, B, C it points to C,
    // so the iterator is advanced once to make base() point to B.
    FComponents.erase(std::next(it).base());
    Unindex(c);
    c->FOwner = nullptr;
}

void TComponent::Loaded() { FComponentState &= ~static_cast<unsigned>(csLoading); }

void TComponent::SetParentComponent(TComponent*) {}

std::vector<TComponent*> TComponent::GetChildren() const {
    std::vector<TComponent*> children;
    // A component with a parent is skipped, as it belongs among that parent's children and not
    // directly under its owner.
    for (TComponent* c : FComponents)
        if (c->GetParentComponent() == nullptr)
            children.push_back(c);
    return children;
}

void TComponent::SetComponentState(unsigned flags, bool on) {
    if (on)
        FComponentState |= flags;
    else
        FComponentState &= ~flags;
}
