// The kept rows against the walk over the entries that the visibility rule reads: the row
// arithmetic after random edits of the entries, and two value lists, one keeping its rows and one
// walking every time, driven alike by random edits, folds, scrolls, keys, clicks and resizes: the
// same pictures pixel for pixel, the same events in order, the same scroll ranges.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/valuelist/ValueListFixture.h"

namespace {

// Entries of every kind; groups and the parents of children among the first 256, some parents
// past the end (such a child shows as if it had no group), some children of children.
TkivValue RandomEntry(std::mt19937& rng, size_t index, size_t count) {
    static const TkivValueFlags kinds[] = {vfText, vfInteger, vfBoolean, vfChoice | vfText, vfComplex, 0, vfFloat};
    TkivValue v = Entry(("e" + std::to_string(index)).c_str(), kinds[rng() % std::size(kinds)],
                        std::to_string(rng() % 1000).c_str(), {"a", "b"});
    switch (rng() % 4) {
    case 0: v.Flags = vfGroup; break;
    case 1:
    case 2: v.Flags |= vfChild; break;
    default: break;
    }
    if (rng() % 3 == 0 && v.Has(vfChild)) v.Flags |= vfGroup;
    v.Expanded = rng() % 2 == 0;
    v.Parent = static_cast<uint8_t>(rng() % (std::min<size_t>(count, 256) + 4));
    return v;
}

TkivValueArray RandomEntries(std::mt19937& rng, size_t count) {
    TkivValueArray items;
    for (size_t i = 0; i < count; ++i) items.push_back(RandomEntry(rng, i, count));
    return items;
}

// One random change to the entries, as an application makes it: a field written, an entry
// replaced, added, inserted or removed, the array assigned, swapped or reallocated.
std::string Edit(std::mt19937& rng, TkivValueArray& items) {
    const size_t i = items.empty() ? 0 : rng() % items.size();
    const uint32_t what = rng() % 14;
    if (items.empty() && what < 8) {
        items.push_back(RandomEntry(rng, 0, 1));
        return "push into empty";
    }
    switch (what) {
    case 0: case 1: case 2: items[i].Expanded = !items[i].Expanded; return "expanded of " + std::to_string(i);
    case 3: items[i].Flags ^= vfChild; return "vfChild of " + std::to_string(i);
    case 4: items[i].Parent = static_cast<uint8_t>(rng() % 260); return "parent of " + std::to_string(i);
    case 5: items[i].Flags = static_cast<TkivValueFlags>(rng() % 256); return "flags of " + std::to_string(i);
    case 6: items[i].Value = "v" + std::to_string(rng() % 100); return "value of " + std::to_string(i);
    case 7: items[i] = RandomEntry(rng, i, items.size()); return "entry " + std::to_string(i) + " replaced";
    case 8: items.push_back(RandomEntry(rng, items.size(), items.size() + 1)); return "push";
    case 9: items.insert(items.begin() + static_cast<ptrdiff_t>(i), RandomEntry(rng, i, items.size())); return "insert";
    case 10: if (items.size() > 1) items.erase(items.begin() + static_cast<ptrdiff_t>(i)); return "erase";
    case 11: if (items.size() > 1) items.pop_back(); return "pop";
    case 12: {
        TkivValueArray other = items;   // the same entries in another array
        items.swap(other);
        return "swap";
    }
    default: items.shrink_to_fit(); items.reserve(items.size() * 2 + 1); return "reallocate";
    }
}

// Every answer of the kept rows equals the walk's, for every target, row and point near the rows.
void ExpectSameRows(const TKivRowLayout& rows, const TkivValueArray& items, const std::string& what) {
    const int count = VisibleCount(items);
    ASSERT_EQ(rows.VisibleCount(), count) << what;
    const int n = static_cast<int>(items.size());
    for (int target = -2; target <= n + 2; ++target) {
        ASSERT_EQ(rows.RowOfTarget(target, true), RowOfTarget(items, target, true)) << what << " index " << target;
        ASSERT_EQ(rows.RowOfTarget(target, false), RowOfTarget(items, target, false)) << what << " row " << target;
    }
    for (int row = -2; row <= count + 2; ++row) ASSERT_EQ(rows.EntryAtRow(row), EntryAtRow(items, row)) << what << " row " << row;
    // Points on, between and beyond the rows in a few views, down to the last row and past it.
    for (int scroll : {0, 1, 14, 15, 16, 7 * 15 + 3, 15 * count / 2 + 7}) {
        std::vector<int> ys;
        for (int y = -31; y <= 61; ++y) ys.push_back(y);
        for (int d : {-16, -15, -1, 0, 1, 14, 15}) ys.push_back(15 * count - scroll + d);
        for (int y : ys) ASSERT_EQ(rows.EntryAtY(scroll, y), EntryAtY(items, scroll, y)) << what << " scroll " << scroll << " y " << y;
    }
    ASSERT_EQ(rows.RowOfTarget(INT32_MIN, false), RowOfTarget(items, INT32_MIN, false)) << what;
    ASSERT_EQ(rows.RowOfTarget(INT32_MAX, true), RowOfTarget(items, INT32_MAX, true)) << what;
}

TEST(ValueListRows, KeptRowsAnswerAsTheWalkAfterEveryEdit) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        TkivValueArray items = RandomEntries(rng, seed * 50 % 290);
        TKivRowLayout rows;
        rows.Update(items);
        ExpectSameRows(rows, items, "seed " + std::to_string(seed) + " at the start");
        for (int step = 0; step < 150; ++step) {
            const std::string what = Edit(rng, items);
            rows.Update(items);
            ExpectSameRows(rows, items, "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what);
            if (HasFatalFailure()) return;
        }
    }
}

