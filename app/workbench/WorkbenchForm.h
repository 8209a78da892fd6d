// The workbench's form: a palette, the canvas in design mode, the property list bound to the
// selection, the status line, test mode and the file.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/workbench/DesignFile.h"
#include "app/workbench/DesignHistory.h"
#include "app/workbench/DesignSurface.h"
#include "app/workbench/PropertyRows.h"
#include "components/designer/KivEditor.h"
#include "components/valuelist/kivvaluelist.h"
#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/StdCtrls.h"

class TWorkbenchForm : public TForm {
    KIV_DECLARE_CLASS(TWorkbenchForm)
public:
    explicit TWorkbenchForm(TComponent* AOwner);
    ~TWorkbenchForm() override;

    // Opens a form description holding one designer; a path that names no file starts an empty
    // design to be saved under it. A file that does not read opens nothing: its error shows in
    // the status line and the window title, and nothing can be saved over it. Answers success.
    bool OpenFile(const std::string& path);
    // Writes the design to its file (Ctrl+S). A failure shows in the status line; the design
    // stays as it is. Answers success.
    bool Save();
    void Undo();   // Ctrl+Z
    void Redo();   // Ctrl+Y
    // Test mode: a copy of the design read through the description reader runs in the canvas's
    // place; leaving it throws the copy away.
    void SetTestMode(bool on);
    bool TestMode() const { return FTestCanvas != nullptr; }
    TKivEditor* TestCanvas() const { return FTestCanvas.get(); }

    TDesignSurface& Surface() { return *FSurface; }
    const TDesignHistory& History() const { return FHistory; }
    // The element block the design would be saved with.
    const std::vector<uint8_t>& Block() const { return FHistory.Current(); }
    const TDesignFile* File() const { return FFile ? &*FFile : nullptr; }
    // What each row of the property list shows.
    const TPropertyRows& Rows() const { return FRows; }

    // Created by the form's description, owned by the form.
    std::array<TButton*, 6> Palette{};
    TButton* TestButton = nullptr;
    TKivEditor* Canvas1 = nullptr;
    TKivValueList* Properties1 = nullptr;
    TLabel* StatusLabel = nullptr;

    void PaletteClick(TObject* Sender);
    void TestButtonClick(TObject* Sender);
    void Properties1ObjectLeave(TObject* Sender, int32_t index, AnsiString& New, const AnsiString& Old, bool& Leave);

private:
    std::unique_ptr<TDesignSurface> FSurface;
    TDesignHistory FHistory;
    std::optional<TDesignFile> FFile;
    bool FOpenFailed = false;
    TPropertyRows FRows;
    std::vector<uint8_t> FSavedBlock;   // the block the file holds (as opened or last saved)
    std::unique_ptr<TKivEditor> FTestCanvas;
    bool FClosing = false;

    void DesignChanged(int before, int after);
    void SelectionChanged();
    // Loads the history's current block into the canvas and selects `selection`.
    void ShowCurrent(int selection);
    void FillRows();
    void CommitRow();
    void ShowStatus(const std::string& text);
    std::string SelectionStatus() const;
    std::string FileName() const;
    void EnableDesign(bool on);
    void CommandKey(WORD key, TShiftState shift);
};

// The stored description of TWorkbenchForm (app/workbench/Workbench.kfm, compiled in).
std::string_view WorkbenchFormDescription();
