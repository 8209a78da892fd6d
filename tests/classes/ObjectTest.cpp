// Components: ownership and destruction order, names, designing state; the class registry.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/base/CodePage.h"
#include "platform/classes/ClassInfo.h"
#include "tests/classes/FormTestClasses.h"

namespace {

// Tests components and the class registry without any description text. A small logging component
// records its own destruction, which shows both the order in which an owner frees what it holds
// and whether the link to the owner still stood. Further tests cover names, the designing flag,
// and the lookup of classes and their properties. The last one drives three owners through random
// changes and compares FindComponent after each with a plain walk over the components.
class TLogged : public TComponent {
public:
    TLogged(TComponent* owner, std::string tag, std::vector<std::string>& log) : TComponent(owner), FTag(std::move(tag)), FLog(log) {}
    ~TLogged() override { FLog.push_back(FTag + (Owner() ? " owned" : " free")); }
private:
    std::string FTag;
    std::vector<std::string>& FLog;
};

TEST(Component, OwnerFreesItsComponentsNewestFirst) {
    std::vector<std::string> log;
    auto* owner = new TComponent(nullptr);
    new TLogged(owner, "first", log);
    auto* second = new TLogged(owner, "second", log);
    new TLogged(owner, "third", log);
    delete second; // leaves its owner's list at once
    EXPECT_EQ(owner->ComponentCount(), 2);
    delete owner;
    // The second was deleted directly and still had its owner when its destructor ran. The other
    // two had already lost theirs when the owner freed them, so they report free.
    EXPECT_EQ(log, (std::vector<std::string>{"second owned", "third free", "first free"}));
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    EXPECT_EQ(owner.FindComponent("BUTTON1"), a);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_THROW(b->SetName("button1"), EComponentError);
    for (const char* bad : {"1x", "a b", "a-b", "\xE9t\xE9"})
        EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
    b->SetName("_x9");
    a->SetName("BUTTON1"); // a new case of its own name
    // Clearing the name gives it up, so b can take it on the next line, and the lookup then has to
    // find b and not a.
    a->SetName("");
    b->SetName("Button1");
    EXPECT_EQ(owner.FindComponent("button1"), b);
    TComponent other(nullptr);
    auto* c = new TComponent(&other);
    c->SetName("Button1");
    // The name is unique under its present owner but taken by b under the new one. The refusal
    // must leave c where it was, as the next check shows.
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &other);
}

TEST(Component, DesigningPassesToWhatTheOwnerGains) {
    TComponent owner(nullptr);
    auto* before = new TComponent(&owner);
    owner.SetDesigning(true);
    auto* after = new TComponent(&owner);
    EXPECT_TRUE(before->ComponentState() & csDesigning);
    EXPECT_TRUE(after->ComponentState() & csDesigning);
}

TEST(ClassRegistry, FindsByNameWithoutRegardToCase) {
    RegisterTestClasses();
    RegisterTestClasses(); // twice does nothing
    EXPECT_EQ(FindClass("ttestpanel"), &TTestPanel::StaticClass());
    EXPECT_EQ(&GetClass("TTESTLABEL"), &TTestLabel::StaticClass());
    EXPECT_EQ(FindClass("TNope"), nullptr);
    try {
        GetClass("TNope");
        FAIL() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TNope not found");
    }
    // Same name but another object, so this is a clash and not a harmless repeat. Being static, it
    // outlives the test.
    static const TClassInfo impostor{"TTestPanel", &TComponent::StaticClass(), nullptr, nullptr, {}};
    EXPECT_THROW(RegisterClass(impostor), EInvalidOperation);
    EXPECT_EQ(FindClass("TTestPanel"), &TTestPanel::StaticClass());
}

TEST(ClassRegistry, PropertiesAreInheritedInDeclaredOrder) {
    const TClassInfo& label = TTestLabel::StaticClass();
    EXPECT_TRUE(label.InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TTestPanel::StaticClass().InheritsFrom(label));
    ASSERT_NE(label.FindProp("caption"), nullptr);
    EXPECT_EQ(label.FindProp("caption")->Kind, TPropKind::String);
    EXPECT_EQ(label.FindProp("Nope"), nullptr);
    // Inherited properties come first: the panel's Left leads, and the label's own WordWrap closes
    // the list.
    auto all = label.AllProps();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front()->Name, "Left");
    EXPECT_EQ(all.back()->Name, "WordWrap");
    TTestLabel instance(nullptr);
    EXPECT_TRUE(instance.InheritsFrom(TTestPanel::StaticClass()));
    EXPECT_STREQ(instance.ClassName(), "TTestLabel");
}

}  // namespace

namespace {

// FindComponent as a walk over the owned components, the literal answer the name index gives.
TComponent* FindByWalking(const TComponent& owner, std::string_view name) {
    // Unnamed components may exist, and without this check the walk would return the first of
    // them.
    if (name.empty())
        return nullptr;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (SameText(owner.Components(i)->Name(), name))
            return owner.Components(i);
    return nullptr;
}

}  // namespace

// Random naming, renaming, moving between owners and freeing; after every step each owner's
// FindComponent answers every name, in every letter case, as the walk over its components does.
TEST(Component, FindComponentAnswersAsTheWalkOverTheOwnedComponents) {
    const std::vector<std::string> names = {"", "a", "A", "b", "Button1", "BUTTON1", "button2", "x_9", "X_9"};
    // The seed is fixed, so a failing step comes up again on the next run.
    std::mt19937 random(19);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    std::vector<std::unique_ptr<TComponent>> owners;
    for (int i = 0; i < 3; ++i)
        owners.push_back(std::make_unique<TComponent>(nullptr));
    std::vector<TComponent*> live;
    for (int step = 0; step < 4000; ++step) {
        // Of the ten values three create, four rename, two move a component to an owner and one
        // frees; with nothing alive a component is created whatever was drawn.
        const size_t action = pick(10);
        if (action < 3 || live.empty()) {
            live.push_back(new TComponent(owners[pick(owners.size())].get()));
        } else if (action < 7) {
            try {
                live[pick(live.size())]->SetName(names[pick(names.size())]);
            } catch (const EComponentError&) {
            }
        } else if (action < 9) {
            try {
                // The drawn owner may be the present one, or may hold the name already; a refusal
                // is swallowed, and the check below still has to hold.
                owners[pick(owners.size())]->InsertComponent(live[pick(live.size())]);
            } catch (const EComponentError&) {
            }
        } else {
            // Deleting takes the component out of its owner; the pointer has to leave this list as
            // well, or a later step would use it.
            const size_t i = pick(live.size());
            delete live[i];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Three owners by nine names make 27 lookups a step, the empty name included.
        for (const auto& owner : owners)
            for (const std::string& name : names)
                ASSERT_EQ(owner->FindComponent(name), FindByWalking(*owner, name)) << "step " << step << ", name " << name;
    }
}
