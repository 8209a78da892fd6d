// The highlighting memo's kept picture, scan states inside long lines and left-out memo paint
// against the literal computation: one random session of gestures given to a memo that keeps
// them and to one that paints every picture afresh, the screen compared after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/base/SysColors.h"
#include "platform/controls/Clipboard.h"
#include "platform/controls/stdctrls/StdCtrls.h"
#include "platform/win/Input.h"
#include "tests/highlight/KivColorMemoFixture.h"

namespace {

// The memo's own fonts, and fonts whose glyphs reach into the rows above and below theirs: the
// looks a test of moved or kept rows runs under.
struct TFontLook {
    const char* name;
    std::function<void(TKivColorMemo*)> setup;
};
const std::vector<TFontLook>& FontLooks() {
    static const std::vector<TFontLook> looks = {
        {"the memo's fonts", [](TKivColorMemo*) {}},
        {"glyphs reaching out of their rows", [](TKivColorMemo* memo) {
             memo->KeywordFont()->SetHeight(-19);
             memo->KommentarFont()->SetName("Arial");
             memo->KommentarFont()->SetHeight(-17);
             memo->KommentarFont()->SetStyle(fsItalic);
         }},
    };
    return looks;
}

class KivColorMemoPictureTest : public KivColorMemoTest {
protected:
    // The session, from a seed: every step names itself and ends with a look at the screen.
    // `cover`, a button above the memo, now and then comes over a part of it and goes.
    void Session(TKivColorMemo* memo, TControl* cover, uint32_t seed, int steps,
                 const std::function<void(const std::string&)>& look) {
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<std::string> lines;
        for (int i = 0; i < 60; ++i) {
            switch (i % 6) {
            case 0: lines.push_back("\tbegin\tX := 1; // \xC0ngstr\xF6m " + std::to_string(i)); break;
            case 1: lines.push_back("  { open \xC9t\xE9"); break;
            case 2: lines.push_back("  close } 'it''s' + $1F; (* note"); break;
            case 3: lines.push_back(std::string(1500 + 37 * i, 'w') + " then 'str' *) end \xC5"); break;
            case 4: lines.push_back(""); break;
            default: lines.push_back("var \xC4 := 12; if a then b"); break;
            }
        }
        TStringList list;
        for (const std::string& s : lines) list.Add(s);
        memo->SetLines(&list);
        memo->SetSelStart(0);
        memo->SetFocus();
        DispatchPendingMessages();
        look("loaded");
        const char letters[] = "abeginthx";
        const char symbols[] = "{}()*'/ ;";
        const std::vector<std::pair<std::string, std::function<void()>>> gestures = {
            // A letter key by key: the band the character paints is looked at before the memo's
            // own repaint.
            {"letter by steps",
             [&] {
                 const char c = letters[pick(sizeof letters - 1)];
                 WinInput::KeyDown(c - 'a' + 'A');
                 look("key down");
                 WinInput::Char(static_cast<uint8_t>(c));
                 look("character");
                 DispatchPendingMessages();
                 look("repainted");
                 WinInput::KeyUp(c - 'a' + 'A');
             }},
            {"symbol", [&] { TestInput::Type(std::string(1, symbols[pick(sizeof symbols - 1)])); }},
            // A marker typed far into a long line, which changes the state after it; then the
            // view at the line's end.
            {"long line edit", [&] {
                 const TEditText& text = memo->Buffer();
                 int line = 3 + 6 * pick(10);
                 while (line > 0 && (line >= text.LineCount() || text.LineLength(line) < 1200)) --line;
                 if (text.LineLength(line) < 1200) return;
                 memo->SetSelStart(text.LineStart(line) + 100 + pick(text.LineLength(line) - 200));
                 const char* const typed[] = {"'", "{", "(*", "//", "x", "}"};
                 TestInput::Type(typed[pick(6)]);
                 look("typed into a long line");
                 TestInput::PressKey(VK_END);
             }},
            {"return", [&] { TestInput::PressKey(VK_RETURN); }},
            {"backspace", [&] { TestInput::PressKey(VK_BACK); }},
            {"delete", [&] { TestInput::PressKey(VK_DELETE); }},
            {"arrow", [&] {
                 const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
                 TestInput::PressKey(keys[pick(4)], pick(3) == 0 ? static_cast<unsigned>(ssShift) : 0u, pick(3));
             }},
            {"home or end", [&] {
                 TestInput::PressKey(pick(2) ? VK_HOME : VK_END,
                                     (pick(2) ? static_cast<unsigned>(ssShift) : 0u) | (pick(3) == 0 ? static_cast<unsigned>(ssCtrl) : 0u));
             }},
            {"page", [&] { TestInput::PressKey(pick(2) ? VK_PRIOR : VK_NEXT, pick(3) == 0 ? static_cast<unsigned>(ssShift) : 0u); }},
            {"wheel", [&] { TestInput::Wheel(memo, 50, 50, pick(2) ? 1 : -1); }},
            {"drag", [&] {
                 Backend.Advance(1000);
                 TestInput::Drag(memo, 5 + pick(250), 5 + pick(150), 5 + pick(250), 5 + pick(150));
             }},
            {"undo", [&] { TestInput::PressKey('Z', ssCtrl); }},
            {"paste", [&] {
                 const char* const clips[] = {"\tx\ty", "(* a\r\n\tb *)\r\n{", "}", "\xC0\xC1\xC2 q\r\n"};
                 Clipboard()->SetAsText(clips[pick(4)]);
                 TestInput::PressKey('V', ssCtrl);
             }},
            {"program edit", [&] {
                 const int count = memo->Lines()->Count();
                 const int at = count > 0 ? pick(count) : 0;
                 switch (pick(3)) {
                 case 0: memo->Lines()->Insert(at, pick(2) ? "(*" : "\t*) x"); break;
                 case 1: if (count > 1) memo->Lines()->Delete(at); break;
                 default: if (count > 0) memo->Lines()->Put(at, "{ put }\tend"); break;
                 }
                 DispatchPendingMessages();
             }},
            {"keywords", [&] {
                 TStringList words;
                 for (const char* w : {"begin", "end", "var", "if", "then"})
                     if (pick(4) != 0) words.Add(w);
                 memo->SetKeyWords(&words);
                 memo->Refresh();
             }},
            {"font colour", [&] {
                 memo->KeywordFont()->SetColor(pick(2) ? clRed : clBtnFace);
                 memo->Refresh();
             }},
            {"wrapping", [&] {
                 const bool wrap = !memo->WordWrap();
                 memo->SetWordWrap(wrap);
                 memo->SetScrollBars(wrap ? TScrollStyle::ssVertical : TScrollStyle::ssBoth);
                 DispatchPendingMessages();
             }},
            {"size", [&] {
                 memo->SetBounds(memo->Left(), memo->Top(), 240 + pick(120), 160 + pick(80));
                 DispatchPendingMessages();
             }},
            {"highlight colour", [&] {
                 SetSysColor(COLOR_HIGHLIGHT, pick(2) ? RGB(10, 200, 30) : RGB(0, 0, 128));
                 memo->Refresh();
             }},
            // Lines selected across the view and replaced: the lines below move up or down.
            {"lines replaced", [&] {
                 TestInput::PressKey(pick(2) ? VK_DOWN : VK_UP, ssShift, pick(4));
                 const char* const typed[] = {"\r", "x", "\r\r", "\b"};
                 TestInput::Type(typed[pick(4)]);
             }},
            // The vertical bar clicked: its arrows and the track above and below the thumb.
            {"scroll bar", [&] {
                 const int x = memo->ClientWidth() + 8;
                 const int ys[] = {4, memo->ClientHeight() - 4, 24 + pick(20), memo->ClientHeight() - 30 - pick(20)};
                 for (int k = pick(3); k >= 0; --k) TestInput::Click(memo->Handle(), x, ys[pick(4)]);
             }},
            // A button over a part of the memo, moved, or gone again.
            {"cover", [&] {
                 if (cover->Visible() && pick(2)) {
                     cover->Hide();
                 } else {
                     cover->SetBounds(memo->Left() + pick(260) - 20, memo->Top() + pick(180) - 20, 30 + pick(120),
                                      15 + pick(60));
                     cover->Show();
                 }
                 DispatchPendingMessages();
             }},
            // Something else drawn on the memo's window, then its highlighting painted again.
            {"drawn over", [&] {
                 const HDC dc = GetDC(memo->Handle());
                 const HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
                 const int x = pick(250), y = pick(150);
                 FillRect(dc, Rect(x, y, x + 5 + pick(60), y + 5 + pick(40)), brush);
                 DeleteObject(brush);
                 ReleaseDC(memo->Handle(), dc);
                 memo->PaintHighlighted(pick(2) ? hpWhole : hpBand);
             }},
            // The memo painting its own text for a while.
            {"highlighting off and on", [&] {
                 memo->SetHighlighing(false);
                 TestInput::PressKey(VK_DOWN);
                 look("highlighting off");
                 memo->SetHighlighing(true);
             }},
        };
        for (int step = 0; step < steps; ++step) {
            const auto& [name, gesture] = gestures[static_cast<size_t>(pick(static_cast<int>(gestures.size())))];
            gesture();
            DispatchPendingMessages();
            look(std::to_string(step) + " " + name);
        }
    }

