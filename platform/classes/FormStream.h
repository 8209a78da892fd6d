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
// The writer writes every published property, printable ASCII inside strings and every other
// byte as #code, so what it writes is plain ASCII.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/Object.h"

// A malformed description: the message names the line and what was expected.
class EFormError : public Exception {
public:
    EFormError(int line, const std::string& what);
    int Line() const { return FLine; }
private:
    int FLine;
};

// Reads a description whose root object is `root` itself (a form loading its own description):
// the root's class must match or derive from the described class. Children are created through
// the class registry, owned by the root, parented by their enclosing object; event names bind to
// the root's published methods; then every component read gets Loaded(). On error the components
// created so far are freed and EFormError propagates.
void ReadComponentRes(std::string_view text, TComponent* root);

// Reads a description into a new root created through the registry with the given owner.
TComponent* ReadComponent(std::string_view text, TComponent* owner);

// Writes `root` and its children (GetChildren, recursively, those owned by `root`) back as
// text; events are written by the handler names the reader bound (BoundEventNames).
std::string WriteComponentRes(TComponent* root);
