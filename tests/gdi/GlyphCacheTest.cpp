// The file of rendered glyphs: fonts built from it give every glyph and metric that FreeType's own
// rendering gives, without opening a face file; a changed face file, other settings, or a damaged,
// cut-short, oversized or misplaced file are never used.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/CacheFile.h"
#include "platform/gdi/FaceCache.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GlyphCache.h"
#include "tests/gdi/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process id in the name keeps test processes
// running at once apart, while tests within one process reuse the same path and so rely on SetUp
// and TearDown to clear it.
class GlyphCache : public ::testing::Test {
protected:
    fs::path Dir = fs::temp_directory_path() / ("kiv-glyphcache-" + std::to_string(getpid()));
    // The "cache" folder is not made by SetUp, so a test that expects this file to appear also
    // requires the code that writes it to create the folder.
    fs::path File = Dir / "cache" / "glyphs";

    void SetUp() override {
        // A run that was killed skips TearDown, and its process id can come round again, so
        // leftovers are cleared before the folder is made.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    // Runs after the locals of the test body are destroyed, so whatever an engine writes as it
    // goes away is removed too.
    void TearDown() override { fs::remove_all(Dir); }
};

// The fonts the programs use, in every style, at em, cell and default heights; a family with only
// a regular face (which fontconfig may answer for every style); an unknown name, which falls back.
std::vector<TLogFont> Fonts() {
    // Five faces, five heights and four styles give 100 fonts.
    std::vector<TLogFont> fonts;
    for (const char* face : {"Courier New", "MS Sans Serif", "Times New Roman", "DejaVu Math TeX Gyre", "No Such Face"})
        for (int height : {-11, -12, 16, 0, -40})
            for (bool bold : {false, true})
                for (bool italic : {false, true}) {
                    TLogFont lf;
                    lf.lfFaceName = face;
                    lf.lfHeight = height;
                    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
                    lf.lfItalic = italic;
                    fonts.push_back(lf);
                }
    return fonts;
}

std::string Name(const TLogFont& lf) {
    // Makes labels such as "Courier New -11 bold italic" for failure messages.
    return lf.lfFaceName + " " + std::to_string(lf.lfHeight) + (lf.lfWeight >= 600 ? " bold" : "") +
           (lf.lfItalic ? " italic" : "");
}

// Everything a font instance tells about itself.
void ExpectSameMetrics(const TFontInstance& a, const TFontInstance& b, const std::string& name) {
    // EXPECT rather than ASSERT, so one run lists all the metrics that differ for a font, not just
    // the first.
    EXPECT_EQ(a.Ascent, b.Ascent) << name;
    EXPECT_EQ(a.Descent, b.Descent) << name;
    EXPECT_EQ(a.Height, b.Height) << name;
    EXPECT_EQ(a.InternalLeading, b.InternalLeading) << name;
    EXPECT_EQ(a.ExternalLeading, b.ExternalLeading) << name;
    EXPECT_EQ(a.AveCharWidth, b.AveCharWidth) << name;
    EXPECT_EQ(a.MaxCharWidth, b.MaxCharWidth) << name;
    EXPECT_EQ(a.UnderlinePosition, b.UnderlinePosition) << name;
    EXPECT_EQ(a.UnderlineThickness, b.UnderlineThickness) << name;
    EXPECT_EQ(a.StrikeoutPosition, b.StrikeoutPosition) << name;
    EXPECT_EQ(a.Family, b.Family) << name;
}

// Compares the box and advance first, then the pixels. The order matters: the byte count comes
// from x alone, and the same number of bytes is read from b, so the sizes must be known equal
// before the bitmaps are touched. A failed ASSERT leaves this helper, not the test that called it.
void ExpectSameGlyph(TFontInstance& a, TFontInstance& b, unsigned char c, const std::string& name) {
    const TGlyph& x = a.Glyph(c);
    const TGlyph& y = b.Glyph(c);
    ASSERT_EQ(std::vector<int>({x.Left, x.Top, x.Width, x.Rows, x.Advance}),
              std::vector<int>({y.Left, y.Top, y.Width, y.Rows, y.Advance}))
        << name << " code " << int(c);
    const size_t bytes = size_t(x.Width) * size_t(x.Rows);
    ASSERT_TRUE(std::equal(a.Bitmap(x), a.Bitmap(x) + bytes, b.Bitmap(y))) << name << " code " << int(c);
}

// A run that measures some glyphs and renders others leaves them in the file; a later engine
// gives, for every font and every byte, what an engine without the file renders, and opens no
// face file until it is asked for a glyph the file does not hold.
TEST_F(GlyphCache, FontsFromTheFileAreThoseFreeTypeRenders) {
    const std::vector<TLogFont> fonts = Fonts();
    {
        // Nothing in this block saves explicitly; the file is looked for once the engine has gone
        // out of scope, so the braces are part of the test.
        TFontEnginePtr first = NewFontEngine(File.string());
        for (const TLogFont& lf : fonts) {
            TFontInstance* fi = FindFontInstance(*first, lf);
            // The bytes fall into three groups by remainder modulo 3: 86 are rendered (0, 3, ...
            // 255), 85 only measured (1, 4, ... 253), and 85 never asked for (2, 5, ... 254). The
            // checks below depend on this split.
            for (int c = 0; c < 256; c += 3) fi->Glyph(static_cast<unsigned char>(c));
            for (int c = 1; c < 256; c += 3) fi->Advance(static_cast<unsigned char>(c));
        }
        // Shows that the first run really went to the face files, without which the count of zero
        // expected from the second engine would say little.
        EXPECT_GT(FaceFilesOpened(*first), 0);
    }
    ASSERT_TRUE(fs::exists(File));

    TFontEnginePtr literal = NewFontEngine("");
    TFontEnginePtr kept = NewFontEngine(File.string());
    for (const TLogFont& lf : fonts) {
        TFontInstance* a = FindFontInstance(*literal, lf);
        TFontInstance* b = FindFontInstance(*kept, lf);
        ExpectSameMetrics(*a, *b, Name(lf));
        // Asks the kept engine for nothing beyond what the first run asked: advances for remainder
        // 1, glyphs for remainder 0. A full glyph for byte 1, or even an advance for byte 2, would
        // go past what was stored and could open a face.
        for (int c = 1; c < 256; c += 3) EXPECT_EQ(a->Advance(c), b->Advance(c)) << Name(lf) << " code " << c;
        for (int c = 0; c < 256; c += 3) ExpectSameGlyph(*a, *b, static_cast<unsigned char>(c), Name(lf));
    }
    // Has to come before the next loop, which asks for all 256 glyphs and makes the engine open
    // faces.
    EXPECT_EQ(FaceFilesOpened(*kept), 0) << "every glyph asked so far was in the file";

    // Glyphs the file does not hold come from FreeType, after those that it does.
    for (const TLogFont& lf : fonts) {
        TFontInstance* a = FindFontInstance(*literal, lf);
        TFontInstance* b = FindFontInstance(*kept, lf);
        // Going through the bytes in order mixes the sources: glyph 0 was in the file, 1 had only
        // its advance there, 2 had nothing. Bitmaps from the file must stay right while newly
        // rendered ones are added beside them.
        for (int c = 0; c < 256; ++c) ExpectSameGlyph(*a, *b, static_cast<unsigned char>(c), Name(lf));
    }
    EXPECT_GT(FaceFilesOpened(*kept), 0);
}

// A kept face and one instance of it, with a rendered glyph, a measured one and an empty one.
struct TSample {
    TKeptFace Face;
    TKeptInstance Instance;
};

// Builds the data by hand, without FreeType, so the face file may hold any text. It must already
// be written, though: its identity is taken here, and a later change to the file makes the sample
// stale, which the test of changed faces uses on purpose.
TSample Sample(const fs::path& faceFile, int ppem = 12) {
    TSample s;
    s.Face = {faceFile.string(), 0, FileIdentity(faceFile.string()), 2048, 1854, 434};
    TKeptInstance& k = s.Instance;
    k.File = faceFile.string();
    k.Ppem = ppem;
    // Lookups must ask for this style, with false and true as their last two arguments, to find
    // the sample.
    k.SynthItalic = true;
    k.Family = "Sample Sans";
    k.Metrics = {11, 3, 14, 2, 0, 6, 12, 1, 1, 4};
    TGlyph& a = k.Glyphs['A'];
    // Three pixels wide and two rows high at offset 0, so the glyph covers exactly the six bytes
    // of the pool.
    a = {1, 9, 3, 2, 7, 0, true, true};
    k.Pool = {10, 20, 30, 40, 50, 60};
    k.Glyphs['b'] = {0, 0, 0, 0, 6, 0, true, false};
    // An empty glyph whose offset, 6, equals the pool's size. It reads no bytes, and a range check
    // on loading has to accept it.
    k.Glyphs[' '] = {0, 0, 0, 0, 3, 6, true, true};
    return s;
}

// Compares two instances glyph by glyph. Offsets are used to find the pixels but are not compared
// themselves, so the pools may be laid out differently as long as each glyph's bytes are the same.
void ExpectSame(const TKeptInstance& a, const TKeptInstance& b) {
    EXPECT_EQ(a.Family, b.Family);
    EXPECT_TRUE(a.Metrics == b.Metrics);
    for (int c = 0; c < 256; ++c) {
        const TGlyph& x = a.Glyphs[static_cast<size_t>(c)];
        const TGlyph& y = b.Glyphs[static_cast<size_t>(c)];
        ASSERT_EQ(std::vector<int>({x.Left, x.Top, x.Width, x.Rows, x.Advance, x.Measured, x.Ready}),
                  std::vector<int>({y.Left, y.Top, y.Width, y.Rows, y.Advance, y.Measured, y.Ready}))
            << "code " << c;
        ASSERT_TRUE(std::equal(a.Pool.begin() + static_cast<ptrdiff_t>(x.Offset),
                               a.Pool.begin() + static_cast<ptrdiff_t>(x.Offset + size_t(x.Width) * size_t(x.Rows)),
                               b.Pool.begin() + static_cast<ptrdiff_t>(y.Offset)))
            << "code " << c;
    }
}

// Writer and reader have to pass the same text; the test of damaged files ends by showing that a
// reader with another one gets nothing.
const char* Settings = "FreeType 2.12.1; test";

TEST_F(GlyphCache, AChangedFaceFileDropsItsGlyphsAndOnlyThose) {
    const fs::path one = Dir / "one.ttf", two = Dir / "two.ttf";
    WriteFile(one, "a face");
    WriteFile(two, "another face");
    // Different sizes, 12 and 20, as well as different files, so an answer taken from the wrong
    // instance would show.
    const TSample a = Sample(one), b = Sample(two, 20);
    TGlyphCache(File.string(), Settings).Save({a.Face, b.Face}, {a.Instance, b.Instance});
    {
        TGlyphCache cache(File.string(), Settings);
        ASSERT_TRUE(cache.Face(one.string(), 0));
        EXPECT_EQ(cache.Face(one.string(), 0)->Identity, a.Face.Identity);
        const TKeptInstance* k = cache.Instance(one.string(), 0, 12, false, true);
        ASSERT_TRUE(k);
        ExpectSame(*k, a.Instance);
        EXPECT_FALSE(cache.Instance(one.string(), 0, 12, false, false)) << "another synthetic style";
        EXPECT_FALSE(cache.Instance(one.string(), 0, 13, false, true)) << "another size";
        EXPECT_FALSE(cache.Instance(one.string(), 1, 12, false, true)) << "another face of the file";
    }
    WriteFile(one, "a face, changed");
    TGlyphCache cache(File.string(), Settings);
    EXPECT_FALSE(cache.Face(one.string(), 0));
    EXPECT_FALSE(cache.Instance(one.string(), 0, 12, false, true));
    ASSERT_TRUE(cache.Instance(two.string(), 0, 20, false, true));
    // Dropping the first face must not disturb where the second one's glyphs are found.
    ExpectSame(*cache.Instance(two.string(), 0, 20, false, true), b.Instance);

    // A face changed since it was rendered from is not written.
    const TSample fresh = Sample(one);
    // The sample holds the identity of the previous contents, so this write makes it stale just
    // before Save, while the other face stays current.
    WriteFile(one, "changed once more");
    cache.Save({fresh.Face, b.Face}, {fresh.Instance, b.Instance});
    TGlyphCache again(File.string(), Settings);
    EXPECT_FALSE(again.Face(one.string(), 0));
    EXPECT_TRUE(again.Face(two.string(), 0));
}

TEST_F(GlyphCache, ADamagedForeignOrMisplacedFileIsIgnoredAndReplaced) {
    const fs::path face = Dir / "face.ttf";
    WriteFile(face, "a face");
    const TSample s = Sample(face);
    const fs::path good = Dir / "good";
    TGlyphCache(good.string(), Settings).Save({s.Face}, {s.Instance});
    const std::string whole = ReadFile(good);
    // Keeps the cuts and offsets below in range: the largest counted from the end is 20 bytes, and
    // the longest header piece removed is 13.
    ASSERT_GT(whole.size(), 64u);
    // The undamaged file must be accepted, or the refusals below would prove nothing.
    ASSERT_TRUE(TGlyphCache(good.string(), Settings).Instance(face.string(), 0, 12, false, true));

    // Each damage starts from an empty cache folder. The "another format" case swaps 13 bytes for
    // 13, so everything after the first line keeps its position and the format number alone has to
    // cause the refusal.
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"empty", [&] { WriteFile(File, ""); }},
        {"cut short by one byte", [&] { WriteFile(File, whole.substr(0, whole.size() - 1)); }},
        {"cut short in the glyphs", [&] { WriteFile(File, whole.substr(0, whole.size() - 20)); }},
        {"cut short in the header", [&] { WriteFile(File, whole.substr(0, 10)); }},
        {"one byte more", [&] { WriteFile(File, whole + "x"); }},
        {"one byte of a glyph changed",
         [&] {
             std::string d = whole;
             // Flips a single bit and keeps the length, so a check of sizes alone would not
             // notice.
             d[d.size() - 12] = static_cast<char>(d[d.size() - 12] ^ 1);
             WriteFile(File, d);
         }},
        {"another format", [&] { WriteFile(File, "kiv-glyphs 2\n" + whole.substr(13)); }},
        {"text", [&] { WriteFile(File, "kiv-faces 1\nend\n"); }},
        {"larger than 4 MiB", [&] { WriteFile(File, whole + std::string(size_t{4} << 20, '\0')); }},
        {"a symbolic link to a good file", [&] { fs::create_symlink(good, File); }},
        {"a folder", [&] { fs::create_directory(File); }},
    };
    for (const auto& [name, damage] : damages) {
        // Clears the previous case, since a link or folder cannot be created where something
        // already exists. The good file lies outside this folder, and remove_all deletes a link
        // without following it.
        fs::remove_all(File.parent_path());
        fs::create_directories(File.parent_path());
        damage();
        TGlyphCache cache(File.string(), Settings);
        EXPECT_FALSE(cache.Face(face.string(), 0)) << name;
        EXPECT_FALSE(cache.Instance(face.string(), 0, 12, false, true)) << name;
        // Saving over a folder or a link is not tested. Reading through the link would give the
        // good file's bytes anyway, so the comparison below would mean nothing there.
        if (fs::is_directory(File) || fs::is_symlink(File)) continue;
        cache.Save({s.Face}, {s.Instance});
        // Byte-for-byte equality also requires that the output depend on neither the time of
        // writing nor the cache file's own path.
        EXPECT_EQ(ReadFile(File), whole) << name << ": written anew";
    }

    // A file made with other settings (FreeType's version, load flags) is not used.
    WriteFile(File, whole);
    EXPECT_FALSE(TGlyphCache(File.string(), "FreeType 2.13.0; test").Face(face.string(), 0));
}

