// Font lookup (our substitution table, then fontconfig) and glyph rendering with FreeType, with the
// glyphs of the last run kept in a file (GlyphCache.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/base/CodePage.h"
#include "platform/gdi/CacheFile.h"
#include "platform/gdi/FaceCache.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GlyphCache.h"

namespace {

// How every glyph is loaded and rendered; the glyph file records them (GlyphSettings).
constexpr FT_Int32 GlyphLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
constexpr FT_Render_Mode GlyphRenderMode = FT_RENDER_MODE_NORMAL;
constexpr FT_UInt TrueTypeInterpreter = TT_INTERPRETER_VERSION_40;

// A face file opened once for all its sizes, or known from the glyph file and opened only when a
// glyph must be rendered that the file did not hold.
struct TFace {
    TKeptFace Kept;          // the file's identity and the numbers that size its instances
    FT_Face Face = nullptr;  // owned by the engine
    bool Opened = false;     // opening was tried
};

} // namespace

struct TFontInstance::TImpl {
    FT_Face Face = nullptr; // shared with other sizes of the file, owned by the engine
    FT_Size Size = nullptr;
    bool SynthBold = false;
    bool SynthItalic = false;
    int FallbackAdvance = 0; // used when no face could be loaded
    // An instance made from the glyph file sets up its FreeType size at the first glyph the file
    // did not hold.
    TFontEngine* Engine = nullptr;
    TFace* Source = nullptr;  // the face, where there is one
    int Ppem = 0;
    bool Deferred = false;
};

namespace {

// Ems outside 1..MaxPixelSize are drawn at the nearest bound: a stored height may be any 32-bit
// number, and FreeType renders (and allocates) at whatever size it is given.
constexpr int MaxPixelSize = 1000;

// Classic face names and the installed families with the same metrics.
const char* SubstituteFamily(const std::string& lowerName) {
    static const std::unordered_map<std::string, const char*> table = {
        {"courier new", "Liberation Mono"},     {"courier", "Liberation Mono"},
        {"ms sans serif", "Liberation Sans"},   {"microsoft sans serif", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},          {"arial", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},    {"ms shell dlg 2", "Liberation Sans"},
        {"system", "Liberation Sans"},          {"", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
    };
    auto it = table.find(lowerName);
    return it == table.end() ? nullptr : it->second;
}

std::string AsciiLower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// FreeType's allocator: plain malloc, so that the library can be made without reading its
// settings from the environment (FT_Init_FreeType would apply FREETYPE_PROPERTIES).
void* FtAlloc(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void FtFree(FT_Memory, void* block) { std::free(block); }
void* FtRealloc(FT_Memory, long, long newSize, void* block) {
    return std::realloc(block, static_cast<size_t>(newSize));
}

int ScaleCeil(long units, int ppem, int upem) {
    return units <= 0 ? 0 : static_cast<int>((int64_t(units) * ppem + upem - 1) / upem);
}
int ScaleRound(long units, int ppem, int upem) {
    return static_cast<int>(std::lround(double(units) * ppem / upem));
}

} // namespace

class TFontEngine {
public:
    TFontEngine() {
        FMemory.user = nullptr;
        FMemory.alloc = FtAlloc;
        FMemory.free = FtFree;
        FMemory.realloc = FtRealloc;
        if (FT_New_Library(&FMemory, &FLibrary) != 0) {
            FLibrary = nullptr;
            std::fprintf(stderr, "gdi: FreeType could not be initialised; text is not drawn\n");
            return;
        }
        FT_Add_Default_Modules(FLibrary);
        // Fixed here so that results never depend on the environment or the build's defaults.
        FT_UInt interpreter = TrueTypeInterpreter;
        FT_Property_Set(FLibrary, "truetype", "interpreter-version", &interpreter);
        FT_Bool noDarkening = 1;
        FT_Property_Set(FLibrary, "autofitter", "no-stem-darkening", &noDarkening);
    }
    explicit TFontEngine(std::string glyphCachePath) : TFontEngine() {
        FGlyphCache.emplace(FLibrary ? std::move(glyphCachePath) : std::string(), GlyphSettings());
    }
    ~TFontEngine() {
        SaveGlyphs();
        FLogical.clear();
        FOrder.clear();
        FInstances.clear(); // frees the sizes
        for (auto& [key, face] : FFaces)
            if (face && face->Face) FT_Done_Face(face->Face);
        if (FLibrary) FT_Done_Library(FLibrary);
    }

    int FacesOpened() const {
        int opened = 0;
        for (const auto& [key, face] : FFaces) opened += face && face->Opened;
        return opened;
    }

    // Sets up the FreeType size of an instance made from the glyph file.
    void Realise(TFontInstance::TImpl& impl) {
        impl.Deferred = false;
        FT_Face face = impl.Source ? Opened(*impl.Source) : nullptr;
        if (!face || FT_New_Size(face, &impl.Size) != 0) return;
        FT_Activate_Size(impl.Size);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(impl.Ppem)) == 0) {
            impl.Face = face;
        } else {
            FT_Done_Size(impl.Size);
            impl.Size = nullptr;
        }
    }

