// Key messages: their kind, the key data bits in lParam, and the key state table.
#include "tests/win/WinTestWindows.h"

namespace {
// Sends keys to one focused child and examines the messages it logs. WinInput::KeyDown and KeyUp
// make a single transition, so a test can hold modifiers or fake a repeat, while TestInput presses
// and types whole keys. KeyMessages leaves out the modifiers' own messages so that the rest can be
// counted and indexed, and the bit helpers take LParam apart. Key state outlasts a step, so a
// modifier held for one table row is let go before the next.
class KeysTest : public WinTest {
protected:
    void SetUp() override {
        form = Form();
        edit = Child(form, Bounds(10, 10, 50, 20));
        SetFocus(edit);
        Settle();
    }
    // The key messages the focused window got, without the modifier keys' own.
    std::vector<TMessage> KeyMessages() {
        // WM_KEYDOWN to WM_SYSCHAR is one run of numbers covering plain and system keys and their
        // characters. The WParam test applies to characters too, so codes 16 to 18 are left out as
        // well.
        std::vector<TMessage> out;
        for (const TLogged& e : Log.Of(0, edit))
            if (e.Msg.Msg >= WM_KEYDOWN && e.Msg.Msg <= WM_SYSCHAR && e.Msg.WParam != VK_SHIFT &&
                e.Msg.WParam != VK_CONTROL && e.Msg.WParam != VK_MENU)
                out.push_back(e.Msg);
        return out;
    }
    HWND form = nullptr, edit = nullptr;
};

// LParam can be wider than the key data, which fills 32 bits. Being unsigned, the result shifts
// down from bit 31 without copies of the sign.
uint32_t Bits(const TMessage& m) { return static_cast<uint32_t>(m.LParam); }
uint32_t RepeatCount(const TMessage& m) { return Bits(m) & 0xFFFF; }
bool Bit(const TMessage& m, int n) { return (Bits(m) >> n) & 1; }

TEST_F(KeysTest, KeyDataCarriesRepeatAltPreviousStateAndTransition) {
    struct Step {
        const char* name;
        std::vector<int> held;   // modifiers down around the key
        bool repeat;
        bool up;
        int vk;
        uint32_t msg;
        // Expected bits 29, 30, 31 and 24, in that order. AltGr is Ctrl and Alt together: bit 29
        // is set as for Alt, yet the message stays WM_KEYDOWN or WM_KEYUP, so the kind and the bit
        // are listed apart.
        bool alt, previous, transition, extended;
    } steps[] = {
        {"plain press", {}, false, false, 'A', WM_KEYDOWN, false, false, false, false},
        {"auto-repeat", {}, true, false, 'A', WM_KEYDOWN, false, true, false, false},
        {"release", {}, false, true, 'A', WM_KEYUP, false, true, true, false},
        {"Alt+F press", {VK_MENU}, false, false, 'F', WM_SYSKEYDOWN, true, false, false, false},
        {"Alt+F release", {VK_MENU}, false, true, 'F', WM_SYSKEYUP, true, true, true, false},
        {"AltGr+Q press", {VK_CONTROL, VK_MENU}, false, false, 'Q', WM_KEYDOWN, true, false, false, false},
        {"AltGr+Q release", {VK_CONTROL, VK_MENU}, false, true, 'Q', WM_KEYUP, true, true, true, false},
        {"Ctrl+Left", {VK_CONTROL}, false, false, VK_LEFT, WM_KEYDOWN, false, false, false, true},
        {"Delete", {}, false, false, VK_DELETE, WM_KEYDOWN, false, false, false, true},
    };
    for (const Step& s : steps) {
        for (int vk : s.held) WinInput::KeyDown(vk);
        if (s.up) {
            // A release needs a key that is down. The log is cleared after this press, so that
            // only the release is counted.
            WinInput::KeyDown(s.vk);
            Log.Clear();
            WinInput::KeyUp(s.vk);
        } else {
            Log.Clear();
            WinInput::KeyDown(s.vk, s.repeat);
        }
        auto keys = KeyMessages();
        // A bare WinInput::KeyDown brings no character message, so a row yields exactly one entry
        // once the modifiers are filtered out.
        ASSERT_EQ(keys.size(), 1u) << s.name;
        const TMessage& m = keys[0];
        EXPECT_EQ(m.Msg, s.msg) << s.name;
        EXPECT_EQ(m.WParam, static_cast<WPARAM>(s.vk)) << s.name;
        EXPECT_EQ(RepeatCount(m), 1u) << s.name;
        EXPECT_EQ(Bit(m, 29), s.alt) << s.name;
        EXPECT_EQ(Bit(m, 30), s.previous) << s.name;
        EXPECT_EQ(Bit(m, 31), s.transition) << s.name;
        EXPECT_EQ(Bit(m, 24), s.extended) << s.name;
        if (!s.up && !s.repeat) WinInput::KeyUp(s.vk);
        // Modifiers go up in the reverse of the order they went down: for AltGr, Alt first and
        // then Ctrl.
        for (auto it = s.held.rbegin(); it != s.held.rend(); ++it) WinInput::KeyUp(*it);
    }
}

TEST_F(KeysTest, CharactersFollowTheirKeyAndBecomeSystemCharactersUnderAlt) {
    TestInput::PressKey('K', 2 /* Alt */);
    TestInput::PressKey('K');
    auto keys = KeyMessages();
    // Each press gives key-down, character and key-up: entries 0 to 2 belong to Alt+K, 3 to 5 to
    // the plain K.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[1].Msg, uint32_t{WM_SYSCHAR});
    EXPECT_EQ(keys[1].WParam, WPARAM{'k'});
    EXPECT_TRUE(Bit(keys[1], 29));
    EXPECT_EQ(keys[4].Msg, uint32_t{WM_CHAR});
    EXPECT_EQ(Bits(keys[4]) & 0x00FF0000, Bits(keys[3]) & 0x00FF0000);   // the key-down's scan code
}

TEST_F(KeysTest, ControlCharactersComeFromTheKeysAsTheClassicTranslationMakesThem) {
    // A ch of -1 means that no character may arrive. Ctrl with a letter gives its place in the
    // alphabet, so C is 3 and Z is 26.
    struct Case { int vk; unsigned shift; int ch; } cases[] = {
        {VK_RETURN, 0, 13}, {VK_BACK, 0, 8}, {VK_ESCAPE, 0, 27}, {VK_TAB, 0, 9},
        {'C', 4 /* Ctrl */, 3}, {'Z', 4, 26}, {'Q', 4 | 2 /* AltGr */, -1}, {'Q', 0, 'q'}, {'Q', 1, 'Q'},
    };
    for (const Case& c : cases) {
        Log.Clear();
        TestInput::PressKey(c.vk, c.shift);
        auto chars = Log.Of(WM_CHAR, edit);
        if (c.ch < 0) {
            EXPECT_TRUE(chars.empty()) << c.vk;
        } else {
            ASSERT_EQ(chars.size(), 1u) << c.vk;
            EXPECT_EQ(chars[0].Msg.WParam, static_cast<WPARAM>(c.ch)) << c.vk;
        }
    }
}

TEST_F(KeysTest, KeyStateTracksBothSidesAndToggles) {
    WinInput::KeyDown(VK_LSHIFT);
    WinInput::KeyDown(VK_RSHIFT);
    WinInput::KeyUp(VK_LSHIFT);
    // The top bit of the 16-bit state means down, which makes the value negative. VK_SHIFT stays
    // down here because the right key is still held.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_RSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    WinInput::KeyUp(VK_RSHIFT);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // The messages name the plain key whichever side went down.
    for (const TLogged& e : Log.Of(WM_KEYDOWN, edit)) EXPECT_EQ(e.Msg.WParam, WPARAM{VK_SHIFT});

    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    // Bit 0 flips on the press and survives the release, so after one full press the value is 1:
    // toggled on, but not down.
    TestInput::PressKey(VK_CAPITAL);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_GE(GetKeyState(VK_CAPITAL), 0);
    TestInput::PressKey(VK_CAPITAL);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(KeysTest, TypingUsesTheUsLayoutAndDeliversEachCharacterOnce) {
    TestInput::Type("aB?\xE9");
    std::string chars;
    for (const TLogged& e : Log.Of(WM_CHAR, edit)) chars += static_cast<char>(e.Msg.WParam);
    EXPECT_EQ(chars, "aB?\xE9");
    // Shift appears twice because B and the question mark each need it and it is released in
    // between. The small a needs none, and its key-down carries the capital letter's code.
    std::vector<WPARAM> downs;
    for (const TLogged& e : Log.Of(WM_KEYDOWN, edit)) downs.push_back(e.Msg.WParam);
    // e-acute is not on the keyboard: it arrives as a character alone.
    EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, 'B', VK_SHIFT, VK_OEM_2}));
}
}  // namespace