    // The memo's screen after each step of the session, with or without what it keeps.
    std::vector<std::pair<std::string, std::vector<uint32_t>>> Pictures(bool literal, uint32_t seed, int steps,
                                                                        const std::function<void(TKivColorMemo*)>& setup) {
        ResetSysColors();
        auto* memo = MakeMemo(330, 20);
        memo->SetScrollBars(TScrollStyle::ssBoth);
        memo->SetLiteralPainting(literal);
        setup(memo);
        auto* cover = new TButton(Form.get());
        cover->SetParent(Form.get());
        cover->Hide();
        std::vector<std::pair<std::string, std::vector<uint32_t>>> pictures;
        Session(memo, cover, seed, steps,
                [&](const std::string& name) { pictures.emplace_back(name, Pixels(memo, memo->ClientRect())); });
        delete cover;
        delete memo;
        DispatchPendingMessages();
        return pictures;
    }

    // Both memos' screens must agree at every step.
    void ExpectSamePictures(uint32_t seed, int steps, const std::function<void(TKivColorMemo*)>& setup) {
        const auto kept = Pictures(false, seed, steps, setup);
        const auto literal = Pictures(true, seed, steps, setup);
        ASSERT_EQ(kept.size(), literal.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            ASSERT_EQ(kept[k].first, literal[k].first);
            ASSERT_TRUE(kept[k].second == literal[k].second) << "seed " << seed << ", after " << kept[k].first;
        }
    }