    TFontInstance* Find(const TLogFont& lf) {
        bool bold = lf.lfWeight >= 600;
        std::string lowerName = AsciiLower(lf.lfFaceName);
        std::string logicalKey = lowerName + '\0' + std::to_string(lf.lfHeight) + (bold ? "b" : "") +
                                 (lf.lfItalic ? "i" : "");
        auto found = FLogical.find(logicalKey);
        if (found != FLogical.end()) return found->second;

        TFaceAnswer match;
        TFace* face = nullptr;
        const char* substitute = SubstituteFamily(lowerName);
        std::string requested = substitute ? std::string(substitute) : Cp1252ToUtf8(lf.lfFaceName);
        for (const std::string& family : {requested, std::string("DejaVu Sans")}) {
            if (Match(family, bold, lf.lfItalic, true, match) && (face = FaceOf(match))) break;
        }
        if (!face && Match(requested, bold, lf.lfItalic, false, match)) face = FaceOf(match);

        TFontInstance* instance = Instance(face, match, lf, bold);
        FLogical.emplace(logicalKey, instance);
        return instance;
    }

private:
    // fontconfig's answer does not depend on the size: the sizes of one family and style share it.
    // It comes from the file of kept answers where that still holds (FaceCache.h).
    bool Match(const std::string& family, bool bold, bool italic, bool exact, TFaceAnswer& out) {
        auto key = std::make_tuple(family, bold, italic, exact);
        auto it = FMatches.find(key);
        if (it == FMatches.end()) it = FMatches.emplace(key, FFaceCache.Answer({family, bold, italic, exact})).first;
        if (it->second.Found) out = it->second;
        return it->second.Found;
    }

