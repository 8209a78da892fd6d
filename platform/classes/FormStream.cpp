// The form description: lexer and parser of the text, the reader that builds components from it
// and the writer that lays a component tree out again.
#include "platform/classes/FormStream.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Excerpt.h"
#include "platform/base/NumberText.h"
#include "platform/base/SysColors.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "platform/classes/Strings.h"

// Turns form description text into live components and back. TLexer yields tokens with one token
// of lookahead, TParser builds a tree of TObjectNode from them, and TReader walks that tree,
// creating components through the class registry and setting properties through their property
// tables. TWriter goes the other way from the same tables, leaving out marked values that a fresh
// instance already has. Errors travel as EFormError with line and column; without a handler the
// first one ends the reading, and the components made so far are deleted. Loaded runs only after
// the whole tree is read.
EFormError::EFormError(int line, int column, const std::string& what)
    : Exception("line " + IntToStr(line) + ": " + what), FLine(line), FColumn(column), FText(what) {}

namespace {

// Objects nest no deeper than this, so a hostile description cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// ---------------------------------------------------------------------------------------------
// Lexer

enum class TTokenKind { End, Ident, Integer, String, Binary, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    int Line = 1;
    size_t Begin = 0;        // byte offsets of the token in the text: its first byte, one past its last
    size_t End = 0;
    int Column = 1;
    std::string Text;        // identifier, string bytes, binary bytes or the symbol character
    bool Negative = false;   // integers: sign and magnitude
    uint64_t Magnitude = 0;

    bool IsIdent(std::string_view word) const { return Kind == TTokenKind::Ident && SameText(Text, word); }
    bool IsSymbol(char c) const { return Kind == TTokenKind::Symbol && Text[0] == c; }
};

std::string CharName(unsigned char c) {
    if (c > 32 && c < 127)
        return std::string("'") + static_cast<char>(c) + "'";
    return "character #" + IntToStr(c);
}

// How a token is named in a message after "found".
std::string Describe(const TToken& t) {
    switch (t.Kind) {
    case TTokenKind::End: return "end of text";
    case TTokenKind::Ident: return Excerpt(t.Text);
    case TTokenKind::Integer: return (t.Negative ? "-" : "") + std::to_string(t.Magnitude);
    case TTokenKind::String: return "a string";
    case TTokenKind::Binary: return "a binary block";
    case TTokenKind::Symbol: return "'" + t.Text + "'";
    }
    return "?";
}

// Plain ASCII ranges keep the result independent of the locale. An accented Windows-1252 letter is
// therefore no identifier character, and outside a string it ends in the lexer's unexpected
// character error.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class TLexer {
public:
    explicit TLexer(std::string_view text) : FText(text) {}

    // Scans at most once per token: repeated calls return the same buffered token. The reference
    // points at that buffer, which Next moves out and the following scan overwrites, so copy what
    // is needed before advancing.
    const TToken& Peek() {
        if (!FHasPeek) {
            FPeek = Scan();
            FHasPeek = true;
        }
        return FPeek;
    }
    TToken Next() {
        // Peek makes sure a token is buffered; dropping the flag then makes the next Peek scan
        // further. FLastEnd follows consumed tokens and stays put when a later token is merely
        // peeked.
        Peek();
        FHasPeek = false;
        FLastEnd = FPeek.End;
        return std::move(FPeek);
    }
    // One past the last byte of the token Next gave last.
    size_t LastEnd() const { return FLastEnd; }

private:
    std::string_view FText;
    size_t FPos = 0;
    int FLine = 1;
    size_t FLineStart = 0;   // where the current line begins

    // One-based column in bytes. The clamp to INT32_MAX - 1 before adding 1 keeps the result
    // inside int even on a line longer than that.
    int Column() const { return static_cast<int>(std::min<size_t>(FPos - FLineStart, INT32_MAX - 1)) + 1; }
    TToken FPeek;
    bool FHasPeek = false;
    size_t FLastEnd = 0;

    bool AtEnd() const { return FPos >= FText.size(); }
    char Cur() const { return FText[FPos]; }
    char At(size_t pos) const { return pos < FText.size() ? FText[pos] : '\0'; }

    // Steps over blanks and line ends, counting lines (CR LF, LF and a lone CR each end one).
    void SkipBlanks() {
        while (!AtEnd()) {
            char c = Cur();
            // In CR LF the CR counts as a blank and the LF ends the line, so the pair raises FLine
            // once. A CR followed by something else, or by the end of the text, ends a line by
            // itself.
            const bool lineEnd = c == '\n' || (c == '\r' && At(FPos + 1) != '\n');
            if (!lineEnd && c != ' ' && c != '\t' && c != '\r')
                return;
            ++FPos;
            if (lineEnd) {
                ++FLine;
                FLineStart = FPos;
            }
        }
    }

    TToken Scan() {
        SkipBlanks();
        TToken t;
        t.Line = FLine;
        t.Begin = t.End = FPos;
        t.Column = Column();
        if (AtEnd())
            return t;
        ScanToken(t);
        t.End = FPos;
        return t;
    }