// A second collection edited while the first one's rows are kept: the first's rows still answer
// as the walk over the first.
TEST(ValueListRows, AnotherCollectionsEditsLeaveTheRowsRight) {
    std::mt19937 rng(7);
    TkivValueArray items = RandomEntries(rng, 40), other = RandomEntries(rng, 40);
    TKivRowLayout rows;
    rows.Update(items);
    for (int step = 0; step < 40; ++step) {
        Edit(rng, other);
        if (step % 5 == 0) Edit(rng, items);
        rows.Update(items);
        ExpectSameRows(rows, items, "step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
}

// A value list that can walk the entries at every paint, resize and row change.
class TWalkingList : public TKivValueList {
public:
    using TKivValueList::TKivValueList;
    void WalkEveryTime(bool v) { FWalkEveryTime = v; }
};

// One of the two lists under comparison, on a form of its own, with its events recorded.
struct TSide {
    TSide(int formLeft, bool walk) {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(formLeft, 0, 300, 340);
        List = new TWalkingList(Form.get());
        List->SetParent(Form.get());
        List->SetBounds(10, 10, 225, 204);
        List->WalkEveryTime(walk);
        List->OnObjectEnter = [this](TObject*, int32_t i) { Events << "enter " << i << "; "; };
        List->OnObjectLeave = [this](TObject*, int32_t i, AnsiString& New, const AnsiString& Old, bool&) {
            Events << "leave " << i << " '" << Old << "'->'" << New << "'; ";
        };
        List->OnResize = [this](TObject*) { Events << "resize; "; };
    }
    // The editor focused, as a person using the list has it, so that both lists are looked at in
    // the same state (the other form's editor is then not focused).
    void Focus() {
        List->Edit()->SetFocus();
        DispatchPendingMessages();
    }
    // What a person and the application can see of the list now: the form's picture, the events
    // since the last look, the rows, the scroll bar and the editor.
    std::string State() {
        std::ostringstream s;
        SCROLLINFO bar;
        bar.fMask = SIF_ALL;
        GetScrollInfo(List->Handle(), SB_VERT, &bar);
        const TRect e = List->Edit()->BoundsRect(), b = List->Button()->BoundsRect();
        s << "events " << Events.str() << "\nrow " << List->Row() << " current " << List->Current() << " scroll "
          << List->ScrollPos() << " bar " << bar.nMin << ".." << bar.nMax << " at " << bar.nPos << "\neditor " << e.Left
          << "," << e.Top << "," << e.Right << "," << e.Bottom << " '" << List->Edit()->Text() << "'\nbutton "
          << List->Button()->Visible() << " '" << List->Button()->Caption() << "' " << b.Left << "," << b.Top;
        Events.str("");
        return s.str();
    }
    std::vector<uint32_t> Picture() const { return GetWindowSurface(Form->Handle())->Pixels; }
    int Width() const { return GetWindowSurface(Form->Handle())->Width; }

    std::unique_ptr<TForm> Form;
    TWalkingList* List = nullptr;
    std::ostringstream Events;
};

// Where two pictures of one size first differ, and how many pixels differ ("" when they are equal).
std::string Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    size_t first = a.size(), count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (first == a.size()) first = i;
            ++count;
        }
    if (!count) return "";
    return std::to_string(count) + " pixels, the first at " + std::to_string(first % static_cast<size_t>(width)) + "," +
           std::to_string(first / static_cast<size_t>(width));
}