    FT_Face OpenFace(const std::string& file, int index) {
        FT_Face face = nullptr;
        if (!FLibrary || FT_New_Face(FLibrary, file.c_str(), index, &face) != 0) {
            face = nullptr;
        } else if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
        } else {
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        }
        return face;
    }

    FT_Face Opened(TFace& face) {
        if (!face.Opened) {
            face.Opened = true;
            face.Face = OpenFace(face.Kept.File, face.Kept.Index);
        }
        return face.Face;
    }

    // The face of an answer: known from the glyph file while its file is as recorded there, else
    // opened now; null where it cannot be opened as a scalable face.
    TFace* FaceOf(const TFaceAnswer& match) {
        auto key = std::make_pair(match.File, match.Index);
        auto it = FFaces.find(key);
        if (it != FFaces.end()) return it->second.get();
        std::unique_ptr<TFace> face;
        if (const TKeptFace* kept = FGlyphCache ? FGlyphCache->Face(match.File, match.Index) : nullptr) {
            face = std::make_unique<TFace>();
            face->Kept = *kept;
        } else {
            // The identity is taken before the file is read: a change while it is read shows.
            std::string identity = FileIdentity(match.File);
            if (FT_Face opened = OpenFace(match.File, match.Index)) {
                face = std::make_unique<TFace>();
                face->Face = opened;
                face->Opened = true;
                face->Kept = Design(opened, match, std::move(identity));
            }
        }
        return FFaces.emplace(key, std::move(face)).first->second.get();
    }

    // What sizes the instances of a face: its em and the classic ascent and descent.
    static TKeptFace Design(FT_Face face, const TFaceAnswer& match, std::string identity) {
        TKeptFace d{match.File, match.Index, std::move(identity), face->units_per_EM, 0, 0};
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            d.WinAscent = os2->usWinAscent;
            d.WinDescent = os2->usWinDescent;
        } else {
            d.WinAscent = face->ascender;
            d.WinDescent = -face->descender;
        }
        if (d.WinAscent + d.WinDescent <= 0) {
            d.WinAscent = d.UnitsPerEm * 4 / 5;
            d.WinDescent = d.UnitsPerEm / 5;
        }
        return d;
    }

    TFontInstance* Instance(TFace* source, const TFaceAnswer& match, const TLogFont& lf, bool bold) {
        int upem = source ? source->Kept.UnitsPerEm : 2048;
        long winAscent = 1638, winDescent = 410; // proportions for the case without a face
        if (source) {
            winAscent = source->Kept.WinAscent;
            winDescent = source->Kept.WinDescent;
        }
        auto cellHeight = [&](int em) { return ScaleCeil(winAscent, em, upem) + ScaleCeil(winDescent, em, upem); };
        // Negated in 64 bits: the negative of the smallest height is no 32-bit number.
        const int64_t height = lf.lfHeight;
        int ppem = height < 0 ? static_cast<int>(std::min<int64_t>(-height, MaxPixelSize)) : height == 0 ? 12 : 0;
        if (height > 0) {
            // A cell height: the largest em whose cell is no higher.
            int64_t goal = std::min<int64_t>(height, 4 * MaxPixelSize);
            ppem = static_cast<int>(std::max<int64_t>(1, goal * upem / (winAscent + winDescent)));
            while (ppem > 1 && cellHeight(ppem) > goal) --ppem;
            while (ppem < MaxPixelSize && cellHeight(ppem + 1) <= goal) ++ppem;
        }
        ppem = std::clamp(ppem, 1, MaxPixelSize);
        bool synthBold = source && bold && match.Weight < FC_WEIGHT_DEMIBOLD;
        bool synthItalic = source && lf.lfItalic && match.Slant == FC_SLANT_ROMAN;

        auto key = std::make_tuple(source ? match.File : std::string(), source ? match.Index : -1, ppem, synthBold,
                                   synthItalic);
        auto it = FInstances.find(key);
        if (it != FInstances.end()) return it->second.get();

        auto* impl = new TFontInstance::TImpl();
        impl->SynthBold = synthBold;
        impl->SynthItalic = synthItalic;
        impl->Engine = this;
        impl->Source = source;
        impl->Ppem = ppem;
        auto instance = std::make_unique<TFontInstance>(impl);
        TFontInstance& fi = *instance;
        impl->FallbackAdvance = (ppem + 1) / 2;
        if (const TKeptInstance* kept =
                source && FGlyphCache ? FGlyphCache->Instance(match.File, match.Index, ppem, synthBold, synthItalic)
                                      : nullptr) {
            Restore(fi, *kept);
            impl->Deferred = true;
            return Keep(key, std::move(instance));
        }
        FT_Face face = source ? Opened(*source) : nullptr;
        if (face && FT_New_Size(face, &impl->Size) == 0) {
            FT_Activate_Size(impl->Size);
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) == 0) {
                impl->Face = face;
            } else {
                FT_Done_Size(impl->Size);
                impl->Size = nullptr;
            }
        }
        // Ascent and descent round up, as the classic metrics of these faces do.
        fi.Ascent = ScaleCeil(winAscent, ppem, upem);
        fi.Descent = ScaleCeil(winDescent, ppem, upem);
        fi.Height = fi.Ascent + fi.Descent;
        fi.InternalLeading = std::max(0, fi.Height - ppem);
        fi.AveCharWidth = impl->FallbackAdvance;
        fi.MaxCharWidth = ppem;
        if (impl->Face) {
            fi.Family = match.Family;
            auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
            if (hhea) {
                int line = ScaleRound(hhea->Ascender - hhea->Descender + hhea->Line_Gap, ppem, upem);
                fi.ExternalLeading = std::max(0, line - fi.Height);
            }
            if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
                fi.AveCharWidth = ScaleRound(os2->xAvgCharWidth, ppem, upem);
            fi.MaxCharWidth = ScaleRound(face->max_advance_width, ppem, upem);
            fi.UnderlineThickness = std::max(1, ScaleRound(face->underline_thickness, ppem, upem));
            int underlineTop = static_cast<int>(std::lround(-double(face->underline_position) * ppem / upem -
                                                            fi.UnderlineThickness / 2.0));
            fi.UnderlinePosition = std::clamp(underlineTop, 0, std::max(0, fi.Descent - fi.UnderlineThickness));
            int strike = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0
                             ? ScaleRound(os2->yStrikeoutPosition, ppem, upem)
                             : fi.Ascent / 3;
            fi.StrikeoutPosition = std::max(1, strike);
        }
        return Keep(key, std::move(instance));
    }

    using TInstanceKey = std::tuple<std::string, int, int, bool, bool>;

    TFontInstance* Keep(const TInstanceKey& key, std::unique_ptr<TFontInstance> instance) {
        TFontInstance* result = instance.get();
        FInstances.emplace(key, std::move(instance));
        FOrder.push_back(result);
        return result;
    }

    // FreeType's version and every setting that decides the glyphs' pixels.
    std::string GlyphSettings() const {
        FT_Int major = 0, minor = 0, patch = 0;
        if (FLibrary) FT_Library_Version(FLibrary, &major, &minor, &patch);
        return "FreeType " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) +
               "; load " + std::to_string(GlyphLoadFlags) + "; render " + std::to_string(GlyphRenderMode) +
               "; truetype " + std::to_string(TrueTypeInterpreter) + "; no stem darkening; oblique, embolden";
    }

    static void Restore(TFontInstance& fi, const TKeptInstance& kept) {
        const TKeptMetrics& m = kept.Metrics;
        fi.Ascent = m.Ascent;
        fi.Descent = m.Descent;
        fi.Height = m.Height;
        fi.InternalLeading = m.InternalLeading;
        fi.ExternalLeading = m.ExternalLeading;
        fi.AveCharWidth = m.AveCharWidth;
        fi.MaxCharWidth = m.MaxCharWidth;
        fi.UnderlinePosition = m.UnderlinePosition;
        fi.UnderlineThickness = m.UnderlineThickness;
        fi.StrikeoutPosition = m.StrikeoutPosition;
        fi.Family = kept.Family;
        fi.FGlyphs = kept.Glyphs;
        fi.FPool = kept.Pool;
    }

    // The faces and the instances rendered with FreeType (or from the file) in this run, in the
    // order they were first used, go to the glyph file.
    void SaveGlyphs() {
        if (!FGlyphCache) return;
        std::vector<TKeptFace> faces;
        for (const auto& [key, face] : FFaces)
            if (face) faces.push_back(face->Kept);
        std::vector<TKeptInstance> instances;
        for (const TFontInstance* fi : FOrder) {
            const TFontInstance::TImpl& impl = *fi->FImpl;
            if (!impl.Source || (!impl.Face && !impl.Deferred)) continue;
            TKeptInstance& k = instances.emplace_back();
            k.File = impl.Source->Kept.File;
            k.Index = impl.Source->Kept.Index;
            k.Ppem = impl.Ppem;
            k.SynthBold = impl.SynthBold;
            k.SynthItalic = impl.SynthItalic;
            k.Family = fi->Family;
            k.Metrics = {fi->Ascent,       fi->Descent,           fi->Height,
                         fi->InternalLeading, fi->ExternalLeading, fi->AveCharWidth,
                         fi->MaxCharWidth, fi->UnderlinePosition, fi->UnderlineThickness,
                         fi->StrikeoutPosition};
            k.Glyphs = fi->FGlyphs;
            k.Pool = fi->FPool;
        }
        FGlyphCache->Save(faces, instances);
    }

    FT_MemoryRec_ FMemory{};
    FT_Library FLibrary = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<TFace>> FFaces;
    std::map<TInstanceKey, std::unique_ptr<TFontInstance>> FInstances;
    std::vector<TFontInstance*> FOrder;   // the instances in the order they were made
    std::unordered_map<std::string, TFontInstance*> FLogical;
    std::map<std::tuple<std::string, bool, bool, bool>, TFaceAnswer> FMatches;
    TFaceCache FFaceCache{TFaceCache::DefaultPath()};
    std::optional<TGlyphCache> FGlyphCache;   // none for an engine made without a glyph file
};

