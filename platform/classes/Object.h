// The object model: TObject, TPersistent with its filer hook, TComponent with ownership, events.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

class TFiler;
class TComponent;
struct TClassInfo;

// Declares a class of the object model: its name and its class record (registry, property table).
// Put it in the public section of every class; the .cpp file has KIV_IMPLEMENT_CLASS.
#define KIV_DECLARE_CLASS(Class)                                           \
public:                                                                    \
    static const TClassInfo& StaticClass();                                \
    const TClassInfo& ClassInfo() const override { return StaticClass(); } \
    const char* ClassName() const override { return #Class; }

class TObject {
public:
    virtual ~TObject() = default;
    static const TClassInfo& StaticClass();
    virtual const char* ClassName() const { return "TObject"; }
    virtual const TClassInfo& ClassInfo() const;
    // True when this object's class is `info` or derives from it.
    bool InheritsFrom(const TClassInfo& info) const;
};

// Bound-method events: a callable together with its target, or unset (empty). Call only when set.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
    KIV_DECLARE_CLASS(TPersistent)
public:
    virtual void Assign(TPersistent* source); // raises EConvertError when the classes do not match
    // Stream hook: declare properties that are not in the property table (DefineBinaryProperty).
    virtual void DefineProperties(TFiler& filer);
protected:
    // Assign asks the source to copy itself into `dest` when the destination does not know the
    // source's class; the base raises EConvertError ("Cannot assign a TX to a TY").
    virtual void AssignTo(TPersistent* dest);
};

enum TComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csWriting = 4, csDestroying = 8, csDesigning = 16 };

class TComponent : public TPersistent {
    KIV_DECLARE_CLASS(TComponent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override; // frees the owned components, the newest first

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    // Among the owned ones, ignoring ASCII letter case (as SameText); the same cost at any count.
    TComponent* FindComponent(std::string_view name) const;

    const AnsiString& Name() const { return FName; }
    // Raises EComponentError when the name is not an identifier (letters, digits, underscores, not
    // starting with a digit) or another component of the same owner has it; empty is allowed.
    virtual void SetName(const AnsiString& name);
    unsigned ComponentState() const { return FComponentState; }
    // Marks this component and everything it owns as being edited rather than run: a form
    // created so does not read its own stored description. Components inserted later into a
    // designing owner become designing too.
    void SetDesigning(bool value);
    // Marks this component and everything it owns as being destroyed (csDestroying); the
    // destructor does it first, derived destructors may do it earlier.
    void Destroying();

    void InsertComponent(TComponent* c);        // raises EComponentError on a name already used
    void RemoveComponent(TComponent* c);

    // Called by the form reader once all components of a description are read.
    virtual void Loaded();
    // The form reader sets the parent through this hook (controls make it their Parent).
    virtual void SetParentComponent(TComponent* parent);
    virtual TComponent* GetParentComponent() const { return nullptr; }
    // The children the writer writes nested inside this component, in creation order.
    virtual std::vector<TComponent*> GetChildren() const;

    // Published methods by name, for binding event handler names of a form description.
    // The value is a factory that makes the event value (a TNotifyEvent or other std::function
    // type wrapped in std::any) bound to this object.
    using TMethodBinder = std::function<std::any(TComponent* self)>;
    const std::map<std::string, TMethodBinder, std::less<>>& PublishedMethods() const { return FMethods; }
    // Names of the event handlers bound by the reader, by event property name (kept for the writer).
    std::map<std::string, std::string, std::less<>>& BoundEventNames() { return FBoundEvents; }

protected:
    template <class Self, class Event>
    void PublishMethod(const std::string& name, Event (*make)(Self*)) {
        FMethods[name] = [make](TComponent* self) { return std::any(make(static_cast<Self*>(self))); };
    }
    void SetComponentState(unsigned flags, bool on);

private:
    void Unindex(TComponent* c); // takes an owned component's name out of FNames
    friend class TReader; // the form reader marks components as loading and reading
    friend class TWriter;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    // The owned components that have a name, by that name with ASCII letters in upper case: names
    // are unique among the components of one owner, so this is FindComponent's whole answer.
    std::unordered_map<std::string, TComponent*> FNames;
    AnsiString FName;
    unsigned FComponentState = 0;
    std::map<std::string, TMethodBinder, std::less<>> FMethods;
    std::map<std::string, std::string, std::less<>> FBoundEvents;
};

KIV_API_END