    TToken& ScanToken(TToken& t) {
        char c = Cur();
        if (IsIdentStart(c)) {
            size_t start = FPos;
            while (!AtEnd() && IsIdentChar(Cur()))
                ++FPos;
            t.Kind = TTokenKind::Ident;
            t.Text = std::string(FText.substr(start, FPos - start));
            return t;
        }
        // A sign belongs to the number only when a digit or $ follows directly, so +5 is one
        // integer while the + in 'a' + 'b' falls through to the symbols. A lone minus is no symbol
        // and raises.
        if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsDigit(At(FPos + 1)) || At(FPos + 1) == '$')))
            return ScanInteger(t);
        if (c == '\'' || c == '#')
            return ScanString(t);
        if (c == '{')
            return ScanBinary(t);
        static constexpr std::string_view kSymbols = "=:.,[]()+";
        if (kSymbols.find(c) != std::string_view::npos) {
            ++FPos;
            t.Kind = TTokenKind::Symbol;
            t.Text = std::string(1, c);
            return t;
        }
        throw EFormError(FLine, Column(), "unexpected " + CharName(static_cast<unsigned char>(c)));
    }

    TToken& ScanInteger(TToken& t) {
        t.Kind = TTokenKind::Integer;
        if (Cur() == '-' || Cur() == '+') {
            t.Negative = Cur() == '-';
            ++FPos;
        }
        bool hex = !AtEnd() && Cur() == '$';
        if (hex)
            ++FPos;
        size_t start = FPos;
        uint64_t value = 0;
        bool overflow = false;
        while (!AtEnd()) {
            int d = hex ? HexValue(Cur()) : (IsDigit(Cur()) ? Cur() - '0' : -1);
            if (d < 0)
                break;
            uint64_t base = hex ? 16 : 10;
            // Tests before multiplying whether value * base + d would pass UINT64_MAX. For
            // 18446744073709551616 the last step has value 1844674407370955161 and d 6, the limit
            // is 1844674407370955160, so overflow is set. The flag sticks and the remaining digits
            // are still consumed.
            if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base)
                overflow = true;
            else
                value = value * base + static_cast<uint64_t>(d);
            ++FPos;
        }
        if (FPos == start)
            throw EFormError(FLine, Column(), "expected hexadecimal digits after '$'");
        // A letter or underscore glued to the number is an error and does not start a new token:
        // 12ab stops at a and is quoted as 12a...
        if (!AtEnd() && IsIdentChar(Cur()))
            throw EFormError(FLine, Column(), "expected a number, found " + std::string(FText.substr(start, std::min<size_t>(FPos - start + 1, 40))) + "...");
        if (overflow || value > (t.Negative ? 9223372036854775808u : 9223372036854775807u))
            throw EFormError(FLine, Column(), "integer out of range");
        t.Magnitude = value;
        return t;
    }

    // Quoted pieces and #code pieces written together make one string: 'a'#13#10'b'.
    TToken& ScanString(TToken& t) {
        t.Kind = TTokenKind::String;
        while (!AtEnd() && (Cur() == '\'' || Cur() == '#')) {
            if (Cur() == '\'') {
                ++FPos;
                // Copies bytes up to the closing apostrophe; a line end inside the quotes is an
                // error. For 'it''s' the second apostrophe is followed by another, so one is
                // skipped, one copied, and the loop goes on; the final one breaks out.
                for (;;) {
                    if (AtEnd() || Cur() == '\r' || Cur() == '\n')
                        throw EFormError(FLine, Column(), "unterminated string: expected ' before the end of the line");
                    if (Cur() == '\'') {
                        if (At(FPos + 1) != '\'')
                            break;
                        ++FPos; // a doubled apostrophe stands for one
                    }
                    t.Text += Cur();
                    ++FPos;
                }
                ++FPos;
            } else {
                ++FPos;
                bool hex = !AtEnd() && Cur() == '$';
                if (hex)
                    ++FPos;
                size_t start = FPos;
                unsigned code = 0;
                while (!AtEnd() && (hex ? HexValue(Cur()) >= 0 : IsDigit(Cur()))) {
                    // The range test after each digit stops the loop early, so code is at most 255
                    // * 16 + 15 = 4095 when it raises and cannot wrap however many digits follow.
                    code = code * (hex ? 16u : 10u) + static_cast<unsigned>(hex ? HexValue(Cur()) : Cur() - '0');
                    if (code > 255)
                        throw EFormError(FLine, Column(), "character code out of range: expected 0 to 255 after #");
                    ++FPos;
                }
                if (FPos == start)
                    throw EFormError(FLine, Column(), "expected a character code after #");
                t.Text += static_cast<char>(code);
            }
        }
        return t;
    }

    TToken& ScanBinary(TToken& t) {
        t.Kind = TTokenKind::Binary;
        ++FPos;
        // high holds the first digit of a pair, or -1 between bytes. For 4A it becomes 4, then 4
        // << 4 | 10 appends byte 74. Blanks and line ends may stand even between the two digits,
        // because SkipBlanks runs before each one.
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                throw EFormError(FLine, Column(), "truncated binary block: expected }");
            char c = Cur();
            if (c == '}') {
                if (high >= 0)
                    throw EFormError(FLine, Column(), "odd number of hex digits in binary block");
                ++FPos;
                return t;
            }
            int d = HexValue(c);
            if (d < 0)
                throw EFormError(FLine, Column(), "expected hex digits or } in binary block, found " + CharName(static_cast<unsigned char>(c)));
            if (high < 0) {
                high = d;
            } else {
                t.Text += static_cast<char>(high << 4 | d);
                high = -1;
            }
            ++FPos;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Syntax tree

enum class TValueKind { Integer, Ident, String, Set, List, Binary };

struct TValue {
    TValueKind Kind = TValueKind::Integer;
    int Line = 1;
    size_t Begin = 0, End = 0;      // where the value lies in the text
    int Column = 1;
    bool Negative = false;
    uint64_t Magnitude = 0;
    std::string Text;               // identifier, string bytes or binary bytes
    std::vector<std::string> Items; // set element names or list strings
};

struct TPropNode {
    int Line = 1;
    size_t Begin = 0;               // the property name's first byte
    int Column = 1;
    std::vector<std::string> Path;
    TValue Value;
};

// One object with its properties and children, each in text order; how the two were mixed is not
// kept. If a syntax error stops the parser inside the object, EndKeyword stays 0 while finished
// properties and begun children remain.
struct TObjectNode {
    int Line = 1;
    size_t Begin = 0, EndKeyword = 0; // the `object` keyword and the `end` keyword
    int Column = 1;
    int NameColumn = 1;    // of the name, or of the class of an unnamed object
    int ClassColumn = 1;
    std::string Name;
    std::string ClassName;
    std::vector<TPropNode> Props;
    std::vector<TObjectNode> Children;
};

// A property path as messages quote it: dotted, cut to an excerpt. Only as much is joined as the
// excerpt can show, so a path of huge names costs no more than a short one.
std::string QuotedPath(const std::vector<std::string>& path) {
    constexpr size_t kShown = 40;
    std::string s;
    for (const std::string& p : path) {
        if (!s.empty())
            s += '.';
        s.append(p, 0, kShown + 1);
        if (s.size() > kShown)
            break;
    }
    return Excerpt(s, kShown);
}

std::string DescribeValue(const TValue& v) {
    switch (v.Kind) {
    case TValueKind::Integer: return (v.Negative ? "-" : "") + std::to_string(v.Magnitude);
    case TValueKind::Ident: return Excerpt(v.Text);
    case TValueKind::String: return "a string";
    case TValueKind::Set: return "a set";
    case TValueKind::List: return "a list";
    case TValueKind::Binary: return "a binary block";
    }
    return "?";
}

// Recursive descent over the lexer: each method consumes just its own construct and raises at the
// first token that does not fit. Only object nesting recurses, and ParseObject bounds it.
class TParser {
public:
    explicit TParser(std::string_view text) : FLexer(text) {}

    // Fills `root` as it goes, so that on a syntax error it holds what came before the error.
    void ParseRoot(TObjectNode& root) {
        ParseObject(root, 0);
        const TToken& t = FLexer.Peek();
        if (t.Kind != TTokenKind::End)
            throw EFormError(t.Line, t.Column, "expected the end of the text after the root object's end, found " + Describe(t));
    }

private:
    TLexer FLexer;

    [[noreturn]] static void Expected(const TToken& t, const std::string& what) {
        throw EFormError(t.Line, t.Column, "expected " + what + ", found " + Describe(t));
    }

    void ParseObject(TObjectNode& node, int depth) {
        TToken t = FLexer.Next();
        if (!t.IsIdent("object"))
            Expected(t, "object");
        // The root has depth 0, so an object at depth 200 still passes and one at depth 201
        // raises. Reader and outline recurse over the same tree, so this bound limits their stack
        // use as well.
        if (depth > kMaxDepth)
            throw EFormError(t.Line, t.Column, "objects nested too deeply (more than " + IntToStr(kMaxDepth) + " levels)");
        node.Line = t.Line;
        node.Begin = t.Begin;
        node.Column = t.Column;
        TToken first = FLexer.Next();
        if (first.Kind != TTokenKind::Ident)
            Expected(first, "a component name after object");
        node.NameColumn = first.Column;
        // One token of lookahead tells the two forms apart: object Button1: TButton has a name and
        // a class, while in object TButton the first identifier is the class and Name stays empty.
        if (FLexer.Peek().IsSymbol(':')) {
            FLexer.Next();
            TToken cls = FLexer.Next();
            if (cls.Kind != TTokenKind::Ident)
                Expected(cls, "a class name after ':'");
            node.Name = first.Text;
            node.ClassName = cls.Text;
            node.ClassColumn = cls.Column;
        } else {
            node.ClassName = first.Text; // an unnamed component: object TClass
            node.ClassColumn = first.Column;
        }
        for (;;) {
            const TToken& p = FLexer.Peek();
            if (p.IsIdent("end")) {
                node.EndKeyword = p.Begin;
                FLexer.Next();
                return;
            }
            if (p.IsIdent("object")) {
                // The child joins the tree before it is parsed, so a syntax error inside it keeps
                // the part already read. The reference from back() stays valid because the call
                // appends only to the child's own vectors.
                node.Children.emplace_back();
                ParseObject(node.Children.back(), depth + 1);
            } else if (p.Kind == TTokenKind::Ident) {
                // In contrast, a property enters the tree only when its value is complete; a
                // broken one leaves nothing for the reader to apply.
                node.Props.push_back(ParseProperty());
            } else {
                std::string what = "a property, object or end of " + Excerpt(node.Name.empty() ? node.ClassName : node.Name) +
                                   " (begun on line " + IntToStr(node.Line) + ")";
                Expected(p, what);
            }
        }
    }

    TPropNode ParseProperty() {
        TPropNode prop;
        TToken t = FLexer.Next();
        prop.Line = t.Line;
        prop.Begin = t.Begin;
        prop.Column = t.Column;
        prop.Path.push_back(t.Text);
        while (FLexer.Peek().IsSymbol('.')) {
            FLexer.Next();
            TToken part = FLexer.Next();
            if (part.Kind != TTokenKind::Ident)
                Expected(part, "a property name after '.'");
            prop.Path.push_back(part.Text);
        }
        TToken eq = FLexer.Next();
        if (!eq.IsSymbol('='))
            Expected(eq, "'=' after " + QuotedPath(prop.Path));
        prop.Value = ParseValue(QuotedPath(prop.Path));
        // Taken from the last consumed token, since ParseString may already have peeked at the
        // token after the value. With pieces joined by + this is the end of the last piece.
        prop.Value.End = FLexer.LastEnd();
        return prop;
    }

    // A string literal and any pieces joined to it with '+' (long strings span lines so).
    std::string ParseString(TToken t) {
        std::string s = std::move(t.Text);
        while (FLexer.Peek().IsSymbol('+')) {
            FLexer.Next();
            TToken more = FLexer.Next();
            if (more.Kind != TTokenKind::String)
                Expected(more, "a string after '+'");
            s += more.Text;
        }
        return s;
    }

    TValue ParseValue(const std::string& name) {
        TToken t = FLexer.Next();
        TValue v;
        v.Line = t.Line;
        v.Begin = t.Begin;
        v.Column = t.Column;
        switch (t.Kind) {
        case TTokenKind::Integer:
            v.Kind = TValueKind::Integer;
            v.Negative = t.Negative;
            v.Magnitude = t.Magnitude;
            return v;
        case TTokenKind::Ident:
            // A missing value should not swallow the keyword that follows it.
            if (t.IsIdent("end") || t.IsIdent("object"))
                break;
            v.Kind = TValueKind::Ident;
            v.Text = std::move(t.Text);
            return v;
        case TTokenKind::String:
            v.Kind = TValueKind::String;
            v.Text = ParseString(std::move(t));
            return v;
        case TTokenKind::Binary:
            v.Kind = TValueKind::Binary;
            v.Text = std::move(t.Text);
            return v;
        case TTokenKind::Symbol:
            if (t.IsSymbol('['))
                return ParseSet(v);
            if (t.IsSymbol('('))
                return ParseList(v);
            break;
        case TTokenKind::End:
            break;
        }
        Expected(t, "a value for " + name);
    }

    TValue& ParseSet(TValue& v) {
        v.Kind = TValueKind::Set;
        if (FLexer.Peek().IsSymbol(']')) {
            FLexer.Next();
            return v;
        }
        for (;;) {
            TToken item = FLexer.Next();
            if (item.Kind != TTokenKind::Ident)
                Expected(item, "a set element name");
            v.Items.push_back(std::move(item.Text));
            TToken sep = FLexer.Next();
            if (sep.IsSymbol(']'))
                return v;
            if (!sep.IsSymbol(','))
                Expected(sep, "',' or ']' in the set begun on line " + IntToStr(v.Line));
        }
    }

    TValue& ParseList(TValue& v) {
        v.Kind = TValueKind::List;
        // List items are separated by blanks alone: 'a' 'b' gives two items, while 'a' + 'b' gives
        // one, because ParseString takes the plus and the string after it. () leaves Items empty.
        for (;;) {
            TToken item = FLexer.Next();
            if (item.IsSymbol(')'))
                return v;
            if (item.Kind != TTokenKind::String)
                Expected(item, "a string or ')' in the list begun on line " + IntToStr(v.Line));
            v.Items.push_back(ParseString(std::move(item)));
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Filers handed to DefineProperties

// Looks for one binary property by name.
class TReaderFiler : public TFiler {
public:
    explicit TReaderFiler(std::string_view name) : FName(name) {}
    void DefineBinaryProperty(const std::string& name, std::function<void(TStream&)> read,
                              std::function<void(TStream&)>, bool) override {
        // The object offers its binary properties one call at a time; the first match wins, and
        // its read function is kept to be run after DefineProperties has returned.
        if (!FFound && SameText(name, FName)) {
            FFound = true;
            FRead = std::move(read);
        }
    }
    bool Found() const { return FFound; }
    const std::function<void(TStream&)>& Reader() const { return FRead; }
private:
    std::string_view FName;
    bool FFound = false;
    std::function<void(TStream&)> FRead;
};

// Collects the binary properties an object declares, in declared order, with their data.
class TWriterFiler : public TFiler {
public:
    struct TBlock {
        std::string Name;
        std::vector<uint8_t> Data;
    };
    void DefineBinaryProperty(const std::string& name, std::function<void(TStream&)>,
                              std::function<void(TStream&)> write, bool hasData) override {
        if (!hasData || !write)
            return;
        TMemoryStream stream;
        write(stream);
        FBlocks.push_back({name, stream.Data()});
    }
    std::vector<TBlock> FBlocks;
};

// What a component raised, as a line of a message: component code should quote the input it
// names as an excerpt, and this keeps a message short where it does not.
std::string ComponentMessage(const std::exception& e) { return Excerpt(e.what(), 240); }

bool InInt32(const TValue& v) { return v.Magnitude <= (v.Negative ? 2147483648u : 2147483647u); }

bool InRange(const TValue& v, const TPropInfo& p) {
    // The 32-bit test comes first, so the magnitude is small enough to negate in int64. With Min 0
    // and Max 255, 255 passes while 300 and -1 fail.
    if (!InInt32(v))
        return false;
    const int64_t value = v.Negative ? -static_cast<int64_t>(v.Magnitude) : static_cast<int64_t>(v.Magnitude);
    return value >= p.Min && value <= p.Max;
}

int64_t SignedValue(const TValue& v) {
    // Unsigned subtraction wraps, which also covers the lowest int64: negating 9223372036854775808
    // as a signed number would overflow, while 0 minus it gives the bits of the minimum.
    // ScanInteger's range check guarantees that the magnitude fits.
    return v.Negative ? static_cast<int64_t>(0u - v.Magnitude) : static_cast<int64_t>(v.Magnitude);
}

std::string NameList(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            s += i + 1 == names.size() ? " or " : ", ";
        s += names[i];
    }
    return s;
}

// Closes an update bracket of a string list however the scope ends.
struct TListUpdate {
    explicit TListUpdate(TStrings& s) : List(s) { List.BeginUpdate(); }
    ~TListUpdate() { List.EndUpdate(); }
    TStrings& List;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reader

class TReader {
public:
    // The handler is kept by pointer and must outlive the reader. The root stays the caller's: the
    // reader deletes just the components it created itself.
    TReader(TComponent* root, const TFormErrorHandler* onError = nullptr) : FRoot(root), FOnError(onError) {}

    // Builds the tree under the root; on failure every component created so far is freed.
    // `complete` false: the text was cut short by a syntax error, so no Loaded step runs.
    void Read(const TObjectNode& node, bool complete = true) {
        try {
            // The root's name and properties are set before the first child exists, and each child
            // is named and given its parent before its own properties are read.
            Begin(FRoot, node);
            if (!node.Name.empty())
                Recover([&] { Guard(node.Line, node.NameColumn, [&] { FRoot->SetName(node.Name); }); });
            ReadProperties(FRoot, node);
            ReadChildren(FRoot, node);
            // csReading is cleared for the whole tree before the first Loaded runs, so no Loaded
            // meets a component still marked as being read. FLoaded and FLoadedAt grow and shrink
            // together, so index i in one belongs to index i in the other.
            for (TComponent* c : FLoaded)
                c->SetComponentState(csReading, false);
            // A component that finds the description incomplete says so from Loaded; that is
            // an error of its object in the description.
            if (complete)
                for (size_t i = 0; i < FLoaded.size(); ++i)
                    Recover([&] { Guard(FLoadedAt[i].first, FLoadedAt[i].second, [&] { FLoaded[i]->Loaded(); }); });
        } catch (...) {
            // Reverse creation order deletes children before the parents they were placed in. The
            // root is not in FCreated, so it survives, and its state flags are cleared by hand
            // before the error travels on.
            for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
                delete *it;
            FRoot->SetComponentState(csLoading | csReading, false);
            throw;
        }
    }

private:
    TComponent* FRoot;
    const TFormErrorHandler* FOnError;   // null: the first error ends the reading
    std::vector<TComponent*> FCreated;   // in creation order: children after their parents
    std::vector<TComponent*> FLoaded;    // the root, then every component in reading order
    std::vector<std::pair<int, int>> FLoadedAt;  // the line and column of each one's object

    // Runs a step of the component code; what it raises becomes an error of the description.
    template <class F>
    static void Guard(int line, int column, F step, const std::string& context = {}) {
        // An EFormError from the step already carries its own position and passes unchanged;
        // another std::exception takes the position given here, with `context` put before its
        // message.
        try {
            step();
        } catch (const EFormError&) {
            throw;
        } catch (const std::exception& e) {
            throw EFormError(line, column, context + ComponentMessage(e));
        }
    }

    // Runs a step of the reading that the rest does not depend on: with an error handler its
    // error is reported and reading goes on; returns whether it succeeded.
    template <class F>
    bool Recover(F step) {
        // Only EFormError is absorbed, so steps that run component code are wrapped in Guard
        // first. Anything else, such as a different exception thrown by the handler itself, leaves
        // Recover and ends the reading.
        if (FOnError == nullptr) {
            step();
            return true;
        }
        try {
            step();
            return true;
        } catch (const EFormError& e) {
            (*FOnError)(e);
            return false;
        }
    }

    void Begin(TComponent* c, const TObjectNode& node) {
        c->SetComponentState(csLoading | csReading, true);
        FLoaded.push_back(c);
        FLoadedAt.emplace_back(node.Line, node.Column);
    }

    // Creates, names and places a child; on an error it is gone again and nothing else of it
    // is read.
    TComponent* CreateChild(TComponent* parent, const TObjectNode& child) {
        const TClassInfo* info = FindClass(child.ClassName);
        if (info == nullptr)
            throw EFormError(child.Line, child.ClassColumn, "unknown class " + Excerpt(child.ClassName) + ": expected a registered component class");
        if (info->Create == nullptr)
            throw EFormError(child.Line, child.ClassColumn, "class " + Excerpt(child.ClassName) + " is not a component class that can be created");
        TComponent* c = nullptr;
        // The component is created with the root as owner, whatever its parent in the tree; the
        // parent link is made separately by SetParentComponent. TWriter relies on that owner to
        // pick the children that belong to the description.
        Guard(child.Line, child.ClassColumn, [&] { c = info->Create(FRoot); }, "cannot create " + Excerpt(child.ClassName) + ": ");
        FCreated.push_back(c);
        Begin(c, child);
        try {
            Guard(child.Line, child.NameColumn, [&] { c->SetName(child.Name); });
            Guard(child.Line, child.Column, [&] { c->SetParentComponent(parent); });
        } catch (...) {
            // Recover may absorb this error, so the child is taken off all three lists before it
            // is deleted; a pointer left there would be deleted again on a later failure or
            // receive Loaded.
            FCreated.pop_back();
            FLoaded.pop_back();
            FLoadedAt.pop_back();
            delete c;
            throw;
        }
        return c;
    }

    void ReadChildren(TComponent* parent, const TObjectNode& node) {
        for (const TObjectNode& child : node.Children) {
            TComponent* c = nullptr;
            // A child that failed is skipped with its properties and its whole subtree, since
            // there is no object to set them on; reading goes on with its next sibling.
            if (!Recover([&] { c = CreateChild(parent, child); }))
                continue;
            ReadProperties(c, child);
            ReadChildren(c, child);
        }
    }

    void ReadProperties(TComponent* c, const TObjectNode& node) {
        // Each property recovers by itself, so one bad value does not hide errors in those after
        // it. The path goes before messages from setters, for example Font.Name: and then what the
        // setter raised.
        for (const TPropNode& prop : node.Props)
            Recover([&] { Guard(prop.Line, prop.Column, [&] { ReadProperty(c, prop); }, QuotedPath(prop.Path) + ": "); });
    }

    [[noreturn]] static void Unknown(const TPropNode& prop, TComponent* c, TPersistent* target, const std::string& last) {
        std::string what = "unknown property " + QuotedPath(prop.Path) + " of " + c->ClassName();
        if (target != c)
            what += std::string(" (") + target->ClassName() + " has no " + Excerpt(last) + ")";
        throw EFormError(prop.Line, prop.Column, what);
    }

    [[noreturn]] static void OutOfRange(const TPropNode& prop, const TPropInfo& info) {
        throw EFormError(prop.Value.Line, prop.Value.Column, "integer out of range for " + QuotedPath(prop.Path) + ": expected " + IntToStr(info.Min) +
                                        " to " + IntToStr(info.Max));
    }

    [[noreturn]] static void WrongValue(const TPropNode& prop, const std::string& expected) {
        throw EFormError(prop.Value.Line, prop.Value.Column, "expected " + expected + " for " + QuotedPath(prop.Path) + ", found " + DescribeValue(prop.Value));
    }

    void ReadProperty(TComponent* c, const TPropNode& prop) {
        TPersistent* target = c;
        const size_t n = prop.Path.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            const TPropInfo* info = target->ClassInfo().FindProp(prop.Path[i]);
            if (info == nullptr || (info->Kind != TPropKind::Object && info->Kind != TPropKind::Strings))
                Unknown(prop, c, target, prop.Path[i]);
            if (info->Kind == TPropKind::Strings) {
                // A string list is addressed by exactly one more part: Lines.Strings has n = 2 and
                // i = 0, so i + 2 == n holds. Lines.Strings.X or Lines.Other raises.
                if (i + 2 != n || !SameText(prop.Path[n - 1], "Strings"))
                    Unknown(prop, c, target, prop.Path[i + 1]);
                ReadStrings(target, *info, prop);
                return;
            }
            TPersistent* next = info->GetObject ? info->GetObject(target) : nullptr;
            if (next == nullptr)
                throw EFormError(prop.Line, prop.Column, "property " + Excerpt(prop.Path[i]) + " of " + target->ClassName() + " holds no object");
            target = next;
        }
        const std::string& last = prop.Path[n - 1];
        const TPropInfo* info = target->ClassInfo().FindProp(last);
        if (info == nullptr) {
            // A name missing from the property table may still be a binary property, which the
            // object declares in DefineProperties. This lookup comes second, so a table property
            // hides a binary one of the same name.
            TReaderFiler filer(last);
            target->DefineProperties(filer);
            if (!filer.Found())
                Unknown(prop, c, target, last);
            if (prop.Value.Kind != TValueKind::Binary)
                WrongValue(prop, "binary data in braces");
            if (filer.Reader()) {
                TMemoryStream stream(std::vector<uint8_t>(prop.Value.Text.begin(), prop.Value.Text.end()));
                filer.Reader()(stream);
            }
            return;
        }
        if (info->Kind == TPropKind::Strings)
            throw EFormError(prop.Line, prop.Column, QuotedPath(prop.Path) + " is a string list: expected " + QuotedPath(prop.Path) + ".Strings = ( ... )");
        if (info->Kind == TPropKind::Object)
            throw EFormError(prop.Line, prop.Column, QuotedPath(prop.Path) + " is an object: expected its properties, as in " + QuotedPath(prop.Path) + ".Name = ...");
        ReadScalar(c, target, *info, prop);
    }

    void ReadStrings(TPersistent* target, const TPropInfo& info, const TPropNode& prop) {
        if (prop.Value.Kind != TValueKind::List)
            WrongValue(prop, "a list of strings in parentheses");
        auto* list = dynamic_cast<TStrings*>(info.GetObject ? info.GetObject(target) : nullptr);
        if (list == nullptr)
            throw EFormError(prop.Line, prop.Column, std::string("property ") + info.Name + " of " + target->ClassName() + " holds no string list");
        // The destructor closes the bracket even if Clear or AddStrings raises. Clearing first
        // makes the description replace the list, so strings the constructor put there do not
        // remain.
        TListUpdate update(*list);
        list->Clear();
        list->AddStrings(prop.Value.Items);
    }

    void ReadScalar(TComponent* c, TPersistent* target, const TPropInfo& info, const TPropNode& prop) {
        const TValue& v = prop.Value;
        auto setInt = [&](int64_t value) {
            if (!info.SetInt)
                throw EFormError(prop.Line, prop.Column, "property " + QuotedPath(prop.Path) + " cannot be set");
            info.SetInt(target, value);
        };
        switch (info.Kind) {
        case TPropKind::Integer:
            if (v.Kind != TValueKind::Integer)
                WrongValue(prop, "an integer");
            if (!InRange(v, info))
                OutOfRange(prop, info);
            setInt(SignedValue(v));
            return;
        case TPropKind::Boolean:
            if (v.Kind == TValueKind::Ident && (SameText(v.Text, "True") || SameText(v.Text, "False")))
                return setInt(SameText(v.Text, "True") ? 1 : 0);
            WrongValue(prop, "True or False");
        case TPropKind::String:
            if (v.Kind != TValueKind::String)
                WrongValue(prop, "a string in apostrophes");
            if (!info.SetStr)
                throw EFormError(prop.Line, prop.Column, "property " + QuotedPath(prop.Path) + " cannot be set");
            info.SetStr(target, v.Text);
            return;
        case TPropKind::Enum:
            // Stores the position of the name: the second name in the list sets 1. An unknown name
            // or a value of another kind falls out of the loop to the error, which lists the
            // names.
            if (v.Kind == TValueKind::Ident)
                for (size_t i = 0; i < info.Names.size(); ++i)
                    if (SameText(v.Text, info.Names[i]))
                        return setInt(static_cast<int64_t>(i));
            WrongValue(prop, NameList(info.Names));
        case TPropKind::Set: {
            if (v.Kind != TValueKind::Set)
                WrongValue(prop, "a set in brackets");
            // Each name sets the bit of its position, so the first and third names give 1 | 4 = 5.
            // Order and repeats make no difference, and [] stores 0. Positions from 64 on have no
            // bit and raise.
            uint64_t bits = 0;
            for (const std::string& item : v.Items) {
                size_t i = 0;
                while (i < info.Names.size() && !SameText(item, info.Names[i]))
                    ++i;
                if (i == info.Names.size() || i >= 64)
                    throw EFormError(prop.Line, prop.Column, "expected " + NameList(info.Names) + " in the set of " + QuotedPath(prop.Path) + ", found " + Excerpt(item));
                bits |= uint64_t{1} << i;
            }
            return setInt(static_cast<int64_t>(bits));
        }
        case TPropKind::Color: {
            TColor color;
            if (v.Kind == TValueKind::Ident && IdentToColor(v.Text, color))
                return setInt(color);
            if (v.Kind == TValueKind::Integer) {
                // A colour may be written unsigned or as a signed 32-bit number. -2147483633 turns
                // into 0x8000000F through the cast to uint32_t, the same value as clBtnFace, so
                // both forms of a system colour are accepted.
                if (v.Magnitude > (v.Negative ? 2147483648u : 4294967295u))
                    throw EFormError(prop.Line, prop.Column, "colour value out of range for " + QuotedPath(prop.Path));
                return setInt(static_cast<uint32_t>(SignedValue(v)));
            }
            WrongValue(prop, "a colour name or number");
        }
        case TPropKind::Ident:
            // A listed name stores its paired value directly, without the Min and Max test. An
            // unknown name passes both ifs and reaches the block that builds the list of expected
            // names.
            if (v.Kind == TValueKind::Ident)
                for (const auto& [name, value] : info.Idents)
                    if (SameText(v.Text, name))
                        return setInt(value);
            if (v.Kind == TValueKind::Integer) {
                if (!InRange(v, info))
                    OutOfRange(prop, info);
                return setInt(SignedValue(v));
            }
            {
                std::vector<std::string> names;
                for (const auto& ident : info.Idents)
                    names.push_back(ident.first);
                names.push_back("an integer");
                WrongValue(prop, NameList(names));
            }
        case TPropKind::Event:
            if (v.Kind != TValueKind::Ident)
                WrongValue(prop, "the name of a method of " + std::string(FRoot->ClassName()));
            return BindEvent(c, target, info, prop);
        case TPropKind::Object:
        case TPropKind::Strings:
            break;
        }
        throw EFormError(prop.Line, prop.Column, "property " + QuotedPath(prop.Path) + " cannot be set");
    }

    void BindEvent(TComponent* c, TPersistent* target, const TPropInfo& info, const TPropNode& prop) {
        if (target != c)
            throw EFormError(prop.Line, prop.Column, "events of nested objects cannot be bound (" + QuotedPath(prop.Path) + ")");
        const auto& methods = FRoot->PublishedMethods();
        // An exact match wins; the pass ignoring letter case runs only if there is none, so two
        // published methods differing in case stay distinguishable.
        auto it = methods.find(prop.Value.Text);
        if (it == methods.end())
            for (auto m = methods.begin(); m != methods.end(); ++m)
                if (SameText(m->first, prop.Value.Text)) {
                    it = m;
                    break;
                }
        if (it == methods.end())
            throw EFormError(prop.Line, prop.Column, "unknown method " + Excerpt(prop.Value.Text) + " for " + QuotedPath(prop.Path) +
                                            ": expected a published method of " + FRoot->ClassName());
        if (!info.SetEvent)
            throw EFormError(prop.Line, prop.Column, "event " + QuotedPath(prop.Path) + " cannot be set");
        try {
            // it->second(FRoot) makes the event value for the root, and SetEvent unpacks it with
            // any_cast; a method made for another event type raises bad_any_cast before the event
            // is changed.
            info.SetEvent(target, it->second(FRoot));
        } catch (const std::bad_any_cast&) {
            throw EFormError(prop.Line, prop.Column, "method " + it->first + " does not fit the event " + QuotedPath(prop.Path));
        }
        // Records the published spelling instead of the one in the text, so button1click comes
        // back from the writer as Button1Click. It follows SetEvent so that a failed binding
        // leaves no name.
        c->BoundEventNames()[info.Name] = it->first;
    }
};

namespace {

TObjectNode ParseWhole(std::string_view text) {
    TObjectNode node;
    TParser(text).ParseRoot(node);
    return node;
}

// Makes the root a description names through the class registry.
TComponent* CreateRoot(const TObjectNode& node, TComponent* owner) {
    const TClassInfo* info = FindClass(node.ClassName);
    if (info == nullptr)
        throw EFormError(node.Line, node.ClassColumn, "unknown class " + Excerpt(node.ClassName) + ": expected a registered component class");
    if (info->Create == nullptr)
        throw EFormError(node.Line, node.ClassColumn, "class " + Excerpt(node.ClassName) + " is not a component class that can be created");
    try {
        return info->Create(owner);
    } catch (const std::exception& e) {
        throw EFormError(node.Line, node.ClassColumn, "cannot create " + Excerpt(node.ClassName) + ": " + ComponentMessage(e));
    }
}

}  // namespace

void ReadComponentRes(std::string_view text, TComponent* root) {
    TObjectNode node = ParseWhole(text);
    bool matches = false;
    // Walks up from the root's own class, so a description of TWinControl fits a TButton root but
    // not the reverse. The check comes before the reader runs, so a mismatch leaves the root
    // untouched.
    for (const TClassInfo* c = &root->ClassInfo(); c != nullptr && !matches; c = c->Parent)
        matches = SameText(c->Name, node.ClassName);
    if (!matches)
        throw EFormError(node.Line, node.ClassColumn, std::string("expected a description of ") + root->ClassName() +
                                                          " or a class it derives from, found " + Excerpt(node.ClassName));
    TReader(root).Read(node);
}

namespace {

// Copies the syntax tree to the public outline without looking up classes or creating components,
// so a description with unknown classes can be outlined too. The path parts Font and Name are
// joined to Font.Name.
TFormTextObject Outline(const TObjectNode& node) {
    TFormTextObject out;
    out.Name = node.Name;
    out.ClassName = node.ClassName;
    out.Line = node.Line;
    out.Begin = node.Begin;
    out.EndKeyword = node.EndKeyword;
    for (const TPropNode& prop : node.Props) {
        TFormTextProperty p;
        for (const std::string& part : prop.Path)
            p.Path += (p.Path.empty() ? "" : ".") + part;
        p.Line = prop.Line;
        p.Begin = prop.Begin;
        p.ValueBegin = prop.Value.Begin;
        p.ValueEnd = prop.Value.End;
        out.Props.push_back(std::move(p));
    }
    for (const TObjectNode& child : node.Children)
        out.Children.push_back(Outline(child));
    return out;
}

}  // namespace

TFormTextObject OutlineComponentRes(std::string_view text) { return Outline(ParseWhole(text)); }

TComponent* ReadComponent(std::string_view text, TComponent* owner) {
    TObjectNode node = ParseWhole(text);
    TComponent* root = CreateRoot(node, owner);
    try {
        TReader(root).Read(node);
    } catch (...) {
        // Read has already deleted the components it created, so only the root, made in this
        // function, remains to be freed.
        delete root;
        throw;
    }
    return root;
}

TComponent* ReadComponent(std::string_view text, TComponent* owner, const TFormErrorHandler& onError) {
    TObjectNode node;
    std::unique_ptr<EFormError> syntax;
    try {
        TParser(text).ParseRoot(node);
    } catch (const EFormError& e) {
        // What came before the error is read for its own errors, if the root got its class.
        if (node.ClassName.empty())
            throw;
        // A copy is kept because the caught object ends with this handler, while the errors in the
        // text before it are to be reported first.
        syntax = std::make_unique<EFormError>(e);
    }
    TComponent* root = CreateRoot(node, owner);
    try {
        TReader(root, &onError).Read(node, syntax == nullptr);
    } catch (...) {
        delete root;
        throw;
    }
    // Errors reported through onError alone still return a root, while a syntax error never does:
    // the partly read tree is deleted and the error thrown last, after the handler has seen the
    // others.
    if (syntax) {
        delete root;
        throw *syntax;
    }
    return root;
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

// Strings longer than this are written in pieces joined with '+', one piece a line.
constexpr size_t kStringPiece = 64;
// Bytes of a binary block on one line.
constexpr size_t kBinaryLine = 32;

std::string Indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

// Printable ASCII goes in apostrophes (an apostrophe doubled); every other byte as #code.
std::string Literal(std::string_view s) {
    if (s.empty())
        return "''";
    std::string out;
    // Tells whether an apostrophe is open. The bytes a, CR, LF, b come out as 'a'#13#10'b'. A
    // digit after a code is printable and so opens quotes: byte 1 and the digit 2 give #1'2',
    // which cannot be read as #12.
    bool quoted = false;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            if (!quoted) {
                out += '\'';
                quoted = true;
            }
            out += ch;
            if (ch == '\'')
                out += '\'';
        } else {
            if (quoted) {
                out += '\'';
                quoted = false;
            }
            out += '#';
            out += IntToStr(c);
        }
    }
    if (quoted)
        out += '\'';
    return out;
}

std::string StringValue(std::string_view s, int level) {
    if (s.size() <= kStringPiece)
        return Literal(s);
    std::string out;
    // A string of 150 bytes becomes pieces of 64, 64 and 22, which ParseString joins again at the
    // plus signs. Cutting happens before Literal runs, so a doubled apostrophe is never split
    // between pieces.
    for (size_t i = 0; i < s.size(); i += kStringPiece) {
        if (i > 0)
            out += " +\n" + Indent(level);
        out += Literal(s.substr(i, kStringPiece));
    }
    return out;
}

}  // namespace

// Builds the whole text in FOut by a depth-first walk. Write moves FOut out, so an instance serves
// for one call.
class TWriter {
public:
    explicit TWriter(TComponent* root) : FRoot(root) { FPrototypeOwner.SetDesigning(true); }

    std::string Write() {
        WriteComponent(FRoot, 0);
        return std::move(FOut);
    }

private:
    TComponent* FRoot;
    std::string FOut;
    // A new instance of each component class written, made under a designing owner (so a form
    // class does not read its stored description): what its constructor sets, for the
    // properties left out while they hold that value. Null for a class that cannot be made so;
    // then every such property is written.
    TComponent FPrototypeOwner{nullptr};
    std::map<const TClassInfo*, TPersistent*> FPrototypes;

    TPersistent* Prototype(const TClassInfo& info) {
        // The null entry goes in before creation is tried, so a class without a factory, or whose
        // constructor raises, is tried once and answered with null from then on.
        auto [it, inserted] = FPrototypes.emplace(&info, nullptr);
        if (inserted && info.Create != nullptr) {
            try {
                it->second = info.Create(&FPrototypeOwner);
            } catch (const std::exception&) {
            }
        }
        return it->second;
    }

    // Whether a property holds what the prototype holds, so the reader gives it again unwritten.
    static bool HoldsDefault(const TPropInfo& p, TPersistent* obj, TPersistent* proto) {
        // Only properties marked OmitDefault are compared, by calling the same getter on the
        // object and on the prototype. A property without GetInt, such as a nested object, gives
        // false here; WriteProperties compares its parts one by one instead.
        if (!p.OmitDefault || proto == nullptr)
            return false;
        if (p.Kind == TPropKind::String)
            return p.GetStr && p.GetStr(obj) == p.GetStr(proto);
        return p.GetInt && p.GetInt(obj) == p.GetInt(proto);
    }

    void WriteComponent(TComponent* c, int level) {
        // The destructor clears the flag, so an exception from a getter does not leave the
        // component marked as being written. The flag stays set while the children are written.
        struct TWriting {
            TComponent* C;
            explicit TWriting(TComponent* c) : C(c) { C->SetComponentState(csWriting, true); }
            ~TWriting() { C->SetComponentState(csWriting, false); }
        } writing(c);
        FOut += Indent(level) + "object ";
        if (!c->Name().empty())
            FOut += c->Name() + ": ";
        FOut += c->ClassName();
        FOut += '\n';
        WriteProperties(c, c, Prototype(c->ClassInfo()), "", level + 1, 0);
        // Components a child made for itself belong to that child, not to the description.
        for (TComponent* child : c->GetChildren())
            if (child->Owner() == FRoot && child != FRoot)
                WriteComponent(child, level + 1);
        FOut += Indent(level) + "end\n";
    }

    void Line(int level, const std::string& name, const std::string& value) {
        FOut += Indent(level) + name + " = " + value + '\n';
    }

    // `proto` is the object at the same place in the component's prototype, or null.
    void WriteProperties(TComponent* c, TPersistent* obj, TPersistent* proto, const std::string& prefix, int level, int depth) {
        // Stops a getter chain that leads back to an object already being written, which would
        // otherwise recurse without end. The component itself is depth 0, so 16 nested levels
        // pass.
        if (depth > 16)
            throw EInvalidOperation("Nested objects too deep to write at " + prefix);
        for (const TPropInfo* p : obj->ClassInfo().AllProps()) {
            if (p->Kind == TPropKind::Event) {
                // BindEvent refuses events of nested objects, so they are not written either. An
                // event appears only if a method name was recorded for it, as the text needs a
                // name and not the bound function.
                if (obj != c)
                    continue;
                auto it = c->BoundEventNames().find(p->Name);
                if (it != c->BoundEventNames().end() && (!p->Stored || p->Stored(obj)))
                    Line(level, prefix + p->Name, it->second);
                continue;
            }
            if ((p->Stored && !p->Stored(obj)) || HoldsDefault(*p, obj, proto))
                continue;
            const std::string name = prefix + p->Name;
            switch (p->Kind) {
            case TPropKind::Object:
                if (TPersistent* sub = p->GetObject ? p->GetObject(obj) : nullptr) {
                    TPersistent* protoSub = proto ? p->GetObject(proto) : nullptr;
                    // The getters in a property table cast to the class the table was built for,
                    // so a prototype object of another class must not be passed to them. With null
                    // no value counts as default.
                    if (protoSub && &protoSub->ClassInfo() != &sub->ClassInfo())
                        protoSub = nullptr;
                    WriteProperties(c, sub, protoSub, name + ".", level, depth + 1);
                }
                break;
            case TPropKind::Strings:
                if (auto* list = dynamic_cast<TStrings*>(p->GetObject ? p->GetObject(obj) : nullptr))
                    WriteStrings(name, *list, level);
                break;
            case TPropKind::String:
                if (p->GetStr)
                    Line(level, name, StringValue(p->GetStr(obj), level + 1));
                break;
            default:
                if (p->GetInt)
                    Line(level, name, ScalarText(*p, p->GetInt(obj)));
                break;
            }
        }
        // Binary properties follow the table properties. The reader makes the same
        // DefineProperties call, so it finds a block again by name; the prefix turns Data of a
        // nested Picture into Picture.Data.
        TWriterFiler filer;
        obj->DefineProperties(filer);
        for (const auto& block : filer.FBlocks)
            WriteBinary(prefix + block.Name, block.Data, level);
    }

    static std::string ScalarText(const TPropInfo& p, int64_t value) {
        switch (p.Kind) {
        case TPropKind::Boolean:
            return value ? "True" : "False";
        case TPropKind::Enum:
            if (value >= 0 && static_cast<uint64_t>(value) < p.Names.size())
                return p.Names[static_cast<size_t>(value)];
            return IntToStr(value);
        case TPropKind::Set: {
            std::string s = "[";
            // Names come out in declared order, whatever order the text had. Mask 5 with names a,
            // b, c gives [a, c], and 0 gives [], which ParseSet accepts.
            for (size_t i = 0; i < p.Names.size() && i < 64; ++i)
                if (static_cast<uint64_t>(value) & (uint64_t{1} << i)) {
                    if (s.size() > 1)
                        s += ", ";
                    s += p.Names[i];
                }
            return s + "]";
        }
        case TPropKind::Color: {
            auto color = static_cast<TColor>(value);
            if (const char* ident = ColorToIdent(color))
                return ident;
            // The cast to int32_t writes a value with the high bit set as a negative number:
            // 0x80000050, if it has no name, becomes -2147483568, which ReadScalar turns back into
            // the same colour.
            return IntToStr(static_cast<int32_t>(color));
        }
        case TPropKind::Ident:
            for (const auto& [name, v] : p.Idents)
                if (v == value)
                    return name;
            return IntToStr(value);
        default:
            return IntToStr(value);
        }
    }

    void WriteStrings(const std::string& name, const TStrings& list, int level) {
        FOut += Indent(level) + name + ".Strings = (";
        // Each string starts a new line one level deeper, its continuation pieces two levels
        // deeper. The plus sign, not the line break, tells the parser that a piece continues the
        // same string. An empty list gives (), read back as no items.
        for (int i = 0, n = list.Count(); i < n; ++i)
            FOut += '\n' + Indent(level + 1) + StringValue(list.Get(i), level + 2);
        FOut += ")\n";
    }

    void WriteBinary(const std::string& name, const std::vector<uint8_t>& data, int level) {
        FOut += Indent(level) + name + " = " + FormatBinaryValue(data, Indent(level + 1)) + '\n';
    }
};

std::string FormatBinaryValue(const std::vector<uint8_t>& data, const std::string& indent, const std::string& lineEnd) {
    std::string out = "{";
    out.reserve(data.size() * 2 + (data.size() / kBinaryLine + 1) * (indent.size() + lineEnd.size()) + 2);
    for (size_t i = 0; i < data.size(); ++i) {
        // Starts a line before bytes 0, 32, 64 and so on, so 70 bytes take lines of 32, 32 and 6.
        // Empty data never enters the loop and gives {}, which the lexer reads as an empty block.
        if (i % kBinaryLine == 0)
            out += lineEnd + indent;
        out += IntToHex(data[i], 2);
    }
    return out + "}";
}

std::string WriteComponentRes(TComponent* root) { return TWriter(root).Write(); }