namespace {

// The engine lives until the program ends; after its destruction fonts find nothing.
struct TEngineHolder {
    TFontEngine* Engine = nullptr;
    bool Gone = false;
    constexpr TEngineHolder() = default;
    ~TEngineHolder() {
        delete Engine;
        Engine = nullptr;
        Gone = true;
    }
};
TEngineHolder gEngine;

TFontEngine* Engine() {
    if (gEngine.Gone) return nullptr;
    if (!gEngine.Engine) gEngine.Engine = new TFontEngine(TGlyphCache::DefaultPath());
    return gEngine.Engine;
}

// An advance in 16.16 pixels as a full glyph load rounds it: to 26.6 first (as FreeType scales
// the advance when it loads the glyph), then to whole pixels.
int WholePixels(FT_Fixed advance) {
    const FT_Pos subpixels = (advance + 0x200) >> 10;
    return static_cast<int>((subpixels + 32) >> 6);
}

} // namespace

TFontInstance::~TFontInstance() {
    if (FImpl->Size) FT_Done_Size(FImpl->Size);
    delete FImpl;
}

void TFontInstance::Load(unsigned char c, bool render) {
    TGlyph& g = FGlyphs[c];
    g.Measured = true;
    g.Ready = render;
    if (FImpl->Deferred) FImpl->Engine->Realise(*FImpl);
    FT_Face face = FImpl->Face;
    if (!face) {
        g.Advance = FImpl->FallbackAdvance;
        return;
    }
    FT_Activate_Size(FImpl->Size);
    FT_UInt index = FT_Get_Char_Index(face, Cp1252ToUnicode(c));
    // Measuring only: where FreeType can tell the advance without loading the glyph (light
    // hinting leaves advances unhinted), it gives what the load below would. Synthetic bold
    // widens the glyph, so those advances come from the load.
    FT_Fixed fast = 0;
    if (!render && !FImpl->SynthBold &&
        FT_Get_Advance(face, index, GlyphLoadFlags | FT_ADVANCE_FLAG_FAST_ONLY, &fast) == 0) {
        g.Advance = WholePixels(fast);
        return;
    }
    if (FT_Load_Glyph(face, index, GlyphLoadFlags) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (FImpl->SynthItalic) FT_GlyphSlot_Oblique(slot);
    if (FImpl->SynthBold) FT_GlyphSlot_Embolden(slot);
    g.Advance = static_cast<int>((slot->advance.x + 32) >> 6); // rounded, not truncated
    if (!render) return;
    if (FT_Render_Glyph(slot, GlyphRenderMode) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return;
    g.Left = slot->bitmap_left;
    g.Top = slot->bitmap_top;
    g.Width = static_cast<int>(bitmap.width);
    g.Rows = static_cast<int>(bitmap.rows);
    g.Offset = FPool.size();
    FPool.resize(FPool.size() + size_t(g.Width) * size_t(g.Rows));
    uint8_t* out = FPool.data() + g.Offset;
    for (int row = 0; row < g.Rows; ++row) {
        const unsigned char* in = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::copy(in, in + g.Width, out + std::ptrdiff_t(row) * g.Width);
    }
}

TFontInstance* FindFontInstance(const TLogFont& lf) {
    TFontEngine* engine = Engine();
    return engine ? engine->Find(lf) : nullptr;
}

void TFontEngineDeleter::operator()(TFontEngine* engine) const { delete engine; }

TFontEnginePtr NewFontEngine(const std::string& glyphCachePath) {
    return TFontEnginePtr(new TFontEngine(glyphCachePath));
}

TFontInstance* FindFontInstance(TFontEngine& engine, const TLogFont& lf) { return engine.Find(lf); }

int FaceFilesOpened(const TFontEngine& engine) { return engine.FacesOpened(); }

TFontInstance* FontInstanceOf(TFontObject* font) {
    if (!font || gEngine.Gone) return nullptr;
    if (!font->Instance) font->Instance = FindFontInstance(font->LogFont);
    return font->Instance;
}

// fontconfig 2.14 loses a few hundred bytes while parsing its configuration files; that is not
// ours to free, so leak checking in sanitizer builds passes over allocations made inside it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_GDI_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KIV_GDI_ASAN)
#define KIV_GDI_ASAN 1
#endif
#ifdef KIV_GDI_ASAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
