// Rendered glyphs kept in a file between runs: a start draws its first picture from the file
// instead of opening the font files and rendering every glyph with FreeType again.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/FontEngine.h"

// What sizes the instances of a face: kept per face so that the pixel size of a font is found
// without opening its file.
struct TKeptFace {
    std::string File;
    int Index = 0;
    std::string Identity;   // FileIdentity() of the file the glyphs were rendered from
    int UnitsPerEm = 0;
    long WinAscent = 0, WinDescent = 0;
};

struct TKeptMetrics {
    int Ascent = 0, Descent = 0, Height = 0, InternalLeading = 0, ExternalLeading = 0;
    int AveCharWidth = 0, MaxCharWidth = 0;
    int UnderlinePosition = 0, UnderlineThickness = 0, StrikeoutPosition = 0;
    bool operator==(const TKeptMetrics&) const = default;
};

// One instance (a face at a pixel size with its synthetic styles): its metrics, its family and the
// glyphs measured or rendered, their bitmaps in `Pool` as TFontInstance keeps them.
struct TKeptInstance {
    std::string File;
    int Index = 0;
    int Ppem = 0;
    bool SynthBold = false, SynthItalic = false;
    std::string Family;
    TKeptMetrics Metrics;
    std::array<TGlyph, 256> Glyphs{};
    std::vector<uint8_t> Pool;
};

// The file holds, besides the glyphs, everything they depend on: FreeType's version and the font
// engine's settings (load flags, render mode, hinting; `settings`), and each face file by identity,
// size and modification time. A face whose file is not as recorded is not used, nor are its
// instances; a file of other settings, or one that is damaged (it carries a checksum), cut short,
// larger than 4 MiB, a symbolic link or of another format counts as absent. It is replaced whole
// (written beside it, then renamed), and only when what it would hold differs from what it holds.
//
// The file: $XDG_CACHE_HOME/kiv/glyphs-<program>-<hash of its path> (or ~/.cache/kiv/...), beside
// the font answers of the same name, and removed with them (FaceCache.h). KIV_FONT_CACHE=off turns
// it off with them.
class TGlyphCache {
public:
    static std::string DefaultPath();

    // An empty path: off, nothing is found or written.
    TGlyphCache(std::string path, std::string settings);

    // The kept face or instance, when the file holds it and its face file is as recorded.
    const TKeptFace* Face(const std::string& file, int index);
    const TKeptInstance* Instance(const std::string& file, int index, int ppem, bool synthBold, bool synthItalic);

    // Writes these faces and the instances of them, in order, as many as the size bound allows.
    // Faces whose file is no longer as recorded are left out, with their instances.
    void Save(const std::vector<TKeptFace>& faces, const std::vector<TKeptInstance>& instances);

private:
    using TInstanceKey = std::tuple<std::string, int, int, bool, bool>;
    std::string FPath;
    std::string FSettings;
    bool FLoaded = false;
    std::optional<std::string> FText;   // the file as read, when it was whole and of these settings
    std::map<std::pair<std::string, int>, TKeptFace> FFaces;
    std::map<TInstanceKey, std::unique_ptr<TKeptInstance>> FInstances;

    void Load();
};
