// The file the workbench edits: a form description holding one designer, read and checked, and
// written back with a new element block in place of the old one and every other byte kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/designer/KivEditor.h"

// A file that cannot be opened or saved; the message says which and why.
class EDesignFileError : public Exception {
    using Exception::Exception;
};

class TDesignFile {
public:
    // Reads `path`: a form description whose root is a TForm holding exactly one TKivEditor (the
    // classes must be registered). A path that names no file gives a new, empty design to be
    // saved under it. Anything else that does not read raises EDesignFileError.
    static TDesignFile Open(const std::string& path);
    // The same checks on a description's text (`path` only names it in messages and saves).
    static TDesignFile FromText(const std::string& path, std::string text, bool existed = true);
    // The description of a new design: a form holding one empty designer.
    static std::string NewDescription();

    // The description holding `block` as the designer's element block: the text as read with
    // only the block's value replaced (added before the designer's `end` when it had none).
    // The opened block gives the text as read, byte for byte.
    std::string TextWith(const std::vector<uint8_t>& block) const;
    // Writes TextWith(block) to the path: into a new file beside it, renamed over it once all is
    // written, so a failed save (read-only folder, full disk) leaves the old file as it was.
    // When another program has changed the file since it was read, its text becomes the base
    // (only the block is replaced in it) and the answer is true; a file that no longer reads as
    // a design is left alone. Raises EDesignFileError.
    bool Save(const std::vector<uint8_t>& block);

    const std::string& Path() const { return FPath; }
    // False for a design started because no file had the name.
    bool Existed() const { return FExisted; }
    // The element block as the file holds it, every byte of it.
    const std::vector<uint8_t>& Block() const { return FBlock; }
    const std::string& Text() const { return FText; }
    // The designer's name, colours and font in the file, to show the design in.
    const std::string& DesignerName() const { return FDesignerName; }
    const TKivColors& Colors() const { return *FColors; }
    TFont* Font() const { return FFont.get(); }

private:
    TDesignFile() = default;
    std::string FPath;
    std::string FText;
    std::string FOnDisk;                     // the file's bytes as last read or written
    bool FExisted = true;
    std::vector<uint8_t> FBlock;
    bool FHasBlock = false;
    size_t FValueBegin = 0, FValueEnd = 0;   // the block's value `{...}` in the text
    size_t FInsertAt = 0;                    // where a block property goes when there is none
    std::string FIndent;                     // the indent of the block's hex lines
    std::string FPropertyIndent;             // the indent of an added property line
    std::string FLineEnd = "\n";
    std::string FDesignerName;
    std::unique_ptr<TKivColors> FColors = std::make_unique<TKivColors>();
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};
