// The form description: a text format in the classic shape, its reader and its writer.
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     Font.Style = [fsBold]
//     Lines.Strings = (
//       'alpha'
//       'beta')
//     Controls.UnterKomponenten = {
//       0100000008544B6976...}
//     OnCreate = FormCreate
//     object Button1: TButton
//       ...
//     end
//   end
//
// Strings: 'it''s' doubles the apostrophe; #13 writes any byte by its code ('a'#13#10'b');
// pieces joined with + may continue on the next line. Integers are decimal or $hexadecimal;
// colours are names or numbers; `object TClass` without a name is an unnamed component.
// Keywords, identifiers and names ignore letter case; a line ends at CR LF, LF or CR.
// The writer writes every published property but those holding what a new instance of the
// component's class holds (TPropInfo::OmitDefault), printable ASCII inside strings and every
// other byte as #code, so what it writes is plain ASCII and reads back to the same values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Object.h"

KIV_API_BEGIN

// A malformed description: the message names the line and what was expected ("line 3: ...").
class EFormError : public Exception {
public:
    EFormError(int line, const std::string& what) : EFormError(line, 0, what) {}
    EFormError(int line, int column, const std::string& what);
    int Line() const { return FLine; }
    int Column() const { return FColumn; }       // the byte in the line, from 1; 0 when not known
    const std::string& Text() const { return FText; }  // the message without its line
private:
    int FLine;
    int FColumn;
    std::string FText;
};

// Handed each error of a description that reading goes on after (ReadComponent with a handler).
using TFormErrorHandler = std::function<void(const EFormError&)>;

// Reads a description whose root object is `root` itself (a form loading its own description):
// the root's class must match or derive from the described class. Children are created through
// the class registry, owned by the root, parented by their enclosing object; event names bind to
// the root's published methods; then every component read gets Loaded(). On error the components
// created so far are freed and EFormError propagates.
void ReadComponentRes(std::string_view text, TComponent* root);

// Reads a description into a new root created through the registry with the given owner.
TComponent* ReadComponent(std::string_view text, TComponent* owner);

// The same, going on past each error after which the rest still reads, for tools that report
// every error of a file: a property in error is left unset, an object in error is left out with
// all it holds, a Loaded step that fails is reported; each error goes to `onError` in reading
// order and the root is returned. A syntax error ends the reading: what came before it is read
// and its errors reported (without Loaded steps, the text being cut short), then the syntax
// error propagates as EFormError, as does an error of the root object itself.
TComponent* ReadComponent(std::string_view text, TComponent* owner, const TFormErrorHandler& onError);

// Writes `root` and its children (GetChildren, recursively, those owned by `root`) back as
// text; events are written by the handler names the reader bound (BoundEventNames).
std::string WriteComponentRes(TComponent* root);

// Where the objects and properties of a description lie in its text, as byte offsets: for tools
// that replace one value and keep every other byte of a file as it was.
struct TFormTextProperty {
    std::string Path;          // dotted, as written: "Controls.UnterKomponenten"
    int Line = 1;
    size_t Begin = 0;          // the first byte of the property's name
    size_t ValueBegin = 0;     // the value's first byte and one past its last
    size_t ValueEnd = 0;
};
struct TFormTextObject {
    std::string Name;          // empty for an unnamed object
    std::string ClassName;
    int Line = 1;
    size_t Begin = 0;          // the `object` keyword
    size_t EndKeyword = 0;     // the `end` keyword that closes it
    std::vector<TFormTextProperty> Props;
    std::vector<TFormTextObject> Children;
};
// Parses a description's syntax (EFormError as the reader gives it) without creating anything.
TFormTextObject OutlineComponentRes(std::string_view text);

// A binary value as the writer writes it: "{", then 32 bytes a line as hex digits, each line
// begun with `lineEnd` and `indent`, then "}".
std::string FormatBinaryValue(const std::vector<uint8_t>& data, const std::string& indent,
                              const std::string& lineEnd = "\n");

KIV_API_END