TEST_F(GlyphCache, AFileThatWouldHoldTheSameIsNotWrittenAgain) {
    const fs::path face = Dir / "face.ttf";
    WriteFile(face, "a face");
    const TSample s = Sample(face);
    TGlyphCache(File.string(), Settings).Save({s.Face}, {s.Instance});
    struct stat before {};
    ASSERT_EQ(stat(File.c_str(), &before), 0);
    TGlyphCache cache(File.string(), Settings);
    ASSERT_TRUE(cache.Instance(face.string(), 0, 12, false, true));
    cache.Save({s.Face}, {s.Instance});
    struct stat after {};
    ASSERT_EQ(stat(File.c_str(), &after), 0);
    // Replacing a file by renaming a new one over it changes the inode number, so an equal number
    // means the old file was left in place.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the same file, not a renamed new one";
}

// Instances go in the order given while they fit: the first a program uses are kept.
TEST_F(GlyphCache, InstancesPastTheSizeBoundAreLeftOut) {
    const fs::path face = Dir / "face.ttf";
    WriteFile(face, "a face");
    std::vector<TKeptInstance> instances;
    for (int ppem : {100, 200, 300}) {
        TKeptInstance k = Sample(face, ppem).Instance;
        // Each of these bitmaps takes 1,500,000 bytes. Two make 3,000,000 and fit within 4 MiB
        // (4,194,304), while three make 4,500,000 and do not. The offset is the pool's size before
        // it grows, so this line must precede the resize.
        k.Glyphs['W'] = {0, 0, 1500, 1000, 9, k.Pool.size(), true, true};
        // The fill differs per instance: 100, 200, and 300 cut to a byte, which is 44.
        k.Pool.resize(k.Pool.size() + 1500 * 1000, static_cast<uint8_t>(ppem));
        instances.push_back(std::move(k));
    }
    TGlyphCache(File.string(), Settings).Save({Sample(face).Face}, instances);
    TGlyphCache cache(File.string(), Settings);
    ASSERT_TRUE(cache.Instance(face.string(), 0, 100, false, true));
    ExpectSame(*cache.Instance(face.string(), 0, 200, false, true), instances[1]);
    EXPECT_FALSE(cache.Instance(face.string(), 0, 300, false, true));
}