class ValueListRowsDifferential : public HeadlessTest {
protected:
    // One random gesture or change of the application's, the same for both lists: returns what
    // it was, and does it to `side`.
    std::function<void(TSide&)> RandomAct(std::mt19937& rng, std::string& what) {
        const uint32_t kind = rng() % 10;
        const int a = static_cast<int>(rng() % 400), b = static_cast<int>(rng() % 400);
        switch (kind) {
        case 0:
        case 1: {
            // The application edits its entries (both alike: the same seed) and repaints.
            const unsigned seed = rng();
            what = "edit";
            return [seed, &what](TSide& s) {
                std::mt19937 local(seed);
                what = "edit: " + Edit(local, s.List->Values()->Items);
                s.List->Repaint();
            };
        }
        case 2:
            what = "double-click at " + std::to_string(a % 100) + "," + std::to_string(b % 200);
            return [this, a, b](TSide& s) {
                Backend.Advance(1000);
                TestInput::DoubleClick(s.List, a % 100, b % 200);
            };
        case 3: {
            const int code = a % 9, thumb = b * 3;
            what = "scroll code " + std::to_string(code) + " thumb " + std::to_string(thumb);
            return [code, thumb](TSide& s) { SendMessage(s.List->Handle(), WM_VSCROLL, MAKEWPARAM(code, thumb), 0); };
        }
        case 4:
            what = "wheel " + std::to_string(a % 5 - 2);
            return [a](TSide& s) { TestInput::Wheel(s.List, 20, 20, a % 5 - 2); };
        case 5: {
            const int vk = a % 2 ? VK_DOWN : VK_UP, times = b % 4 + 1;
            what = std::string(a % 2 ? "Down" : "Up") + " x" + std::to_string(times);
            return [vk, times](TSide& s) {
                s.List->Edit()->SetFocus();
                for (int i = 0; i < times; ++i) TestInput::PressKey(vk);
            };
        }
        case 6:
            what = "click at " + std::to_string(a % 100) + "," + std::to_string(b % 210);
            return [this, a, b](TSide& s) {
                Backend.Advance(1000);
                TestInput::Click(s.List, a % 100, b % 210);
            };
        case 7: {
            const int width = 150 + a % 120, height = 20 + b % 300;
            what = "resize to " + std::to_string(width) + "x" + std::to_string(height);
            return [width, height](TSide& s) { s.List->SetBounds(10, 10, width, height); };
        }
        case 8: {
            const bool byIndex = a % 2;
            const int target = b % 320 - 10;
            what = "EnterRow " + std::to_string(target) + (byIndex ? " by index" : " by row");
            return [byIndex, target](TSide& s) { s.List->EnterRow(target, byIndex); };
        }
        default: {
            const int target = b % 320 - 10;
            what = "LeaveRow " + std::to_string(target);
            return [target](TSide& s) { s.List->LeaveRow(target, false); };
        }
        }
    }
};

TEST_F(ValueListRowsDifferential, KeptRowsGiveTheWalksPicturesEventsAndScrollRanges) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed * 7919);
        const TkivValueArray entries = RandomEntries(rng, 20 + rng() % 280);
        TSide kept(0, false), walked(400, true);
        for (TSide* s : {&kept, &walked}) {
            s->List->Values()->Items = entries;
            s->Form->Show();
            DispatchPendingMessages();
        }
        kept.Focus();
        const std::string keptStart = kept.State();
        const std::vector<uint32_t> keptPicture = kept.Picture();
        walked.Focus();
        ASSERT_EQ(keptStart, walked.State()) << "seed " << seed << " at the start";
        ASSERT_EQ(Difference(keptPicture, walked.Picture(), kept.Width()), "") << "seed " << seed << " at the start";
        for (int step = 0; step < 200; ++step) {
            std::string what;
            const auto act = RandomAct(rng, what);
            kept.Focus();
            act(kept);
            const std::string keptState = kept.State();
            const std::vector<uint32_t> keptPicture = kept.Picture();
            walked.Focus();
            act(walked);
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what;
            ASSERT_EQ(keptState, walked.State()) << where;
            ASSERT_EQ(Difference(keptPicture, walked.Picture(), kept.Width()), "") << where;
        }
    }
}

}  // namespace
