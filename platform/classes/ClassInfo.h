// Class records: name, parent class, factory and the published property table; the class registry.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Object.h"

KIV_API_BEGIN

class TStrings;

// Kinds of published property values, as the form description writes them.
enum class TPropKind {
    Integer,  // 12, -3
    Boolean,  // True / False
    String,   // 'text'
    Enum,     // an identifier out of a list (bkTile); stored as its index
    Set,      // [fsBold, fsItalic]; stored as a bit mask, bit n for identifier n
    Color,    // clBtnFace or an integer
    Ident,    // an integer that may be written as one of a few identifiers (crIBeam = -4)
    Object,   // a nested persistent: Font.Name = ..., Colors.Standard = ...
    Strings,  // Lines.Strings = ( 'alpha' 'beta' )
    Event,    // OnClick = Button1Click
};

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::Integer;
    // Identifiers of Enum and Set; Ident pairs of name and value.
    std::vector<std::string> Names;
    std::vector<std::pair<std::string, int64_t>> Idents;
    // Scalar access (Integer, Boolean, Enum, Set, Color, Ident: int64; String: AnsiString in std::any).
    std::function<int64_t(TPersistent*)> GetInt;
    std::function<void(TPersistent*, int64_t)> SetInt;
    std::function<AnsiString(TPersistent*)> GetStr;
    std::function<void(TPersistent*, const AnsiString&)> SetStr;
    // Object and Strings: the nested object (owned by the instance).
    std::function<TPersistent*(TPersistent*)> GetObject;
    // Event: store an event value made by a published method binder (std::any holding the event
    // type); Is set tells the writer whether a handler is bound.
    std::function<void(TPersistent*, const std::any&)> SetEvent;
    // Whether the writer writes the property: by default always, except events (when bound).
    std::function<bool(TPersistent*)> Stored;
    // The writer also leaves the property out while it holds the value that a new instance of the
    // component's class has: what that class's constructor sets, so reading the text back gives
    // the value again. For values that nothing around the component changes as it is read (a
    // colour or font adopted from the parent is one that does: those are always written).
    bool OmitDefault = false;
    // Integer and Ident values outside Min to Max are errors of the description, named with
    // their line, for properties whose values the classic types bound (a charset is a byte).
    int64_t Min = INT32_MIN;
    int64_t Max = INT32_MAX;
};

using TComponentFactory = TComponent* (*)(TComponent* owner);

struct TClassInfo {
    const char* Name;
    const TClassInfo* Parent;        // nullptr for TObject
    TComponentFactory Create;        // nullptr for classes that are not components
    TPersistent* (*CreatePersistent)(); // for non-component persistent classes made by name, or nullptr
    std::vector<TPropInfo> Props;    // own properties, in declared order

    const TPropInfo* FindProp(std::string_view name) const; // own and inherited, case-insensitive
    std::vector<const TPropInfo*> AllProps() const;        // inherited first, in declared order
    bool InheritsFrom(const TClassInfo& other) const;
};

// Builds the property table of a class in its KIV_IMPLEMENT_CLASS block:
//   KIV_IMPLEMENT_CLASS(TButton, TWinControl, [](TPropBuilder<TButton>& p) {
//       p.String("Caption", [](TButton& b) { return b.Caption(); }, [](TButton& b, const AnsiString& v) { b.SetCaption(v); });
//   })
template <class C>
class TPropBuilder {
public:
    explicit TPropBuilder(std::vector<TPropInfo>& props) : FProps(props) {}

