// The file of rendered glyphs: a binary record of faces and instances with a checksum, read whole
// at the first font lookup and written whole at the end of the run.
#include "platform/gdi/GlyphCache.h"

#include <cstring>
#include <set>
#include <string_view>

#include "platform/gdi/CacheFile.h"

namespace {

// Turns faces and rendered glyph instances into one checksummed byte string and back. The first
// call of Face, Instance or Save triggers Load, which parses into local maps and hands them to the
// members only after the whole text has passed its checks. WriteInstance and ReadInstance mirror
// each other field by field, so a change to one needs the same change in the other, and a new
// Magic so that older files are refused. Save builds the complete file in memory and writes it
// only when it differs from FText.
constexpr std::string_view Magic = "kiv-glyphs 1\n";
constexpr size_t MaxFileBytes = size_t{4} << 20;
constexpr int MaxGlyphSide = 65535;
// Bits of a glyph's flag byte. A rendered glyph is also a measured one, so the only values in a
// file are 1 and 3.
constexpr uint8_t Measured = 1, Rendered = 2;
constexpr int32_t ByteOrder = 0x01020304;   // numbers are stored as this machine keeps them

// Eight bytes at a time; each step maps the state one to one, so any one changed word changes the
// sum.
uint64_t Checksum(std::string_view bytes) {
    // The length goes into the seed, so texts of different lengths start from different states.
    uint64_t h = 0xcbf29ce484222325ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        // Multiplication carries a change only towards higher bits; this brings the high bits back
        // down before the next word.
        h ^= h >> 29;
    }
    // The tail shorter than a word goes in byte by byte: 21 bytes are two words and five single
    // steps.
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
    return h;
}

class TWriter {
public:
    std::string Bytes;
    void U8(uint8_t v) { Bytes += static_cast<char>(v); }
    void I32(int32_t v) { Raw(&v, sizeof v); }
    void I64(int64_t v) { Raw(&v, sizeof v); }
    void U64(uint64_t v) { Raw(&v, sizeof v); }
    // The length goes first, so a string may hold any byte, zero included.
    void Text(const std::string& s) {
        I32(static_cast<int32_t>(s.size()));
        Bytes += s;
    }
    void Raw(const void* p, size_t n) { Bytes.append(static_cast<const char*>(p), n); }
};

