// fontconfig's answers to the font engine's questions, kept in a file between runs: a start then
// reads a small file instead of loading fontconfig's whole configuration (the larger part of a
// program's font work before its first picture).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// A question: a family in a style; with `Exact`, only a face of that family counts.
struct TFaceQuery {
    std::string Family;
    bool Bold = false;
    bool Italic = false;
    bool Exact = false;
    bool operator==(const TFaceQuery&) const = default;
};

// fontconfig's answer: the face's file and index, its family, weight and slant (fontconfig's
// numbers); `Found` false when it gave none that counts.
struct TFaceAnswer {
    bool Found = false;
    std::string File;
    int Index = 0;
    std::string Family;
    int Weight = 0;
    int Slant = 0;
    bool operator==(const TFaceAnswer&) const = default;
};

// Asks fontconfig itself: the computation the cache stands in for.
TFaceAnswer AskFontconfig(const TFaceQuery& query);

// The file keeps answers together with a record of everything fontconfig's answers depend on:
// the environment variables that steer it (HOME, the XDG folders, the locale, every FC_* and
// FONTCONFIG_* variable), its version, the program (configurations may match on its name), each
// configuration file it read, the folders they are in, every file or folder they include (also
// those that do not exist yet), the font folders, and the font files answered, each by its
// identity, size and modification time. The answers are trusted only while every one of these is
// as recorded; otherwise the file is dropped and fontconfig answers (and is recorded afresh). A
// file that cannot be read as a whole, is larger than 1 MiB or is not of this format counts as
// absent. Writing goes to a temporary file renamed over the old one; where it fails (a folder that
// cannot be made or written), answers still come from fontconfig.
//
// The file: $XDG_CACHE_HOME/kiv/faces-<program>-<hash of its path> (or ~/.cache/kiv/...): copies
// of a program at other paths keep their own. Writing it removes the files of copies whose path is
// gone, with their glyph files (CacheFile.h). KIV_FONT_CACHE=off turns the cache off; fontconfig is
// then asked at every start.
class TFaceCache {
public:
    // The file for this program, or empty when the cache is off or there is no cache folder.
    static std::string DefaultPath();

    explicit TFaceCache(std::string path);   // empty: off, every answer comes from fontconfig

    // The kept answer, when the file holds one and its record still holds.
    std::optional<TFaceAnswer> Find(const TFaceQuery& query);
    // The kept answer, or fontconfig's, which is then kept.
    TFaceAnswer Answer(const TFaceQuery& query);

private:
    struct TProbe {
        std::string Kind, Key, Value;
    };
    struct TEntry {
        TFaceQuery Query;
        TFaceAnswer Answer;
    };
    std::string FPath;
    bool FLoaded = false;
    bool FValid = false;            // the probes were read and still hold
    std::vector<TProbe> FProbes;
    std::vector<TEntry> FEntries;
    std::optional<std::set<std::string>> FConfigPaths;   // what the configuration reads, once known
    bool FUsesCwd = false;                                // and whether it names the working folder

    void Load();
    void Keep(const TFaceQuery& query, const TFaceAnswer& answer);
    void Write() const;
};
