// A control's TabOrder, answered from positions numbered once per change of the tab list, against
// its place in the list itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/controls/ControlsFixture.h"

namespace {

int PlaceInTabList(const TWinControl& c) {
    if (!c.Parent())
        return -1;
    const std::vector<TWinControl*> list = c.Parent()->TabList();
    auto it = std::find(list.begin(), list.end(), &c);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Random tab orders, new controls, freed ones and moves between two parents; after every step
// each control's TabOrder is its place in its parent's tab list.
TEST_F(ControlsTest, TabOrderIsThePlaceInTheParentsTabList) {
    auto* box = new TProbe(nullptr, Form, "box", Bounds(0, 0, 100, 100));
    std::vector<TWinControl*> parents = {Form, box};
    std::vector<TProbe*> controls;
    std::mt19937 random(9);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int step = 0; step < 3000; ++step) {
        const size_t action = pick(10);
        if (action < 3 || controls.empty()) {
            controls.push_back(new TProbe(nullptr, parents[pick(2)], "", Bounds(0, 0, 10, 10)));
        } else if (action < 7) {
            controls[pick(controls.size())]->SetTabOrder(static_cast<int>(pick(12)) - 2);
        } else if (action < 9) {
            controls[pick(controls.size())]->SetParent(parents[pick(2)]);
        } else {
            const size_t i = pick(controls.size());
            delete controls[i];
            controls.erase(controls.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (TProbe* c : controls)
            ASSERT_EQ(c->TabOrder(), PlaceInTabList(*c)) << "step " << step;
        ASSERT_EQ(box->TabOrder(), PlaceInTabList(*box)) << "step " << step;
    }
    for (TProbe* c : controls)
        delete c;
    delete box;
}

}  // namespace
