// Opening and saving the workbench's form description: checked through the form reader, the
// element block found in the text and replaced there, written beside the file and renamed over it.
#include "app/workbench/DesignFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/CodePage.h"
#include "platform/classes/FormStream.h"
#include "platform/controls/Forms.h"

namespace {

constexpr const char* kBlockProperty = "Controls.UnterKomponenten";
// Far above any designer's description (a full block of 2^31 elements cannot be meant).
constexpr off_t kMaxFileSize = off_t{256} << 20;

std::string Shown(const std::string& path) { return Utf8ToCp1252(path); }

std::string SystemError(int error) { return Utf8ToCp1252(std::strerror(error)); }

// The designers of a description's outline: objects whose class is TKivEditor or derives from it.
void FindDesigners(const TFormTextObject& object, std::vector<const TFormTextObject*>& found) {
    const TClassInfo* info = FindClass(object.ClassName);
    if (info && info->InheritsFrom(TKivEditor::StaticClass()))
        found.push_back(&object);
    for (const TFormTextObject& child : object.Children)
        FindDesigners(child, found);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a binary value `{...}` the reader accepted: its hex digits in pairs.
std::vector<uint8_t> DecodeBinary(std::string_view value) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : value) {
        const int d = HexDigit(c);
        if (d < 0)
            continue;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    return bytes;
}

size_t LineStart(const std::string& text, size_t at) {
    while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r')
        --at;
    return at;
}

// The blanks and tabs a line begins with, up to `at`; empty when something else stands before it.
std::string IndentBefore(const std::string& text, size_t at, bool* onlyBlanks = nullptr) {
    const size_t start = LineStart(text, at);
    const std::string lead = text.substr(start, at - start);
    const bool blanks = lead.find_first_not_of(" \t") == std::string::npos;
    if (onlyBlanks)
        *onlyBlanks = blanks;
    return blanks ? lead : std::string();
}

std::string LineEndOf(const std::string& text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string::npos || text[at] == '\n')
        return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

int CountDesigners(TComponent* root) {
    int count = 0;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (dynamic_cast<TKivEditor*>(root->Components(i)))
            ++count;
    return count;
}

}  // namespace

std::string TDesignFile::NewDescription() {
    return "object Form1: TForm\n"
           "  Left = 0\n"
           "  Top = 0\n"
           "  ClientWidth = 560\n"
           "  ClientHeight = 584\n"
           "  Caption = 'Form1'\n"
           "  object KivEditor1: TKivEditor\n"
           "    Left = 0\n"
           "    Top = 0\n"
           "    Width = 560\n"
           "    Height = 584\n"
           "    Controls.UnterKomponenten = {\n"
           "      00000000}\n"
           "  end\n"
           "end\n";
}

TDesignFile TDesignFile::Open(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return FromText(path, NewDescription(), false);
        throw EDesignFileError("cannot open " + Shown(path) + ": " + SystemError(error));
    }
    // A device or a pipe could give bytes without end.
    if (!S_ISREG(info.st_mode))
        throw EDesignFileError("cannot open " + Shown(path) + ": not a regular file");
    if (info.st_size > kMaxFileSize)
        throw EDesignFileError("cannot open " + Shown(path) + ": larger than " + std::to_string(kMaxFileSize >> 20) + " MiB");
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        throw EDesignFileError("cannot open " + Shown(path) + ": " + SystemError(errno));
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() <= static_cast<size_t>(kMaxFileSize))
        text.append(buffer, n);
    if (text.size() > static_cast<size_t>(kMaxFileSize)) {
        std::fclose(in);
        throw EDesignFileError("cannot open " + Shown(path) + ": larger than " + std::to_string(kMaxFileSize >> 20) + " MiB");
    }
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    if (failed)
        throw EDesignFileError("cannot read " + Shown(path) + ": " + SystemError(error));
    return FromText(path, std::move(text), true);
}

