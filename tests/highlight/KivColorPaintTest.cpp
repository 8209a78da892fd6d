// TKivColor's painter, checked as the runs it draws: text, position, font, colours, background.
#include <gtest/gtest.h>

#include <functional>

#include "components/highlight/TextModel.h"
#include "tests/highlight/KivColorFixture.h"
#include "tests/highlight/RecordedStyle.h"

namespace {

struct TRunView {
    std::string text;
    int x, y;
    std::string style;  // the font as a short name
    bool selected;
    friend bool operator==(const TRunView&, const TRunView&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TRunView& r) {
        return os << "{'" << r.text << "' " << r.x << "," << r.y << " " << r.style << (r.selected ? " sel" : "") << "}";
    }
};

std::vector<TRunView> Runs(const std::vector<TGdiRecord>& records) {
    std::vector<TRunView> out;
    for (const TGdiRecord& r : records) {
        EXPECT_TRUE(r.memoryDC) << r.text;
        EXPECT_EQ(r.font.lfHeight, -12);
        EXPECT_EQ(r.font.lfFaceName, "Courier New");
        const bool selected = r.bkMode == OPAQUE;
        if (selected) {
            EXPECT_EQ(r.bkColor, 0xFFFF00u) << r.text;
        }
        out.push_back({r.text, r.points.at(0).X, r.points.at(0).Y, StyleOf(r), selected});
    }
    return out;
}

}  // namespace

TEST_F(KivColorTest, PaintsTheWorkedExampleAsStyledRuns) {
    SetLines({"x := 'a b' + 12; // note", "", "ALPHA(*)beta"});
    StartLog();
    Kiv->Refresh();
    const std::vector<TRunView> expected = {
        {"x", 1, 1, "black", false},        {" := ", 8, 1, "black", false},   {"'", 36, 1, "black", false},
        {"a", 43, 1, "black", false},       {" ", 50, 1, "black", false},     {"b", 57, 1, "black", false},
        {"'", 64, 1, "black", false},       {" + ", 71, 1, "black", false},   {"12", 92, 1, "number", false},
        {"; ", 106, 1, "black", false},     {"//", 120, 1, "comment", false}, {" ", 134, 1, "comment", false},
        {"note", 141, 1, "comment", false}, {"ALPHA", 1, 29, "keyword", false}, {"(*)", 36, 29, "comment", false},
        {"beta", 57, 29, "keyword", false},
    };
    EXPECT_EQ(Runs(TextOuts()), expected);

    // The picture is made off screen on the window colour and copied in one step.
    int fills = 0, blits = 0;
    for (const TGdiRecord& r : Log->Records) {
        if (r.kind == TGdiRecord::Fill) {
            ++fills;
            EXPECT_TRUE(r.memoryDC);
            EXPECT_EQ(r.brushColor, GetSysColor(COLOR_WINDOW));
            EXPECT_EQ(r.points.at(0), Point(0, 0));
            EXPECT_EQ(r.points.at(1), Point(Kiv->Width(), Kiv->Height()));
        } else if (r.kind == TGdiRecord::Blit) {
            ++blits;
            EXPECT_FALSE(r.memoryDC);
            EXPECT_EQ(r.points.at(0), Point(0, 0));
        }
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(blits, 1);
}

TEST_F(KivColorTest, SelectionBackgroundSplitsRuns) {
    SetLines({"alpha (*x", "yz"});
    // From the 'p' of alpha up to the '*' of the marker, which stays outside.
    Kiv->SetSelection(2, 5);
    StartLog();
    Kiv->Refresh();
    const std::vector<TRunView> expected = {
        {"al", 1, 1, "black", false}, {"pha", 15, 1, "black", true}, {" ", 36, 1, "black", true},
        {"(", 43, 1, "black", true},  {"*", 50, 1, "black", false},  {"x", 57, 1, "black", false},
        {"yz", 1, 15, "black", false},
    };
    EXPECT_EQ(Runs(TextOuts()), expected);

    // The characters of a selection over a line end are drawn selected; the line end is not drawn.
    Kiv->SetSelection(8, 4);
    StartLog();
    Kiv->Refresh();
    const std::vector<TRunView> across = {
        {"alpha", 1, 1, "keyword", false}, {" ", 36, 1, "black", false}, {"(*", 43, 1, "comment", false},
        {"x", 57, 1, "comment", true},     {"y", 1, 15, "comment", true}, {"z", 8, 15, "comment", false},
    };
    EXPECT_EQ(Runs(TextOuts()), across);

    // A negative length highlights nothing.
    Kiv->SetSelection(8, -4);
    StartLog();
    Kiv->Refresh();
    for (const TRunView& r : Runs(TextOuts())) EXPECT_FALSE(r.selected) << r;
}

TEST_F(KivColorTest, LinesAboveTheViewDecideTheBlockComment) {
    std::vector<std::string> lines(30, "word");
    const struct {
        const char* first;  // line 0, scrolled out of view
        const char* style;  // of the first drawn line
    } cases[] = {
        {"{ opens", "comment"}, {"(* opens", "comment"}, {"{ closes }", "black"}, {"plain", "black"}, {"'{'", "comment"},
    };
    for (const auto& c : cases) {
        lines[0] = c.first;
        SetLines(lines);
        // Lines whose top lies more than a line height above the top are not drawn.
        Kiv->SetVScroll(5 * H);
        StartLog();
        Kiv->Refresh();
        const std::vector<TRunView> runs = Runs(TextOuts());
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front().y, 1 - 5 * H + 4 * H) << c.first;
        EXPECT_EQ(runs.front().style, c.style) << c.first;
    }

    // The absolute index counts the hidden lines: the selection still lands on its characters.
    lines[0] = "plain";
    SetLines(lines);
    Kiv->SetSelection(CaretToIndex(lines, 1, 7), 2);
    StartLog();
    Kiv->Refresh();
    std::vector<TRunView> selected;
    for (const TRunView& r : Runs(TextOuts()))
        if (r.selected) selected.push_back(r);
    EXPECT_EQ(selected, (std::vector<TRunView>{{"or", 8, 1 - 5 * H + 7 * H, "black", true}}));
}