// Reads what TWriter wrote; any read past the end fails and every later read fails too.
class TReader {
public:
    explicit TReader(std::string_view bytes) : FRest(bytes) {}
    bool Ok() const { return FOk; }
    bool AtEnd() const { return FRest.empty(); }
    // After a failure the readers return 0 or an empty string, so a caller may read several fields
    // in a row and test Ok() once before using them.
    uint8_t U8() {
        uint8_t v = 0;
        Raw(&v, 1);
        return v;
    }
    int32_t I32() {
        int32_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    int64_t I64() {
        int64_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    std::string Text() {
        const int32_t n = I32();
        // A negative length has to be caught before the cast, which would turn it into a huge
        // size.
        if (n < 0 || static_cast<size_t>(n) > FRest.size()) FOk = false;
        if (!FOk) return {};
        std::string s(FRest.substr(0, static_cast<size_t>(n)));
        FRest.remove_prefix(static_cast<size_t>(n));
        return s;
    }
    // Returns a pointer into the text itself, valid only while that text lives. Taking 0 bytes
    // still gives a non-null pointer, so a glyph with an empty bitmap is not mistaken for a failed
    // read.
    const char* Take(size_t n) {
        if (!FOk || n > FRest.size()) {
            FOk = false;
            return nullptr;
        }
        const char* p = FRest.data();
        FRest.remove_prefix(n);
        return p;
    }

private:
    std::string_view FRest;
    bool FOk = true;
    void Raw(void* p, size_t n) {
        if (const char* from = Take(n)) std::memcpy(p, from, n);
    }
};

void WriteInstance(TWriter& w, const TKeptInstance& k) {
    w.Text(k.File);
    w.I32(k.Index);
    w.I32(k.Ppem);
    w.U8(k.SynthBold);
    w.U8(k.SynthItalic);
    w.Text(k.Family);
    const TKeptMetrics& m = k.Metrics;
    for (int v : {m.Ascent, m.Descent, m.Height, m.InternalLeading, m.ExternalLeading, m.AveCharWidth, m.MaxCharWidth,
                  m.UnderlinePosition, m.UnderlineThickness, m.StrikeoutPosition})
        w.I32(v);
    int32_t count = 0;
    // The reader needs the number of glyphs before the first one; each true flag adds 1.
    for (const TGlyph& g : k.Glyphs) count += g.Measured;
    w.I32(count);
    for (int c = 0; c < 256; ++c) {
        const TGlyph& g = k.Glyphs[static_cast<size_t>(c)];
        if (!g.Measured) continue;
        w.U8(static_cast<uint8_t>(c));
        w.U8(static_cast<uint8_t>(Measured | (g.Ready ? Rendered : 0)));
        w.I32(g.Advance);
        if (!g.Ready) continue;
        w.I32(g.Left);
        w.I32(g.Top);
        w.I32(g.Width);
        w.I32(g.Rows);
        // Offset is not written: the reader packs the bitmaps anew. A glyph 7 wide with 9 rows
        // takes 63 bytes.
        w.Raw(k.Pool.data() + g.Offset, static_cast<size_t>(g.Width) * static_cast<size_t>(g.Rows));
    }
}

// Fills k as it goes, so after false it is half filled and has to be thrown away.
bool ReadInstance(TReader& r, TKeptInstance& k) {
    k.File = r.Text();
    k.Index = r.I32();
    k.Ppem = r.I32();
    const uint8_t bold = r.U8(), italic = r.U8();
    if (bold > 1 || italic > 1) return false;
    k.SynthBold = bold;
    k.SynthItalic = italic;
    k.Family = r.Text();
    TKeptMetrics& m = k.Metrics;
    for (int* v : {&m.Ascent, &m.Descent, &m.Height, &m.InternalLeading, &m.ExternalLeading, &m.AveCharWidth,
                   &m.MaxCharWidth, &m.UnderlinePosition, &m.UnderlineThickness, &m.StrikeoutPosition})
        *v = r.I32();
    const int32_t count = r.I32();
    if (!r.Ok() || count < 0 || count > 256) return false;
    // Codes must rise strictly, which rules out a glyph given twice; starting at -1 lets code 0
    // through.
    int last = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int c = r.U8();
        const uint8_t flags = r.U8();
        if (!r.Ok() || c <= last || (flags != Measured && flags != (Measured | Rendered))) return false;
        last = c;
        TGlyph& g = k.Glyphs[static_cast<size_t>(c)];
        g.Measured = true;
        g.Advance = r.I32();
        if (!(flags & Rendered)) continue;
        g.Ready = true;
        g.Left = r.I32();
        g.Top = r.I32();
        g.Width = r.I32();
        g.Rows = r.I32();
        // Checked before the product is formed: with both sides at most 65535 it stays below 2^32.
        if (g.Width < 0 || g.Rows < 0 || g.Width > MaxGlyphSide || g.Rows > MaxGlyphSide) return false;
        const size_t bytes = static_cast<size_t>(g.Width) * static_cast<size_t>(g.Rows);
        const char* bitmap = r.Take(bytes);
        if (!bitmap) return false;
        // The pool's size before the append is where this bitmap starts: bitmaps of 63 and 40
        // bytes get offsets 0 and 63.
        g.Offset = k.Pool.size();
        k.Pool.insert(k.Pool.end(), bitmap, bitmap + bytes);
    }
    // Catches a failed read after the last check in the loop, such as the advance of a final glyph
    // that is only measured.
    return r.Ok();
}

} // namespace

std::string TGlyphCache::DefaultPath() { return CacheFilePath("glyphs"); }

TGlyphCache::TGlyphCache(std::string path, std::string settings)
    : FPath(std::move(path)), FSettings(std::move(settings)) {}