    // The kept memo's pictures against the literal memo's, look by look; `what` names the case.
    static void ExpectSameLooks(const std::vector<std::vector<uint32_t>>& kept,
                                const std::vector<std::vector<uint32_t>>& literal, const std::string& what) {
        ASSERT_EQ(kept.size(), literal.size());
        for (size_t k = 0; k < kept.size(); ++k) ASSERT_TRUE(kept[k] == literal[k]) << what << "look " << k;
    }
};

TEST_F(KivColorMemoPictureTest, EveryPictureEqualsTheLiteralComputation) {
    ExpectSamePictures(20261225, 400, [](TKivColorMemo*) {});
}

TEST_F(KivColorMemoPictureTest, EveryPictureEqualsTheLiteralComputationWithFontsThatReachOutOfTheirRows) {
    // A keyword font taller than the rows and an italic comment font of another face: glyphs
    // reach into the rows around theirs, and no column of the memo's layout places the runs.
    ExpectSamePictures(7, 250, [](TKivColorMemo* memo) {
        memo->KeywordFont()->SetHeight(-17);
        memo->KommentarFont()->SetName("Arial");
        memo->KommentarFont()->SetStyle(fsItalic);
    });
}

TEST_F(KivColorMemoPictureTest, EveryPictureOfLinesMovedUpOrDownEqualsTheLiteralComputation) {
    // Lines that only change place: the view scrolled by a row, by the wheel, by a page and by the
    // bar; lines inserted, removed, split and joined above them, by keys and by the program; a
    // band repaint (a marker key) followed by one that scrolls. With the memo's own fonts, and with
    // glyphs reaching into the rows above and below, where the rows at the ends of the moved lines
    // show their neighbours' glyphs.
    for (const TFontLook& look : FontLooks()) {
        auto pictures = [&](bool literal) {
            auto* memo = MakeMemo(330, 20);
            memo->SetScrollBars(TScrollStyle::ssBoth);
            memo->SetLiteralPainting(literal);
            look.setup(memo);
            TStringList list;
            for (int i = 0; i < 90; ++i) {
                switch (i % 5) {
                case 0: list.Add("begin Wg_jy := 'q' + 1; // jy" + std::to_string(i)); break;
                case 1: list.Add("  if gjW then { Wqy"); break;
                case 2: list.Add("  pqgj } end;"); break;
                case 3: list.Add(""); break;
                default: list.Add("var yg (* Wj *) then"); break;
                }
            }
            memo->SetLines(&list);
            memo->SetFocus();
            const TEditText& text = memo->Buffer();
            auto at = [&](int line, int col) {
                memo->SetSelStart(text.LineStart(std::min(line, text.LineCount() - 1)) + col);
                DispatchPendingMessages();
            };
            // Removes the first line in view below its top rows that begins with `start`: the line
            // above it stays, the lines below move up into its rows.
            auto removeLine = [&](const std::string& start) {
                for (int line = memo->TopRow() + 2; line < std::min(text.LineCount(), memo->TopRow() + 12); ++line)
                    if (text.Line(line).rfind(start, 0) == 0) {
                        memo->Lines()->Delete(line);
                        DispatchPendingMessages();
                        return;
                    }
            };
            const std::vector<std::function<void()>> steps = {
                [&] { at(30, 0); },
                [&] { TestInput::PressKey(VK_DOWN, 0, 14); },                  // down to the bottom row and past it
                [&] { TestInput::PressKey(VK_UP, 0, 16); },                    // up past the top row
                [&] { TestInput::Wheel(memo, 50, 50, -1); },
                [&] { TestInput::Wheel(memo, 50, 50, 1); },
                [&] { TestInput::PressKey(VK_NEXT); },
                [&] { TestInput::PressKey(VK_PRIOR); },
                [&] { TestInput::PressKey(VK_RETURN); },
                [&] { TestInput::PressKey(VK_BACK); },
                [&] { TestInput::Type("\r\r"); },
                [&] { TestInput::PressKey(VK_BACK, 0, 1); },
                [&] { memo->Lines()->Delete(memo->TopRow() + 2); DispatchPendingMessages(); },
                [&] { memo->Lines()->Insert(memo->TopRow() + 1, "begin gjy Wq"); DispatchPendingMessages(); },
                [&] { memo->Lines()->Delete(memo->TopRow()); DispatchPendingMessages(); },
                [&] { memo->Lines()->Insert(memo->TopRow(), "(* g"); DispatchPendingMessages(); },
                [&] { removeLine("begin"); },
                [&] { removeLine("var"); },
                // Right (a marker key) at the end of the bottom row: a band repaint, then one that scrolls.
                [&] { at(memo->TopRow() + 11, 0); TestInput::PressKey(VK_END); TestInput::PressKey(VK_RIGHT, 0, 3); },
                [&] { TestInput::PressKey(VK_RIGHT); TestInput::PressKey(VK_DOWN, 0, 2); },
                [&] { TestInput::Click(memo->Handle(), memo->ClientWidth() + 8, memo->ClientHeight() - 4); },
                [&] { TestInput::Click(memo->Handle(), memo->ClientWidth() + 8, 4); },
                [&] { TestInput::Click(memo->Handle(), memo->ClientWidth() + 8, memo->ClientHeight() - 30); },
                [&] { TestInput::PressKey(VK_DOWN, ssShift, 3); TestInput::Type("x"); },
                [&] { TestInput::PressKey(VK_UP, ssShift, 2); TestInput::PressKey(VK_RETURN); },
                [&] { TestInput::PressKey(VK_END, ssCtrl); },
                [&] { TestInput::PressKey(VK_UP, 0, 20); },
                [&] { TestInput::PressKey(VK_HOME, ssCtrl); },
            };
            std::vector<std::vector<uint32_t>> shown;
            for (int round = 0; round < 3; ++round)
                for (const auto& step : steps) {
                    step();
                    DispatchPendingMessages();
                    shown.push_back(Pixels(memo, memo->ClientRect()));
                }
            delete memo;
            return shown;
        };
        const auto kept = pictures(false);
        const auto literal = pictures(true);
        ASSERT_NO_FATAL_FAILURE(ExpectSameLooks(kept, literal, std::string(look.name) + ", "));
    }
}

TEST_F(KivColorMemoPictureTest, EveryPictureOfEditsInLongLinesEqualsTheLiteralComputation) {
    // Markers typed far into lines of a few kilobytes change the state after them; the view then
    // goes to the line's end and back, through the scan states kept inside the lines.
    auto pictures = [this](bool literal) {
        auto* memo = MakeMemo(330, 20);
        memo->SetScrollBars(TScrollStyle::ssBoth);
        memo->SetLiteralPainting(literal);
        TStringList list;
        for (int i = 0; i < 12; ++i)
            list.Add(std::string(700, 'w') + " begin 12 " + std::string(2000 + 300 * i, 'v') + " then 'str' end // x");
        memo->SetLines(&list);
        memo->SetFocus();
        std::vector<std::vector<uint32_t>> shown;
        const char* const typed[] = {"'", "{", "(*", "x", "}", "*)", "//", "'"};
        for (int k = 0; k < 16; ++k) {
            const int line = (k * 5) % 12;
            // Before the line's first kept state, between two, and after its last.
            const int length = memo->Buffer().LineLength(line);
            const int cols[] = {300 + 97 * k, 1100 + 97 * k, length - 60};
            memo->SetSelStart(memo->Buffer().LineStart(line) + cols[k % 3]);
            // Key by key: the band the character paints is looked at before the memo's own repaint.
            for (const char* c = typed[k % 8]; *c; ++c) {
                WinInput::KeyDown('X');
                WinInput::Char(static_cast<uint8_t>(*c));
                shown.push_back(Pixels(memo, memo->ClientRect()));
                DispatchPendingMessages();
                WinInput::KeyUp('X');
            }
            shown.push_back(Pixels(memo, memo->ClientRect()));
            TestInput::PressKey(VK_END);
            shown.push_back(Pixels(memo, memo->ClientRect()));
            // Letters at the view's right edge: each moves the view a little to the right.
            for (const char* c = "ab"; *c; ++c) {
                TestInput::Type(std::string(1, *c));
                shown.push_back(Pixels(memo, memo->ClientRect()));
            }
            TestInput::PressKey(VK_DOWN);
            shown.push_back(Pixels(memo, memo->ClientRect()));
            TestInput::PressKey(VK_HOME);
            shown.push_back(Pixels(memo, memo->ClientRect()));
        }
        delete memo;
        return shown;
    };
    const auto kept = pictures(false);
    const auto literal = pictures(true);
    ExpectSameLooks(kept, literal, "");
}

TEST_F(KivColorMemoPictureTest, EveryPictureOfKeysAtEitherEndAndInsideLinesWiderThanTheViewEqualsTheLiteralComputation) {
    // Lines many views wide, read only near the view: block comments (one with tabs all along
    // it), a string and a line comment that begin left of the view and end inside it or right
    // of it. The caret goes to a line's start, its middle, its end and next to a marker; a
    // letter, a marker, a selection replaced and a Backspace follow there, each looked at.
    struct TPlace {
        int Line;
        double At;      // the caret's column as a share of the line's length...
        int Offset;     // ...plus this many bytes
        const char* Typed;
    };
    const std::string c(2400, 'c'), w(1300, 'w');
    const std::vector<std::string> lines = {
        "begin " + w + " { " + c + " } end 12 " + w,
        "(* " + c + " *) 'str" + w + "' 12 then " + c,
        "x := 1; // " + c + w,
        "'it''s' " + w + " (* " + w + " { *) " + c + " } var",
        std::string(5000, 'v'),
        [] {   // a comment with tabs all along it
            std::string s = "x { ";
            for (int k = 0; k < 1500; ++k) s += "ab\t";
            return s + " } y";
        }(),
    };
    const TPlace places[] = {
        {0, 0, 0, "x"},           {0, 0, 3, "{"},        {0, 0.5, 0, "x"},    {0, 1, 0, "}"},
        {1, 0, 1, "*)"},          {1, 0.5, 0, "'"},      {1, 1, 0, "(*"},     {2, 0.5, 0, "x"},
        {2, 0, 2, "\r"},         {3, 0.5, 0, "}"},      {3, 1, 0, "x"},      {4, 0.5, 0, "{"},
        {4, 1, 0, "'"},           {4, 0, 0, "x"},        {5, 0.5, 0, "x"},    {5, 0.5, 1, "\t"},
        {5, 1, -3, "}"},
    };
    auto pictures = [&](bool literal) {
        auto* memo = MakeMemo(330, 20);
        memo->SetScrollBars(TScrollStyle::ssBoth);
        memo->SetLiteralPainting(literal);
        TStringList list;
        for (const std::string& s : lines) list.Add(s);
        memo->SetLines(&list);
        memo->SetFocus();
        std::vector<std::vector<uint32_t>> shown;
        auto look = [&] { shown.push_back(Pixels(memo, memo->ClientRect())); };
        for (const TPlace& place : places) {
            const TEditText& text = memo->Buffer();
            const int line = std::min(place.Line, text.LineCount() - 1);
            const int length = text.LineLength(line);
            const int col = std::clamp(static_cast<int>(place.At * length) + place.Offset, 0, length);
            memo->SetSelStart(text.LineStart(line) + col);
            DispatchPendingMessages();
            look();
            TestInput::Type(place.Typed);
            look();
            // A few bytes selected on either side and replaced by a letter; then one taken back.
            TestInput::PressKey(VK_LEFT, ssShift, 3);
            look();
            TestInput::Type("y");
            look();
            TestInput::PressKey(VK_BACK);
            look();
        }
        // The caret next to each marker of the first line: the comment's edge at the view's edge.
        for (const char* marker : {"{", "}"}) {
            const size_t found = memo->Buffer().Line(0).find(marker);
            if (found == std::string_view::npos) continue;
            const int at = static_cast<int>(found);
            for (int offset : {-30, 0, 30}) {
                memo->SetSelStart(memo->Buffer().LineStart(0) + std::max(0, at + offset));
                DispatchPendingMessages();
                look();
                TestInput::Type("q");
                look();
            }
        }
        delete memo;
        return shown;
    };
    const auto kept = pictures(false);
    const auto literal = pictures(true);
    ExpectSameLooks(kept, literal, "");
}

TEST_F(KivColorMemoPictureTest, EveryPictureOfSlantedGlyphsScrolledSidewaysEqualsTheLiteralComputation) {
    // Glyphs leaning out of their cells on either side: every font slanted, in one face (the
    // memo's columns place the runs) and with the comments in another (they do not). Letters
    // typed at the view's right edge and arrows at its left edge move the view a cell at a time,
    // bringing in strips whose neighbours' glyphs reach into them.
    struct TLook {
        const char* CommentFace;
    };
    for (const TLook look : {TLook{"Courier New"}, TLook{"Arial"}}) {
        auto pictures = [&](bool literal) {
            auto* memo = MakeMemo(330, 16);
            memo->SetScrollBars(TScrollStyle::ssBoth);
            memo->SetLiteralPainting(literal);
            for (TFont* font : {memo->StandardFont(), memo->KeywordFont(), memo->StringFont(), memo->INtegerFont(),
                                memo->SymboFont(), memo->KommentarFont()})
                font->SetStyle(fsItalic);
            memo->KommentarFont()->SetName(look.CommentFace);
            TStringList list;
            std::string printable;
            for (int c = 33; c < 127; ++c) printable += static_cast<char>(c);
            for (int i = 0; i < 8; ++i) {
                std::string line;
                while (line.size() < 1500) line += printable.substr(static_cast<size_t>(i * 7) % 40) + " begin WfW ";
                if (i % 3 == 1) line = "// " + line;
                list.Add(line);
            }
            memo->SetLines(&list);
            memo->SetFocus();
            std::vector<std::vector<uint32_t>> shown;
            for (int k = 0; k < 6; ++k) {
                memo->SetSelStart(memo->Buffer().LineStart(k) + 700 + 13 * k);
                TestInput::PressKey(VK_END);
                shown.push_back(Pixels(memo, memo->ClientRect()));
                for (const char* c = "WfjW"; *c; ++c) {
                    TestInput::Type(std::string(1, *c));
                    shown.push_back(Pixels(memo, memo->ClientRect()));
                }
                TestInput::PressKey(VK_HOME);
                for (int step = 0; step < 3; ++step) {
                    TestInput::PressKey(VK_RIGHT, ssCtrl);
                    shown.push_back(Pixels(memo, memo->ClientRect()));
                }
                memo->SetSelStart(memo->Buffer().LineStart(k) + 400);
                for (int step = 0; step < 5; ++step) {
                    TestInput::PressKey(VK_LEFT);
                    shown.push_back(Pixels(memo, memo->ClientRect()));
                }
            }
            delete memo;
            return shown;
        };
        const auto kept = pictures(false);
        const auto literal = pictures(true);
        ASSERT_NO_FATAL_FAILURE(ExpectSameLooks(kept, literal, std::string(look.CommentFace) + ", "));
    }
}

TEST_F(KivColorMemoPictureTest, EveryPictureOfBandRepaintsAndOfAWindowCoveredMovedOrDrawnOverEqualsTheLiteralComputation) {
    // Keys given one message at a time, the screen looked at after each: the band repaint of a
    // character shows nothing outside its band, however far its edit reaches (lines moved by
    // Return and Backspace, a comment opened for the lines below, the view scrolled up, down or
    // sideways). And the same while the memo is partly covered by a button, partly outside its
    // form, moved, hidden, drawn on from outside or under another window, and after each. With
    // the memo's fonts, and with glyphs reaching into the rows around theirs.
    auto pictures = [this](bool literal, const TFontLook& fonts) {
        auto* memo = MakeMemo(330, 20);
        memo->SetScrollBars(TScrollStyle::ssBoth);
        memo->SetLiteralPainting(literal);
        fonts.setup(memo);
        // A brace typed at the start of a line "var ..." opens a comment that closes two lines
        // below it.
        TStringList list;
        for (int i = 0; i < 90; ++i) {
            switch (i % 5) {
            case 0: list.Add("begin x := 'q' + " + std::to_string(i) + " jy"); break;
            case 1: list.Add("  if gjW then yg } Wq"); break;
            case 2: list.Add(std::string(300 + 7 * i, 'w') + " then (* 'str' *) end // c"); break;
            case 3: list.Add(""); break;
            default: list.Add("var y := 12; then"); break;
            }
        }
        memo->SetLines(&list);
        memo->SetFocus();
        auto* cover = new TButton(Form.get());
        cover->SetParent(Form.get());
        cover->SetBounds(memo->Left() + 120, memo->Top() + 60, 90, 40);
        cover->Hide();
        TForm other(nullptr);
        other.SetBounds(memo->Left() + 40, memo->Top() + 30, 150, 100);
        std::vector<std::vector<uint32_t>> shown;
        auto look = [&] { shown.push_back(Pixels(memo, memo->ClientRect())); };
        const TEditText& text = memo->Buffer();
        auto at = [&](int line, int col) {
            line = std::clamp(line, 0, text.LineCount() - 1);
            memo->SetSelStart(text.LineStart(line) + std::min(col, text.LineLength(line)));
            DispatchPendingMessages();
        };
        // A key down, its character, the repaints waiting, the key up: a look after each.
        auto key = [&](int vk, char c) {
            WinInput::KeyDown(vk);
            look();
            WinInput::Char(static_cast<uint8_t>(c));
            look();
            DispatchPendingMessages();
            look();
            WinInput::KeyUp(vk);
        };
        auto edits = [&](int line) {
            at(line, 6);
            key(VK_RETURN, '\r');
            key(VK_BACK, '\b');
            at(line + 1, 0);
            key(VK_BACK, '\b');
            key('X', 'x');
            // A comment opened and closed again two lines above the brace that ends it.
            int var = line;
            while (var + 1 < text.LineCount() && text.Line(var).rfind("var", 0) != 0) ++var;
            at(var, 0);
            key('X', '{');
            key(VK_BACK, '\b');
            // On the bottom row and on the top row: the view scrolls down and up.
            at(memo->TopRow() + 13, 3);
            key(VK_RETURN, '\r');
            at(memo->TopRow(), 0);
            key(VK_BACK, '\b');
            // At the right edge of a long line: the view scrolls sideways.
            int wide = line;
            while (wide + 1 < text.LineCount() && text.LineLength(wide) < 300) ++wide;
            at(wide, INT32_MAX);
            key('X', 'W');
            key('X', 'j');
            key(VK_BACK, '\b');
            TestInput::PressKey(VK_HOME);
            look();
            key(VK_NEXT, ' ');
        };
        const std::vector<std::pair<std::function<void()>, std::function<void()>>> states = {
            {[] {}, [] {}},
            {[&] { cover->Show(); }, [&] { cover->Hide(); }},
            // Partly outside the form, its lower rows clipped.
            {[&] { memo->SetBounds(memo->Left(), 380, memo->Width(), memo->Height()); },
             [&] { memo->SetBounds(memo->Left(), 20, memo->Width(), memo->Height()); }},
            {[&] { other.Show(); }, [&] { other.Hide(); }},
        };
        for (int round = 0; round < 2; ++round) {
            for (const auto& [enter, leave] : states) {
                enter();
                look();   // before the repaints that follow
                DispatchPendingMessages();
                look();
                edits(25 + 17 * round);
                leave();
                // A character before the repaints that follow.
                key('X', 'q');
                look();
            }
            // Drawn on from outside, then a character's band repaint.
            const HDC dc = GetDC(memo->Handle());
            const HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
            FillRect(dc, Rect(10, 10, 200, 120), brush);
            DeleteObject(brush);
            ReleaseDC(memo->Handle(), dc);
            key('X', 'z');
            // Moved a little, a character typed before the memo paints at its new place.
            memo->SetBounds(memo->Left() + 7, memo->Top() + 3, memo->Width(), memo->Height());
            key('X', 'z');
            memo->SetBounds(memo->Left() - 7, memo->Top() - 3, memo->Width(), memo->Height());
            DispatchPendingMessages();
            look();
            // Hidden while a character is typed, shown again.
            memo->Hide();
            WinInput::Char('k');
            memo->Show();
            look();
            DispatchPendingMessages();
            look();
            key(VK_BACK, '\b');
        }
        delete cover;
        delete memo;
        DispatchPendingMessages();
        return shown;
    };
    for (const TFontLook& fonts : FontLooks()) {
        const auto kept = pictures(false, fonts);
        const auto literal = pictures(true, fonts);
        ASSERT_NO_FATAL_FAILURE(ExpectSameLooks(kept, literal, std::string(fonts.name) + ", "));
    }
}

// Numbers below a bound and texts of bytes from an alphabet, from one seeded generator.
struct TRandomText {
    explicit TRandomText(unsigned seed) : Random(seed) {}
    int Pick(int n) { return static_cast<int>(Random() % static_cast<unsigned>(n)); }
    std::string Bytes(int n, std::string_view alphabet) {
        std::string s;
        for (int i = 0; i < n; ++i) s += alphabet[static_cast<size_t>(Pick(static_cast<int>(alphabet.size())))];
        return s;
    }
    std::mt19937 Random;
};

// Scans `line` through `kept` for the window [emitFrom, emitTo) and compares the state after it
// and every run reaching the window with the line scanned from its start.
void ExpectScanAsLiteral(TScanCheckpoints& kept, const THighlightSyntax& syntax, const std::string& line,
                         const TScanState& entry, int64_t selStart, int64_t selEnd, int emitFrom, int emitTo,
                         int step) {
    TScanState viaPoints = entry, literal = entry;
    std::vector<THighlightRun> runs, all;
    kept.Scan(syntax, 7, line, viaPoints, selStart, selEnd, runs, emitFrom, emitTo);
    ScanLine(syntax, line, literal, selStart, selEnd, all);
    ASSERT_EQ(viaPoints.Block, literal.Block) << "step " << step;
    ASSERT_EQ(viaPoints.Pending, literal.Pending) << "step " << step;
    ASSERT_EQ(viaPoints.Selected, literal.Selected) << "step " << step;
    ASSERT_EQ(viaPoints.Index, literal.Index) << "step " << step;
    for (const THighlightRun& run : all) {
        if (run.Start + run.Length < emitFrom || run.Start >= emitTo) continue;
        ASSERT_NE(std::find(runs.begin(), runs.end(), run), runs.end())
            << "step " << step << ": the run at " << run.Start << " of " << run.Length << " bytes";
    }
}

TEST(KivColorMemoScanStates, ScansThroughStatesMovedAlongWithEditsEqualTheLiteralScan) {
    // One long line edited at random places; after each edit a window of it is scanned through
    // the kept states and compared with the line scanned from its start.
    TKivColorMemo memo(nullptr);
    const THighlightSyntax syntax = memo.Syntax();
    TRandomText random(1225);
    auto pick = [&random](int n) { return random.Pick(n); };
    // Strings, and now and then an edit's block comment marker, which turn on and off for the
    // rest of the line and so for the state after it.
    auto bytes = [&random](int n, std::string_view alphabet) { return random.Bytes(n, alphabet); };
    TScanCheckpoints kept;
    kept.SetSpacing(64);
    kept.Follow(0);
    std::string line = bytes(4000, "abcdefghij  ''");
    for (int step = 0; step < 3000; ++step) {
        const int from = pick(static_cast<int>(line.size()));
        const int removed = std::min(pick(3), static_cast<int>(line.size()) - from);
        const std::string inserted = bytes(pick(3), "ab '{}(*");
        line.replace(static_cast<size_t>(from), static_cast<size_t>(removed), inserted);
        kept.LineEdited(7, from, removed, static_cast<int>(inserted.size()));
        TScanState entry;
        entry.Block = entry.Pending = pick(8) == 0;
        entry.Index = 1000;
        const int64_t selStart = pick(6) == 0 ? 1000 + pick(static_cast<int>(line.size())) : 0;
        const int64_t selEnd = selStart + (selStart ? pick(300) : 0);
        // A window of the line, or none of it (a line scanned for its state alone); then now and
        // then the window moved a few bytes either way, as a sideways scroll moves it.
        const bool hidden = pick(4) == 0;
        int emitFrom = hidden ? 0 : pick(static_cast<int>(line.size()));
        int emitTo = hidden ? 0 : emitFrom + pick(400);
        for (int look = pick(3); look >= 0; --look) {
            ASSERT_NO_FATAL_FAILURE(
                ExpectScanAsLiteral(kept, syntax, line, entry, selStart, selEnd, emitFrom, emitTo, step));
            if (hidden) break;
            const int by = pick(41) - 20;
            emitFrom = std::clamp(emitFrom + by, 0, static_cast<int>(line.size()));
            emitTo = std::max(emitFrom, emitTo + by);
        }
    }
}

TEST(KivColorMemoScanStates, ScansOfAViewThatMovesALittleWhileTheLineIsEditedEqualTheLiteralScan) {
    // A view of a long line scrolled a few bytes at a time while letters are typed in it and near
    // it, as a person types at its edge: scans resume at the points the scans before them left
    // near the view, and must give what the scan from the line's start gives.
    TKivColorMemo memo(nullptr);
    const THighlightSyntax syntax = memo.Syntax();
    TRandomText random(1226);
    auto pick = [&random](int n) { return random.Pick(n); };
    auto bytes = [&random](int n, std::string_view alphabet) { return random.Bytes(n, alphabet); };
    TScanCheckpoints kept;
    kept.SetSpacing(256);
    kept.Follow(0);
    std::string line = bytes(6000, "abcdefghij  ''");
    TScanState entry;
    entry.Index = 1000;
    int emitFrom = 3000, width = 120;
    for (int step = 0; step < 4000; ++step) {
        const int size = static_cast<int>(line.size());
        if (pick(20) == 0) {
            emitFrom = pick(size);   // a jump
            width = 20 + pick(200);
        } else {
            emitFrom = std::clamp(emitFrom + pick(21) - 10, 0, size);
        }
        if (pick(40) == 0) entry.Block = entry.Pending = !entry.Block;
        if (pick(3) != 0) {
            // Mostly in or near the view.
            const int from = pick(4) == 0 ? pick(size + 1) : std::clamp(emitFrom - 40 + pick(width + 80), 0, size);
            const int removed = std::min(pick(3), size - from);
            const std::string inserted = bytes(pick(3), "ab '{}(*");
            line.replace(static_cast<size_t>(from), static_cast<size_t>(removed), inserted);
            kept.LineEdited(7, from, removed, static_cast<int>(inserted.size()));
        }
        const int64_t selStart = pick(10) == 0 ? 1000 + std::max(0, emitFrom - 60 + pick(width + 60)) : 0;
        const int64_t selEnd = selStart + (selStart ? pick(100) : 0);
        ASSERT_NO_FATAL_FAILURE(
            ExpectScanAsLiteral(kept, syntax, line, entry, selStart, selEnd, emitFrom, emitFrom + width, step));
    }
}

TEST(KivColorMemoScanStates, ScansOfRunsOfOneClassEndingAnywhereEqualTheLiteralScan) {
    // Runs of one class hundreds of bytes long, whose ends fall on every byte of the stretch a
    // search for the next class change (after the kept states' spacing) or for the last one
    // before the view reads at a time: the scan's pieces must be cut where the class changes.
    TKivColorMemo memo(nullptr);
    const THighlightSyntax syntax = memo.Syntax();
    TScanState entry;
    entry.Index = 1000;
    for (int run = 0; run < 600; ++run) {
        const std::string line = std::string(64 + static_cast<size_t>(run), 'a') + "   12 'b' { c }     " +
                                 std::string(static_cast<size_t>(run), 'd') + "   x";
        const int n = static_cast<int>(line.size());
        // The whole line; a view starting near the end of the run of d; none of it.
        for (const auto& [from, to] : {std::pair(0, n), std::pair(n - 9, n), std::pair(0, 0)}) {
            TScanCheckpoints kept;
            kept.SetSpacing(64);
            kept.Follow(0);
            ASSERT_NO_FATAL_FAILURE(ExpectScanAsLiteral(kept, syntax, line, entry, 0, 0, from, to, run));
        }
    }
}

TEST_F(KivColorMemoPictureTest, APaintThatFailsHalfWayLeavesNoPictureBehindThatALaterPaintTrusts) {
    SetLines({"begin x end", "  y := 1;", "{ comment }"});
    Focus();
    // Fails the highlighting's first fill, in its off-screen picture or in the window.
    class TFailOnce : public TGdiRecorder {
    public:
        explicit TFailOnce(const TKivColorMemo* memo) : FMemo(memo) { FPrevious = SetGdiRecorder(this); }
        ~TFailOnce() override { SetGdiRecorder(FPrevious); }
        void Record(const TGdiRecord& r) override {
            if (r.kind == TGdiRecord::Fill && (r.memoryDC || FMemo->Painting()) && !Failed) {
                Failed = true;
                throw Exception("drawing failed");
            }
        }
        bool Failed = false;
    private:
        const TKivColorMemo* FMemo;
        TGdiRecorder* FPrevious = nullptr;
    };
    Memo->SetSelStart(3);
    {
        TFailOnce fail(Memo);
        // The changed selection is drawn again: its fill fails.
        Memo->SetSelLength(4);
        EXPECT_THROW(Memo->PaintHighlighted(hpWhole), Exception);
        EXPECT_TRUE(fail.Failed);
    }
    Memo->PaintHighlighted(hpWhole);
    const std::vector<uint32_t> shown = Pixels(Memo, Memo->ClientRect());
    Memo->SetLiteralPainting(true);
    Memo->PaintHighlighted(hpWhole);
    EXPECT_EQ(shown, Pixels(Memo, Memo->ClientRect()));
}

}  // namespace
