// Property lookup through the class chain and the class registry.
#include "platform/classes/ClassInfo.h"

#include <algorithm>
#include <map>

#include "platform/base/CodePage.h"
#include "platform/base/Excerpt.h"

// Answers questions about a class by walking its Parent links from the most derived record up, and
// keeps one static map from upper-cased class names to records. Names compare without letter case,
// and a derived declaration hides an inherited one. The map stores addresses, so a record must
// outlive its registration, and a class must be registered before FindClass or GetClass can see
// it.
const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        for (const TPropInfo& p : c->Props)
            if (SameText(p.Name, name))
                return &p;
    return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        chain.push_back(c);
    std::vector<const TPropInfo*> props;
    // Walking the chain backwards starts at the root class. If the base declares A, B and the
    // derived class declares B, C, the result is A, the derived B, C.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropInfo& p : (*it)->Props) {
            // A class that declares an inherited property again replaces it in its place.
            auto same = std::find_if(props.begin(), props.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
            if (same != props.end())
                *same = &p;
            else
                props.push_back(&p);
        }
    return props;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        if (c == &other)
            return true;
    return false;
}

namespace {

// Keyed by the upper-case ASCII name, so lookups ignore letter case.
std::map<std::string, const TClassInfo*>& Registry() {
    // As a function-local static the map is built on the first call, so registering from another
    // static initializer works whatever the initialization order.
    static std::map<std::string, const TClassInfo*> registry;
    return registry;
}

std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return key;
}

}  // namespace

void RegisterClass(const TClassInfo& info) {
    // emplace never overwrites: on a clash the first record stays and `it` points to it, so one
    // call both inserts and tells a repeat from a clash.
    auto [it, inserted] = Registry().emplace(Key(info.Name), &info);
    if (!inserted && it->second != &info)
        throw EInvalidOperation(std::string("A class named ") + info.Name + " is already registered");
}

void RegisterClasses(std::initializer_list<const TClassInfo*> infos) {
    for (const TClassInfo* info : infos)
        RegisterClass(*info);
}

const TClassInfo* FindClass(std::string_view name) {
    auto it = Registry().find(Key(name));
    return it == Registry().end() ? nullptr : it->second;
}

const TClassInfo& GetClass(std::string_view name) {
    const TClassInfo* info = FindClass(name);
    if (info == nullptr)
        throw EClassNotFound("Class " + Excerpt(name) + " not found");
    return *info;
}

std::vector<const TClassInfo*> RegisteredClasses() {
    std::vector<const TClassInfo*> classes;
    for (const auto& entry : Registry())
        classes.push_back(entry.second);
    return classes;
}
