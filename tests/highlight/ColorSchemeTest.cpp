// The colour scheme function: what it sets on both highlighting controls, and what a paint then
// draws; a new control keeps its own defaults.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "components/highlight/ColorScheme.h"
#include "components/highlight/KivColor.h"
#include "components/highlight/KivColorMemo.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// Both highlighting controls are put on a shown form, and the text records their painting leaves
// in the log are reduced to one look per word. WordLooks and Look write a look in the same
// notation, so drawn and expected looks compare as strings. The log is cleared after a scheme is
// applied and before messages are dispatched, which keeps earlier painting out of the result. The
// second test reads the font properties directly and needs no paint.
class ColorSchemeTest : public HeadlessTest {
protected:
    ColorSchemeTest() {
        // Members are constructed before this body runs, so the log already exists when the form
        // is shown.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        Form->Show();
    }
    // What each run of "begin { note } 'text' 42 ;" was drawn in (colour, bold, italic), by its
    // text without the blanks around it.
    std::map<std::string, std::string> WordLooks() const {
        std::map<std::string, std::string> looks;
        for (const TGdiRecord& r : Log.Records) {
            // Runs of blanks are skipped, as they would leave nothing to use as a key.
            if (r.kind != TGdiRecord::Text || r.text.find_first_not_of(' ') == std::string::npos) continue;
            std::string look = std::to_string(r.textColor);
            if (r.font.lfWeight >= FW_BOLD) look += " bold";
            if (r.font.lfItalic) look += " italic";
            std::string word = r.text.substr(r.text.find_first_not_of(' '));
            // " note " is first cut to "note ", whose last non-blank is at index 3, so four
            // characters remain. A word drawn twice keeps the look of its later record.
            looks[word.substr(0, word.find_last_not_of(' ') + 1)] = look;
        }
        return looks;
    }
    std::unique_ptr<TForm> Form;
    TGdiLog Log;
};

// Holds a keyword, a comment, a string, a number and a symbol, one for each look the first test
// expects.
const char* const Line = "begin { note } 'text' 42 ;";

// `styles` needs its leading blank, and bold before italic, to match what WordLooks builds.
std::string Look(TColor color, const char* styles = "") { return std::to_string(color) + styles; }

TEST_F(ColorSchemeTest, TheDefaultSchemeGivesBothControlsTheSameLooksAndKeepsTheirFaceAndSize) {
    const TKivColorScheme scheme = DefaultKivColorScheme();
    EXPECT_EQ(scheme.Keyword.Color, clNavy);
    EXPECT_EQ(scheme.Keyword.Style, TFontStyles{fsBold});
    EXPECT_EQ(scheme.Comment.Color, clGray);
    EXPECT_EQ(scheme.Comment.Style, TFontStyles{fsItalic});

    TStringList keywords;
    keywords.Add("begin");
    TStringList lines;
    lines.Add(Line);

    auto* kiv = new TKivColor(Form.get());
    kiv->SetParent(Form.get());
    kiv->SetBounds(0, 0, 300, 100);
    kiv->AssignKeyWords(keywords);
    kiv->AssignLines(lines);
    ApplyColorScheme(*kiv);
    Log.Records.clear();
    DispatchPendingMessages();
    const auto kivLooks = WordLooks();

    auto* memo = new TKivColorMemo(Form.get());
    memo->SetParent(Form.get());
    memo->SetBounds(0, 120, 300, 100);
    memo->SetKeyWords(&keywords);
    memo->Lines()->Assign(&lines);
    DispatchPendingMessages();
    // The memo was already painted by the dispatch above, so the words logged after the clear come
    // from a repaint that followed the scheme.
    ApplyColorScheme(*memo);
    Log.Records.clear();
    DispatchPendingMessages();
    const auto memoLooks = WordLooks();

    const std::map<std::string, std::string> expected = {
        {"begin", Look(clNavy, " bold")}, {"note", Look(clGray, " italic")},
        {"text", Look(clMaroon)},         {"42", Look(clBlue)},
        {";", Look(clBlack)},
    };
    for (const auto& [word, look] : expected) {
        // A missing word is reported as "not drawn"; calling at() on it would throw and end the
        // test.
        EXPECT_EQ(kivLooks.count(word) ? kivLooks.at(word) : "not drawn", look) << "TKivColor: " << word;
        EXPECT_EQ(memoLooks.count(word) ? memoLooks.at(word) : "not drawn", look) << "TKivColorMemo: " << word;
    }
    // The scheme sets colour and style, so face and height must still be the controls' own.
    for (TFont* font : {kiv->KeywordFont(), memo->KeywordFont(), kiv->CommentFont(), memo->KommentarFont()}) {
        EXPECT_EQ(font->Name(), "Courier New");
        EXPECT_EQ(font->Height(), -12);
    }
}

TEST_F(ColorSchemeTest, ASchemeOfTheApplicationsOwnAndTheControlsDefaultsUntouched) {
    auto* memo = new TKivColorMemo(Form.get());
    auto* kiv = new TKivColor(Form.get());
    // Untouched, the memo's fonts are all plain in the window text colour; TKivColor has its own.
    for (TFont* font : {memo->KommentarFont(), memo->KeywordFont(), memo->StringFont(), memo->INtegerFont()}) {
        EXPECT_EQ(font->Color(), clWindowText);
        EXPECT_EQ(font->Style(), 0u);
    }
    EXPECT_EQ(kiv->KeywordFont()->Color(), clRed);
    EXPECT_EQ(kiv->CommentFont()->Style(), TFontStyles{fsItalic});

    TKivColorScheme mine = DefaultKivColorScheme();
    // These differ from the default scheme, so a call that ignored its second argument would be
    // noticed.
    mine.String = {clGreen, fsUnderline};
    mine.Symbol = {clRed, fsBold | fsItalic};
    ApplyColorScheme(*memo, mine);
    ApplyColorScheme(*kiv, mine);
    // Colour and style are checked crosswise: the string colour on the memo and its style on
    // TKivColor, then the symbol style on the memo and its colour on TKivColor.
    EXPECT_EQ(memo->StringFont()->Color(), clGreen);
    EXPECT_EQ(kiv->StringFont()->Style(), TFontStyles{fsUnderline});
    EXPECT_EQ(memo->SymboFont()->Style(), TFontStyles{fsBold | fsItalic});
    EXPECT_EQ(kiv->SymbolFont()->Color(), clRed);
}

}  // namespace
