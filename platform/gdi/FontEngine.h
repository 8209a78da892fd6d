// Fonts inside the drawing layer: faces found with fontconfig, glyphs rendered by FreeType and cached.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

struct TFontObject;
class TFontEngine;

// One rendered glyph: grey levels (0..255), `Width` by `Rows`, its top-left at (pen x + Left,
// baseline - Top); `Advance` whole pixels.
struct TGlyph {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Rows = 0;
    int Advance = 0;
    size_t Offset = 0; // into the instance's bitmap pool
    bool Measured = false; // Advance is known
    bool Ready = false;    // and the bitmap is rendered
};

// A face at one pixel size with one synthetic style, with its glyphs by code page byte.
class TFontInstance {
public:
    struct TImpl;
    explicit TFontInstance(TImpl* impl) : FImpl(impl) {}
    ~TFontInstance();
    TFontInstance(const TFontInstance&) = delete;
    TFontInstance& operator=(const TFontInstance&) = delete;

    int Ascent = 0, Descent = 0, Height = 0;
    int InternalLeading = 0, ExternalLeading = 0;
    int AveCharWidth = 0, MaxCharWidth = 0;
    int UnderlinePosition = 1;  // top of the underline, pixels below the baseline
    int UnderlineThickness = 1;
    int StrikeoutPosition = 3;  // top of the strike-out line, pixels above the baseline
    std::string Family;         // empty when no font file could be loaded

    // Measuring renders nothing: text extents of a large font cost no bitmaps.
    int Advance(unsigned char c) {
        TGlyph& g = FGlyphs[c];
        if (!g.Measured) Load(c, false);
        return g.Advance;
    }
    const TGlyph& Glyph(unsigned char c) {
        TGlyph& g = FGlyphs[c];
        if (!g.Ready) Load(c, true);
        return g;
    }
    const uint8_t* Bitmap(const TGlyph& g) const { return FPool.data() + g.Offset; }

private:
    friend class TFontEngine;
    void Load(unsigned char c, bool render);
    TImpl* FImpl;
    std::array<TGlyph, 256> FGlyphs{};
    std::vector<uint8_t> FPool;
};

// The instance for a logical font; instances live until the program ends and are shared.
TFontInstance* FindFontInstance(const TLogFont& lf);
// The instance of a font object, found when the font is first measured or drawn with.
TFontInstance* FontInstanceOf(TFontObject* font);

// A font engine apart from the program's own, with its glyph file at `glyphCachePath` (empty:
// none), written when the engine goes; for tests that compare engines.
struct TFontEngineDeleter {
    void operator()(TFontEngine* engine) const;
};
using TFontEnginePtr = std::unique_ptr<TFontEngine, TFontEngineDeleter>;
TFontEnginePtr NewFontEngine(const std::string& glyphCachePath);
TFontInstance* FindFontInstance(TFontEngine& engine, const TLogFont& lf);
// How many face files the engine has opened with FreeType so far.
int FaceFilesOpened(const TFontEngine& engine);