void TGlyphCache::Load() {
    if (FLoaded) return;
    // Set before reading, so a missing or refused file is not tried again at every lookup.
    FLoaded = true;
    std::optional<std::string> text = ReadCacheFile(FPath, MaxFileBytes);
    // Without room for the magic and the sum, the subtraction below could wrap around.
    if (!text || text->size() < Magic.size() + sizeof(uint64_t)) return;
    const std::string_view whole(*text);
    const std::string_view body = whole.substr(0, whole.size() - sizeof(uint64_t));
    uint64_t sum = 0;
    std::memcpy(&sum, whole.data() + body.size(), sizeof sum);
    if (body.substr(0, Magic.size()) != Magic || sum != Checksum(body)) return;
    TReader r(body.substr(Magic.size()));
    if (r.I32() != ByteOrder || r.Text() != FSettings) return;
    // Local until everything is accepted: each early return leaves the members empty, as if there
    // were no file.
    std::map<std::pair<std::string, int>, TKeptFace> faces;
    std::map<TInstanceKey, std::unique_ptr<TKeptInstance>> instances;   // read in place, never copied
    const int32_t faceCount = r.I32();
    if (!r.Ok() || faceCount < 0) return;
    for (int32_t i = 0; i < faceCount; ++i) {
        TKeptFace f;
        f.File = r.Text();
        f.Index = r.I32();
        f.Identity = r.Text();
        f.UnitsPerEm = r.I32();
        f.WinAscent = static_cast<long>(r.I64());
        f.WinDescent = static_cast<long>(r.I64());
        if (!r.Ok() || f.UnitsPerEm <= 0 || f.WinAscent + f.WinDescent <= 0) return;
        // The key copies the file name before the assignment moves f's strings away.
        faces[{f.File, f.Index}] = std::move(f);
    }
    const int32_t instanceCount = r.I32();
    if (!r.Ok() || instanceCount < 0) return;
    for (int32_t i = 0; i < instanceCount; ++i) {
        auto k = std::make_unique<TKeptInstance>();
        // An instance must belong to a face listed earlier in the file, or the whole file is
        // refused.
        if (!ReadInstance(r, *k) || !faces.count({k->File, k->Index})) return;
        TInstanceKey key{k->File, k->Index, k->Ppem, k->SynthBold, k->SynthItalic};
        instances[key] = std::move(k);
    }
    if (!r.Ok() || !r.AtEnd()) return;
    // Kept even if faces are dropped below, because Save compares with what the file holds. The
    // views into the text are not used after this move.
    FText = std::move(text);
    // A face whose file changed is not used, nor are the glyphs rendered from it.
    for (auto it = faces.begin(); it != faces.end();)
        it = FileIdentity(it->second.File) == it->second.Identity ? std::next(it) : faces.erase(it);
    // Runs after the faces have been thinned out, since an instance stays only if its face did.
    for (auto it = instances.begin(); it != instances.end();)
        it = faces.count({it->second->File, it->second->Index}) ? std::next(it) : instances.erase(it);
    FFaces = std::move(faces);
    FInstances = std::move(instances);
}

// The maps change only in the single Load, so the returned pointer stays good as long as the cache
// does.
const TKeptFace* TGlyphCache::Face(const std::string& file, int index) {
    Load();
    auto it = FFaces.find({file, index});
    return it == FFaces.end() ? nullptr : &it->second;
}

const TKeptInstance* TGlyphCache::Instance(const std::string& file, int index, int ppem, bool synthBold,
                                           bool synthItalic) {
    Load();
    auto it = FInstances.find({file, index, ppem, synthBold, synthItalic});
    return it == FInstances.end() ? nullptr : it->second.get();
}

void TGlyphCache::Save(const std::vector<TKeptFace>& faces, const std::vector<TKeptInstance>& instances) {
    if (FPath.empty()) return;
    // Needed even if nothing was looked up, so that FText is there for the comparison at the end.
    Load();
    std::set<std::pair<std::string, int>> kept;
    TWriter head;
    head.Raw(Magic.data(), Magic.size());
    head.I32(ByteOrder);
    head.Text(FSettings);
    // Collected first because their number is written ahead of them. Of two faces with the same
    // file and index the first wins.
    std::vector<const TKeptFace*> current;
    for (const TKeptFace& f : faces)
        if (FileIdentity(f.File) == f.Identity && kept.insert({f.File, f.Index}).second) current.push_back(&f);
    head.I32(static_cast<int32_t>(current.size()));
    for (const TKeptFace* f : current) {
        head.Text(f->File);
        head.I32(f->Index);
        head.Text(f->Identity);
        head.I32(f->UnitsPerEm);
        head.I64(f->WinAscent);
        head.I64(f->WinDescent);
    }
    // Instances in the order given until the next would pass the size bound: those a program
    // uses first, at its start, come first.
    TWriter body;
    int32_t count = 0;
    for (const TKeptInstance& k : instances) {
        if (!kept.count({k.File, k.Index})) continue;
        // Written apart so that its size is known before it joins the body; the bound also counts
        // the instance count and the sum still to come.
        TWriter one;
        WriteInstance(one, k);
        if (head.Bytes.size() + sizeof(int32_t) + body.Bytes.size() + one.Bytes.size() + sizeof(uint64_t) > MaxFileBytes)
            break;
        body.Bytes += one.Bytes;
        ++count;
    }
    head.I32(count);
    head.Bytes += body.Bytes;
    // The sum covers all bytes before it, the magic included, just as Load checks it.
    head.U64(Checksum(head.Bytes));
    if (FText && *FText == head.Bytes) return;
    // FText changes only after a successful write, so a later Save tries again after a failed one.
    if (WriteCacheFile(FPath, head.Bytes)) FText = std::move(head.Bytes);
}
