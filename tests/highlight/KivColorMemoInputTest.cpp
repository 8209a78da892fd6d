// The highlighting memo driven as a person drives it: which gestures repaint the highlighting, and
// that the memo types, undoes, selects and reports changes exactly as the plain memo does.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/stdctrls/StdCtrls.h"
#include "tests/highlight/KivColorMemoFixture.h"

namespace {

// What a person can see of a memo after a gesture.
struct TSeen {
    AnsiString text;
    int selStart, selLength, changes;
    TPoint caret;
    bool canUndo;
    friend bool operator==(const TSeen&, const TSeen&) = default;
};

TEST_F(KivColorMemoTest, GesturesRepaintAsTheMessageFilterDecides) {
    struct TStep {
        const char* name;
        std::function<void(TKivColorMemo*)> setup;   // before the log starts
        std::function<void(TKivColorMemo*)> action;
        std::vector<std::string> repaints;
    };
    auto nothing = [](TKivColorMemo*) {};
    auto selectFirstWord = [](TKivColorMemo* m) {
        m->SetSelStart(0);
        m->SetSelLength(5);
        DispatchPendingMessages();
    };
    const TStep steps[] = {
        {"mouse moved without a button", nothing,
         [](TKivColorMemo* m) {
             TestInput::MoveTo(m, 40, 10);
             TestInput::MoveTo(m, 80, 30);
         },
         {}},
        {"Shift alone with a selection", selectFirstWord,
         [](TKivColorMemo*) {
             TestInput::KeyDown(VK_SHIFT);
             TestInput::KeyUp(VK_SHIFT);
         },
         {}},
        {"Left without a selection", [](TKivColorMemo* m) { m->SetSelStart(3); },
         [](TKivColorMemo*) { TestInput::PressKey(VK_LEFT); }, {"whole"}},
        {"another key released", [](TKivColorMemo*) { TestInput::KeyDown(VK_LEFT); },
         [](TKivColorMemo*) { TestInput::KeyUp(VK_LEFT); }, {}},
        {"Ctrl pressed and released", nothing,
         [](TKivColorMemo*) {
             TestInput::KeyDown(VK_CONTROL);
             TestInput::KeyUp(VK_CONTROL);
         },
         {"whole", "whole"}},
        // The key code read as a character: Right (39) is the apostrophe, a marker.
        {"Right arrow", nothing, [](TKivColorMemo*) { TestInput::PressKey(VK_RIGHT); }, {"band"}},
        {"Right arrow with a selection that it collapses", selectFirstWord,
         [](TKivColorMemo*) { TestInput::PressKey(VK_RIGHT); }, {"whole", "band"}},
        // Every change of the selection repaints the memo (its own repaint, highlighted too) and
        // then the highlighting once more; a press or move that changes nothing repaints nothing.
        {"a drag that changes the selection", nothing,
         [](TKivColorMemo* m) {
             TestInput::Press(m, 2, 7);
             TestInput::MoveTo(m, 30, 7);
             TestInput::MoveTo(m, 31, 7);
             TestInput::MoveTo(m, 44, 7);
             TestInput::Release(m, 44, 7);
         },
         {"whole", "whole", "whole", "whole"}},
        // The key-down repaints, the character paints its band, the memo's own repaint follows.
        {"typing a letter", nothing, [](TKivColorMemo*) { TestInput::PressKey('X'); }, {"whole", "band", "whole"}},
    };
    // Every repaint copied whole, as the plain algorithm has it, so that the copies to the window
    // tell the repaints apart: over the kept picture a repaint copies only the rows it changed.
    Memo->SetLiteralPainting(true);
    for (const TStep& step : steps) {
        SetLines({"begin x := 1; end", "var y"});
        Focus();
        Backend.Advance(1000);   // no click pairs with an earlier one
        Memo->SetSelStart(0);
        DispatchPendingMessages();
        step.setup(Memo);
        StartLog();
        step.action(Memo);
        EXPECT_EQ(Repaints(), step.repaints) << step.name;
    }
}

TEST_F(KivColorMemoTest, TypesUndoesAndReportsChangesExactlyAsThePlainMemo) {
    auto* plain = new TMemo(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(330, 20, 300, 200);
    plain->SetWordWrap(false);
    plain->Font()->Assign(Memo->Font());
    int plainChanges = 0;
    plain->OnChange = [&plainChanges](TObject*) { ++plainChanges; };

    // One person's session, given to each memo in turn.
    const std::vector<std::function<void()>> session = {
        [] { TestInput::Type("x := 1;\r"); },
        [] { TestInput::Type(" begin"); },                 // a keyword appears
        [] { TestInput::PressKey('Z', ssCtrl); },          // and goes again
        [] { TestInput::PressKey(VK_HOME, ssShift); },
        [] { TestInput::Type("\r{ note }"); },
        [] { TestInput::PressKey(VK_LEFT); },
        [] { TestInput::PressKey(VK_BACK); },
        [] { TestInput::PressKey('Z', ssCtrl); },
    };
    auto run = [&](TCustomMemo* memo, int& changes) {
        memo->SetFocus();
        DispatchPendingMessages();
        std::vector<TSeen> seen;
        for (const auto& gesture : session) {
            gesture();
            seen.push_back({memo->Text(), memo->SelStart(), memo->SelLength(), changes, memo->CaretPos(), memo->CanUndo()});
        }
        return seen;
    };
    const std::vector<TSeen> expected = run(plain, plainChanges);
    ASSERT_EQ(expected[2].text, "x := 1;\r\n") << "undo takes the typed keyword back";
    for (bool highlighting : {true, false}) {
        SetLines({});
        Memo->SetHighlighing(highlighting);
        Changes = 0;
        EXPECT_EQ(run(Memo, Changes), expected) << "highlighting " << highlighting;
    }

    // Repainting the highlighting changes nothing the memo keeps.
    Memo->SetHighlighing(true);
    const TSeen before{Memo->Text(), Memo->SelStart(), Memo->SelLength(), Changes, Memo->CaretPos(), Memo->CanUndo()};
    Memo->PaintHighlighted(hpWhole);
    Memo->PaintHighlighted(hpBand);
    Memo->Refresh();
    Memo->SetHighlighing(true);
    DispatchPendingMessages();
    EXPECT_EQ((TSeen{Memo->Text(), Memo->SelStart(), Memo->SelLength(), Changes, Memo->CaretPos(), Memo->CanUndo()}),
              before);
    EXPECT_EQ(Memo->Modified(), true);
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Memo->Text(), expected[6].text) << "the undo step is still the memo's own";
}

TEST_F(KivColorMemoTest, WithoutHighlightingItPaintsExactlyAsThePlainMemo) {
    auto* plain = new TMemo(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(330, 20, 300, 200);
    plain->SetWordWrap(false);
    plain->Font()->Assign(Memo->Font());
    const std::vector<std::string> lines = {"begin x := 'it''s'; (* note", "  y := $1F; *) end", "// done"};
    TStringList list;
    for (const std::string& s : lines) list.Add(s);
    plain->SetLines(&list);
    SetLines(lines);

    auto picture = [this](TCustomMemo* memo) {
        memo->SetFocus();
        memo->SetSelStart(3);
        memo->SetSelLength(9);
        DispatchPendingMessages();
        return Pixels(memo, memo->ClientRect());
    };
    const std::vector<uint32_t> expected = picture(plain);
    EXPECT_NE(picture(Memo), expected) << "highlighted, the keyword is red";
    Memo->SetHighlighing(false);
    EXPECT_EQ(picture(Memo), expected);
    TestInput::Type("x");
    plain->SetFocus();
    TestInput::Type("x");
    EXPECT_EQ(picture(Memo), picture(plain));
}

}  // namespace