TDesignFile TDesignFile::FromText(const std::string& path, std::string text, bool existed) {
    TDesignFile file;
    file.FPath = path;
    file.FExisted = existed;
    if (existed)
        file.FOnDisk = text;
    const std::string name = Shown(path);
    TFormTextObject outline;
    try {
        outline = OutlineComponentRes(text);
        // The root is checked before anything is made of it: a designer read as a root of its
        // own would fail for want of a window, not for what is wrong.
        const TClassInfo* rootClass = FindClass(outline.ClassName);
        if (rootClass && !rootClass->InheritsFrom(TForm::StaticClass()))
            throw EDesignFileError(name + ": the description's root is a " + rootClass->Name + ", not a TForm");
        // Read as a tool reads it: under a designing owner, so no form reads a stored description
        // of its own in place of this one.
        TComponent owner(nullptr);
        owner.SetDesigning(true);
        std::unique_ptr<TComponent> root(ReadComponent(text, &owner));
        if (!root->InheritsFrom(TForm::StaticClass()))
            throw EDesignFileError(name + ": the description's root is a " + root->ClassName() + ", not a TForm");
        const int designers = CountDesigners(root.get());
        if (designers != 1)
            throw EDesignFileError(name + ": the form holds " + std::to_string(designers) +
                                   " designers (TKivEditor); the workbench edits a form with exactly one");
        TKivEditor* editor = nullptr;
        for (int i = 0; i < root->ComponentCount() && !editor; ++i)
            editor = dynamic_cast<TKivEditor*>(root->Components(i));
        file.FDesignerName = editor->Name();
        *file.FColors = *editor->Colors();
        file.FFont->Assign(editor->Font());
    } catch (const EDesignFileError&) {
        throw;
    } catch (const std::exception& e) {
        throw EDesignFileError(name + ": " + e.what());
    }

    std::vector<const TFormTextObject*> designers;
    FindDesigners(outline, designers);
    if (designers.size() != 1)
        throw EDesignFileError(name + ": the designer's object was not found in the text");
    const TFormTextObject& designer = *designers.front();
    const TFormTextProperty* block = nullptr;
    for (const TFormTextProperty& prop : designer.Props)
        if (SameText(prop.Path, kBlockProperty))
            block = &prop;   // the reader takes the last one
    file.FLineEnd = LineEndOf(text);
    if (block) {
        file.FHasBlock = true;
        file.FValueBegin = block->ValueBegin;
        file.FValueEnd = block->ValueEnd;
        file.FIndent = IndentBefore(text, block->Begin) + "  ";
        file.FBlock = DecodeBinary(std::string_view(text).substr(block->ValueBegin, block->ValueEnd - block->ValueBegin));
    } else {
        bool ownLine = false;
        const std::string endIndent = IndentBefore(text, designer.EndKeyword, &ownLine);
        file.FPropertyIndent = endIndent + "  ";
        file.FIndent = endIndent + "    ";
        file.FInsertAt = ownLine ? LineStart(text, designer.EndKeyword) : designer.EndKeyword;
        // A designer without a block holds no elements: the block of an empty list.
        file.FBlock = {0, 0, 0, 0};
    }
    file.FText = std::move(text);
    return file;
}

std::string TDesignFile::TextWith(const std::vector<uint8_t>& block) const {
    if (block == FBlock)
        return FText;
    const std::string value = FormatBinaryValue(block, FIndent, FLineEnd);
    if (FHasBlock)
        return FText.substr(0, FValueBegin) + value + FText.substr(FValueEnd);
    const bool ownLine = FInsertAt == LineStart(FText, FInsertAt);
    const std::string line = FPropertyIndent + kBlockProperty + " = " + value;
    if (ownLine)
        return FText.substr(0, FInsertAt) + line + FLineEnd + FText.substr(FInsertAt);
    return FText.substr(0, FInsertAt) + FLineEnd + line + FLineEnd + FText.substr(FInsertAt);
}

bool TDesignFile::Save(const std::vector<uint8_t>& block) {
    const std::string name = Shown(FPath);
    // Another program may have written the file since it was read: what it wrote becomes the
    // base, with only the block replaced in it, and a file that no longer holds a design is not
    // written over at all.
    bool merged = false;
    if (struct stat now {}; stat(FPath.c_str(), &now) == 0) {
        std::optional<TDesignFile> current;
        try {
            current.emplace(Open(FPath));
        } catch (const EDesignFileError& e) {
            throw EDesignFileError("cannot save " + name + ": another program changed it and it no longer reads as a design (" +
                                   e.what() + ")");
        }
        if (current->FText != FOnDisk) {
            *this = std::move(*current);
            merged = true;
        }
    }
    const std::string text = TextWith(block);
    // Through a link the file it names is replaced, not the link.
    std::string target = FPath;
    if (char* real = realpath(FPath.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    const bool hadFile = stat(target.c_str(), &old) == 0;
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        throw EDesignFileError("cannot save " + name + ": " + SystemError(errno));
    auto fail = [&](int error) {
        close(fd);
        unlink(temp.c_str());
        throw EDesignFileError("cannot save " + name + ": " + SystemError(error));
    };
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    // The new file keeps the old one's permissions; a new one gets what the umask allows.
    mode_t mode = 0666;
    if (hadFile) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0)
        fail(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        throw EDesignFileError("cannot save " + name + ": " + SystemError(error));
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        throw EDesignFileError("cannot save " + name + ": " + SystemError(error));
    }
    // The text as read stays the base of every save: only the block differs from it.
    FExisted = true;
    FOnDisk = text;
    return merged;
}
