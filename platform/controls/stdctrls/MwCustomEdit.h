// The editor pack's text control: a plain multi-line editor driven by a keystroke table.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/base/Api.h"
#include "platform/controls/stdctrls/KeyStrokes.h"
#include "platform/controls/stdctrls/StdCtrls.h"

KIV_API_BEGIN

// Raised before a command runs; setting Command to ecNone cancels it.
using TmwProcessCommandEvent = std::function<void(TObject* Sender, int& Command)>;

// Every key goes through the keystroke table (command, key, shift state); typed characters
// insert. Lines, several undo steps (MaxUndo), overwrite mode, ten bookmarks, block indent.
class TmwCustomEdit : public TCustomMemo {
    KIV_DECLARE_CLASS(TmwCustomEdit)
public:
    explicit TmwCustomEdit(TComponent* AOwner);
    ~TmwCustomEdit() override;

    TmwKeyStrokes* Keystrokes() { return FKeystrokes.get(); }
    void SetKeystrokes(TStrings* strokes);      // copies the bindings
    int MaxUndo() const { return FMaxUndo; }
    void SetMaxUndo(int v);
    bool InsertMode() const { return !FOverwrite; }
    void SetInsertMode(bool v) { FOverwrite = !v; }
    int Marker(int i) const;                    // index of bookmark i, or -1
    // Runs a command as its key would.
    void ExecuteCommand(int command);

    TmwProcessCommandEvent OnProcessCommand;

protected:
    bool EditKey(WORD key, TShiftState shift) override;
    bool EditChar(char c) override;
    void WndProc(TMessage& msg) override;
    void DoTextChanged(const TTextChange& change) override;

private:
    void IndentLines(bool indent);
    void MatchBracket();
    std::unique_ptr<TmwKeyStrokes> FKeystrokes;
    int FMaxUndo = 10;
    std::array<int, 10> FMarkers{};
};

KIV_API_END