TEST_F(KivColorTest, OnlyVisibleLinesAreDrawnAndTheBackgroundFollowsColor) {
    std::vector<std::string> lines(100, "x");
    SetLines(lines);
    StartLog();
    Kiv->Refresh();
    const std::vector<TRunView> runs = Runs(TextOuts());
    ASSERT_FALSE(runs.empty());
    EXPECT_LE(runs.back().y, Kiv->Height());
    EXPECT_EQ(static_cast<int>(runs.size()), (Kiv->Height() - 1) / H + 1);

    auto fillColor = [this] {
        StartLog();
        Kiv->Refresh();
        for (const TGdiRecord& r : Log->Records)
            if (r.kind == TGdiRecord::Fill) return r.brushColor;
        return COLORREF(0x12345678);
    };
    SetSysColor(COLOR_WINDOW, RGB(250, 240, 230));
    EXPECT_EQ(fillColor(), RGB(250, 240, 230));
    Kiv->SetColor(clYellow);
    EXPECT_EQ(fillColor(), clYellow);
}

TEST_F(KivColorTest, EmptyLinesDrawNothingAndHorizontalScrollShiftsTheText) {
    SetLines({"", "", "abc"});
    StartLog();
    Kiv->Refresh();
    EXPECT_EQ(Runs(TextOuts()), (std::vector<TRunView>{{"abc", 1, 1 + 2 * H, "black", false}}));
    // The left edge comes from the horizontal bar's position, which the range limits.
    SetLines({std::string(200, 'x')});
    TestInput::Click(Kiv, 5, 5);
    TestInput::PressKey(VK_END);
    const int position = GetScrollPos(Kiv->Handle(), SB_HORZ);
    EXPECT_GT(position, 0);
    StartLog();
    Kiv->Refresh();
    EXPECT_EQ(Runs(TextOuts()).front().x, 1 - position);
}

namespace {

// A recorder that acts once, at the first text the painter draws.
class TFirstTextHook : public TGdiRecorder {
public:
    explicit TFirstTextHook(std::function<void()> action) : FAction(std::move(action)) { FPrevious = SetGdiRecorder(this); }
    ~TFirstTextHook() override { SetGdiRecorder(FPrevious); }
    void Record(const TGdiRecord& r) override {
        if (r.kind != TGdiRecord::Text || r.text.empty()) return;
        ++Texts;
        if (Texts == 1) FAction();
    }
    int Texts = 0;
private:
    std::function<void()> FAction;
    TGdiRecorder* FPrevious = nullptr;
};

}  // namespace

TEST_F(KivColorTest, APaintDuringAPaintDrawsNothing) {
    SetLines({"one two three"});
    int nested = -1;
    TFirstTextHook* hook = nullptr;
    TFirstTextHook reenter([&] {
        const int before = hook->Texts;
        Kiv->PaintLines();
        nested = hook->Texts - before;
        EXPECT_TRUE(Kiv->State() & ksPainting);
    });
    hook = &reenter;
    Kiv->Refresh();
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(reenter.Texts, 5);  // one, space, two, space, three: drawn once
    EXPECT_FALSE(Kiv->State() & ksPainting);
}

TEST_F(KivColorTest, AFailedPaintDoesNotBlockLaterOnes) {
    SetLines({"abc"});
    ClickCaret(1, 0);
    {
        TFirstTextHook fail([] { throw Exception("drawing failed"); });
        EXPECT_THROW(Kiv->PaintLines(), Exception);
    }
    EXPECT_FALSE(Kiv->State() & ksPainting);
    // The caret was shown by the guard; the next paint draws again.
    EXPECT_EQ(GetCaretState().Window, Kiv->Handle());
    StartLog();
    Kiv->Refresh();
    EXPECT_EQ(TextOuts().size(), 1u);
}