TEST_F(GlyphCache, AFolderThatCannotBeWrittenLeavesTheFontsAsFreeTypeRendersThem) {
    const fs::path blocked = Dir / "blocked";
    // A plain file in the folder's place makes creating the path fail even for root, whom
    // permission bits would not stop.
    WriteFile(blocked, "a file where the folder would be");
    const fs::path unwritable = blocked / "kiv" / "glyphs";
    TLogFont lf;
    lf.lfFaceName = "Courier New";
    lf.lfHeight = -12;
    TFontEnginePtr literal = NewFontEngine("");
    {
        // The inner scope makes the engine's destruction, with any attempt to save, part of the
        // test: it must pass quietly and leave nothing behind.
        TFontEnginePtr engine = NewFontEngine(unwritable.string());
        TFontInstance* fi = FindFontInstance(*engine, lf);
        ExpectSameMetrics(*FindFontInstance(*literal, lf), *fi, Name(lf));
        ExpectSameGlyph(*FindFontInstance(*literal, lf), *fi, 'W', Name(lf));
    }
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_FALSE(TGlyphCache(unwritable.string(), Settings).Face("/any", 0));
}

TEST_F(GlyphCache, ItsFileIsBesideTheFontAnswersUnlessTurnedOff) {
    TEnvironment env;
    // Set before any path is asked for, so that a value in the environment of whoever runs the
    // tests does not decide the result.
    env.Set("KIV_FONT_CACHE", std::nullopt);
    env.Set("XDG_CACHE_HOME", Dir.string());
    const std::string answers = TFaceCache::DefaultPath();
    const std::string glyphs = TGlyphCache::DefaultPath();
    EXPECT_EQ(fs::path(glyphs).parent_path(), Dir / "kiv");
    EXPECT_EQ(fs::path(answers).parent_path(), Dir / "kiv");
    // Drops the first six characters of the answers' file name, its own prefix, and expects the
    // remainder unchanged after "glyphs-".
    EXPECT_EQ("glyphs-" + fs::path(answers).filename().string().substr(6), fs::path(glyphs).filename().string())
        << "the same program name and path hash";
    // XDG_CACHE_HOME is still set here, so "off" has to win over a usable folder.
    env.Set("KIV_FONT_CACHE", "off");
    EXPECT_EQ(TGlyphCache::DefaultPath(), "");
}

} // namespace