    template <class G, class S>
    TPropInfo& Integer(const std::string& name, G get, S set) {
        return Scalar(name, TPropKind::Integer, get, set);
    }
    template <class G, class S>
    TPropInfo& Boolean(const std::string& name, G get, S set) {
        return Scalar(name, TPropKind::Boolean, get, set);
    }
    template <class G, class S>
    TPropInfo& Color(const std::string& name, G get, S set) {
        return Scalar(name, TPropKind::Color, get, set);
    }
    template <class G, class S>
    TPropInfo& Enum(const std::string& name, std::vector<std::string> names, G get, S set) {
        TPropInfo& p = Scalar(name, TPropKind::Enum, get, set);
        p.Names = std::move(names);
        return p;
    }
    template <class G, class S>
    TPropInfo& Set(const std::string& name, std::vector<std::string> names, G get, S set) {
        TPropInfo& p = Scalar(name, TPropKind::Set, get, set);
        p.Names = std::move(names);
        return p;
    }
    template <class G, class S>
    TPropInfo& Ident(const std::string& name, std::vector<std::pair<std::string, int64_t>> idents, G get, S set) {
        TPropInfo& p = Scalar(name, TPropKind::Ident, get, set);
        p.Idents = std::move(idents);
        return p;
    }
    template <class G, class S>
    TPropInfo& String(const std::string& name, G get, S set) {
        TPropInfo& p = Add(name, TPropKind::String);
        p.GetStr = [get](TPersistent* o) { return AnsiString(get(*static_cast<C*>(o))); };
        p.SetStr = [set](TPersistent* o, const AnsiString& v) { set(*static_cast<C*>(o), v); };
        return p;
    }
    template <class G>
    TPropInfo& Object(const std::string& name, G get) {
        TPropInfo& p = Add(name, TPropKind::Object);
        p.GetObject = [get](TPersistent* o) -> TPersistent* { return get(*static_cast<C*>(o)); };
        return p;
    }
    template <class G>
    TPropInfo& Strings(const std::string& name, G get) {
        TPropInfo& p = Add(name, TPropKind::Strings);
        p.GetObject = [get](TPersistent* o) -> TPersistent* { return get(*static_cast<C*>(o)); };
        return p;
    }
    // `field` returns a reference to the event member (a std::function type).
    template <class E, class F>
    TPropInfo& Event(const std::string& name, F field) {
        TPropInfo& p = Add(name, TPropKind::Event);
        p.SetEvent = [field](TPersistent* o, const std::any& v) { field(*static_cast<C*>(o)) = std::any_cast<E>(v); };
        return p;
    }

private:
    TPropInfo& Add(const std::string& name, TPropKind kind) {
        FProps.push_back(TPropInfo{});
        FProps.back().Name = name;
        FProps.back().Kind = kind;
        return FProps.back();
    }
    template <class G, class S>
    TPropInfo& Scalar(const std::string& name, TPropKind kind, G get, S set) {
        TPropInfo& p = Add(name, kind);
        p.GetInt = [get](TPersistent* o) { return static_cast<int64_t>(get(*static_cast<C*>(o))); };
        p.SetInt = [set](TPersistent* o, int64_t v) { set(*static_cast<C*>(o), v); };
        return p;
    }
    std::vector<TPropInfo>& FProps;
};

namespace kiv_detail {
template <class C>
TComponentFactory FactoryOf() {
    if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*> && !std::is_abstract_v<C>)
        return [](TComponent* owner) -> TComponent* { return new C(owner); };
    else
        return nullptr;
}
template <class C>
auto PersistentFactoryOf() -> TPersistent* (*)() {
    if constexpr (!std::is_base_of_v<TComponent, C> && std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
        return []() -> TPersistent* { return new C(); };
    else
        return nullptr;
}
}  // namespace kiv_detail

// Defines Class::StaticClass(); the third argument is an optional property table builder.
#define KIV_IMPLEMENT_CLASS(Class, Parent, ...)                                                 \
    const TClassInfo& Class::StaticClass() {                                                    \
        static const TClassInfo info = [] {                                                     \
            TClassInfo i{#Class, &Parent::StaticClass(), kiv_detail::FactoryOf<Class>(),        \
                         kiv_detail::PersistentFactoryOf<Class>(), {}};                         \
            [[maybe_unused]] TPropBuilder<Class> builder(i.Props);                              \
            __VA_OPT__(std::function<void(TPropBuilder<Class>&)>(__VA_ARGS__)(builder);)        \
            return i;                                                                           \
        }();                                                                                    \
        return info;                                                                            \
    }

// The class registry: classes found by name, without regard to letter case.
// Registering a class twice does nothing; another class of a name already registered raises
// EInvalidOperation.
void RegisterClass(const TClassInfo& info);
void RegisterClasses(std::initializer_list<const TClassInfo*> infos);
const TClassInfo* FindClass(std::string_view name);      // nullptr when unknown
const TClassInfo& GetClass(std::string_view name);       // raises EClassNotFound ("Class X not found")
std::vector<const TClassInfo*> RegisteredClasses();      // every registered class, by name

KIV_API_END
