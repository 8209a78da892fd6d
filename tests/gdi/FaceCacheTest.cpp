// The file of kept font answers: every answer it gives is fontconfig's own, a change of anything
// fontconfig reads drops it, and a damaged, foreign or unwritable file never costs more than
// asking fontconfig.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/FaceCache.h"
#include "tests/gdi/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// 13 families in 8 combinations make 104 different queries. The last name holds a tab, a newline
// and a percent sign, which the file uses for its fields, records and escapes, so it has to
// survive being written and read back.
std::vector<TFaceQuery> Queries() {
    std::vector<TFaceQuery> queries;
    for (const char* family : {"Liberation Sans", "Liberation Mono", "Liberation Serif", "DejaVu Sans",
                               "DejaVu Sans Mono", "Courier New", "Arial", "Times New Roman", "sans-serif",
                               "monospace", "No Such Family", "", "Tab\tand\nnewline %41"})
        for (bool bold : {false, true})
            for (bool italic : {false, true})
                for (bool exact : {false, true}) queries.push_back({family, bold, italic, exact});
    return queries;
}

// Sets a path's modification time `minutesAgo` minutes back: inputs newer than fontconfig's load
// are never kept, so every input a test makes is dated well before it.
void Age(const fs::path& path, int minutesAgo) {
    const auto when = fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo);
    fs::last_write_time(path, when);
}

// Gives each test an empty folder, named by process id so that test processes running side by side
// do not share one. The "cache" folder inside it is not made here: the cache has to create it when
// it first writes.
class FaceCache : public ::testing::Test {
protected:
    fs::path Dir = fs::temp_directory_path() / ("kiv-facecache-" + std::to_string(getpid()));
    fs::path File = Dir / "cache" / "faces";
    TEnvironment Env;

    void SetUp() override {
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Whether a cache opened afresh on the file answers the query from it, and with fontconfig's answer.
    std::optional<TFaceAnswer> Kept(const TFaceQuery& q) { return TFaceCache(File.string()).Find(q); }
};

TEST_F(FaceCache, EveryAnswerIsFontconfigsOwnFromAfreshAndFromTheFile) {
    const std::vector<TFaceQuery> queries = Queries();
    {
        // This cache is gone before the file is opened again, so the answers found below can have
        // come from the file alone.
        TFaceCache cache(File.string());
        for (const TFaceQuery& q : queries) {
            // Asked before Answer for every query, so an answer kept for one style or exactness
            // must not be given out for another.
            EXPECT_FALSE(cache.Find(q)) << q.Family;
            EXPECT_EQ(cache.Answer(q), AskFontconfig(q)) << q.Family << q.Bold << q.Italic << q.Exact;
        }
    }
    TFaceCache reopened(File.string());
    for (const TFaceQuery& q : queries) {
        const std::optional<TFaceAnswer> kept = reopened.Find(q);
        ASSERT_TRUE(kept) << q.Family << q.Bold << q.Italic << q.Exact;
        EXPECT_EQ(*kept, AskFontconfig(q)) << q.Family << q.Bold << q.Italic << q.Exact;
    }
    // The answers the programs' fonts depend on are real faces.
    const std::optional<TFaceAnswer> sans = reopened.Find({"Liberation Sans", true, false, true});
    // Guards against a run in which every query agrees merely because nothing was found.
    ASSERT_TRUE(sans && sans->Found);
    EXPECT_TRUE(fs::exists(sans->File));
}

// fontconfig reads a configuration of the test's own that includes the system's, names a font
// folder with a copy of a face and a folder and a user file that do not exist yet.
class FaceCacheInputs : public FaceCache {
protected:
    fs::path Conf = Dir / "conf" / "fonts.conf";
    fs::path Fonts = Dir / "fonts";
    fs::path Copy = Fonts / "copy.ttf";
    fs::path Included = Dir / "conf" / "conf.d";
    fs::path UserConf = Dir / "xdg" / "kivtest" / "extra.conf";
    TFaceQuery Query{"Liberation Sans", false, false, true};

    void SetUp() override {
        FaceCache::SetUp();
        // Must be asked before FONTCONFIG_FILE is set below, or it would name the test's own
        // configuration, which would then include itself. The string is the caller's to free,
        // hence the copy.
        FcChar8* system = FcConfigGetFilename(nullptr, nullptr);
        ASSERT_NE(system, nullptr);
        const std::string systemConf(reinterpret_cast<const char*>(system));
        FcStrFree(system);
        // Also asked under the system's configuration: this is the file to copy and then to reject
        // by its path.
        const TFaceAnswer original = AskFontconfig(Query);
        ASSERT_TRUE(original.Found);
        fs::create_directories(Conf.parent_path());
        fs::create_directories(Fonts);
        fs::copy_file(original.File, Copy);
        // The system's file of the face is set aside, so that the answer is the copy.
        WriteFile(Conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                        "<fontconfig>\n  <include ignore_missing=\"yes\">" + systemConf + "</include>\n"
                        "  <dir>" + Fonts.string() + "</dir>\n"
                        "  <include ignore_missing=\"yes\">" + Included.string() + "</include>\n"
                        "  <include ignore_missing=\"yes\" prefix=\"xdg\">kivtest/extra.conf</include>\n"
                        "  <selectfont><rejectfont><glob>" + original.File + "</glob></rejectfont></selectfont>\n"
                        "</fontconfig>\n");
        fs::create_directories(Dir / "xdg");
        // Done after everything is written, because creating an entry renews its folder's time. 60
        // minutes is older than the times the tests set later, so ageing a file to 50 is a visible
        // change.
        for (const fs::path& p : {Conf, Conf.parent_path(), Copy, Fonts, Dir / "xdg"}) Age(p, 60);
        Env.Set("FONTCONFIG_FILE", Conf.string());
        Env.Set("XDG_CONFIG_HOME", (Dir / "xdg").string());
        Env.Set("XDG_CACHE_HOME", (Dir / "fccache").string());
        // fontconfig takes in its environment and files when it loads, so the variables have no
        // effect on it until this call.
        ASSERT_TRUE(FcInitReinitialize());
        // Proves that the setup works. If the system's face still won, changing the copy would say
        // nothing about the answered file.
        ASSERT_EQ(AskFontconfig(Query).File, Copy.string());
    }
    void TearDown() override {
        // The system's configuration again, for the tests that follow in this process.
        Env.Restore();
        // The order matters: the variables are restored first because this call reads them, and
        // the folder is removed last, when fontconfig no longer uses the configuration in it.
        FcInitReinitialize();
        FaceCache::TearDown();
    }
};

TEST_F(FaceCacheInputs, AChangeOfAnythingFontconfigReadsDropsTheAnswers) {
    struct TChange {
        const char* What;
        std::function<void()> Make;
    };
    // Drops by 2 each round, from 50 to 32 over the ten changes. Every time set differs from the
    // 60 of SetUp and from those of earlier rounds, yet stays well before fontconfig's load. The
    // lambdas capture it by reference and so see the current value.
    int minutes = 50;
    const std::vector<TChange> changes = {
        {"the configuration file is rewritten",
         [&] {
             WriteFile(Conf, ReadFile(Conf) + "<!-- -->\n");
             Age(Conf, minutes);
         }},
        {"an included folder that was missing is made",
         [&] {
             // Making the folder also renews the time of its parent, which is therefore aged too.
             // Left as new, it could keep the next round's answers from being kept.
             fs::create_directories(Included);
             Age(Included, minutes);
             Age(Included.parent_path(), minutes);
         }},
        {"a file appears in the included folder",
         [&] {
             // Relies on the folder made by the change before, so the order of this list matters.
             WriteFile(Included / "50-test.conf", "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
             Age(Included / "50-test.conf", minutes);
             Age(Included, minutes);
         }},
        {"a user's configuration file appears",
         [&] {
             fs::create_directories(UserConf.parent_path());
             WriteFile(UserConf, "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
             for (const fs::path& p : {UserConf, UserConf.parent_path()}) Age(p, minutes);
         }},
        {"a font is added to a font folder",
         [&] {
             // The added file holds the same face, so the answer need not differ. The kept one
             // must go all the same, since a new font could have changed it.
             fs::copy_file(Copy, Fonts / "second.ttf");
             Age(Fonts / "second.ttf", minutes);
             Age(Fonts, minutes);
         }},
        {"the answered font file changes", [&] { Age(Copy, minutes); }},
        {"a steering variable changes", [&] { Env.Set("FC_LANG", "de"); }},
        {"another steering variable appears", [&] { Env.Set("FONTCONFIG_KIV_TEST", "1"); }},
        {"the locale changes", [&] { Env.Set("LC_ALL", "C"); }},
        {"the home folder moves", [&] { Env.Set("HOME", Dir.string()); }},
    };
    // Changes are not undone; each round starts from what the last one left.
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.What);
        // Loads fontconfig after the previous round's change, so that the inputs are older than
        // the load and the new answer may be kept.
        ASSERT_TRUE(FcInitReinitialize());
        TFaceCache(File.string()).Answer(Query);
        const std::optional<TFaceAnswer> before = Kept(Query);
        // Without this check the round would pass even if nothing had been kept in the first
        // place.
        ASSERT_TRUE(before);
        EXPECT_EQ(*before, AskFontconfig(Query));
        change.Make();
        // fontconfig is not loaded again before this, so the cache has to notice the change by
        // itself, from what its file records about the inputs.
        EXPECT_FALSE(Kept(Query));
        minutes -= 2;
    }
}

TEST_F(FaceCacheInputs, InputsNewerThanFontconfigsLoadAreNotKept) {
    // fontconfig may have read the file before or after this change: the answer is used, not kept.
    WriteFile(Conf, ReadFile(Conf) + "<!-- just now -->\n");
    // The configuration written just above is deliberately not aged, so its time is practically
    // that of this load.
    ASSERT_TRUE(FcInitReinitialize());
    TFaceCache cache(File.string());
    EXPECT_EQ(cache.Answer(Query), AskFontconfig(Query));
    EXPECT_FALSE(Kept(Query));
}

TEST_F(FaceCache, ADamagedOrForeignFileIsIgnoredAndReplaced) {
    const TFaceQuery q{"Liberation Mono", true, false, true};
    TFaceCache(File.string()).Answer(q);
    const std::string valid = ReadFile(File);
    ASSERT_TRUE(Kept(q));
    std::string flipped = valid;
    // The replacement is as long as the original, tabs included, so the one thing wrong with the
    // record is the letter inside its number.
    flipped.replace(flipped.find("\t200\t"), 5, "\t2x0\t");
    // The last four characters are "end\n". The filler lines go before a new end, which leaves a
    // well-formed file whose size alone is the reason to refuse it.
    std::string huge = valid.substr(0, valid.size() - 4);
    while (huge.size() <= (size_t{1} << 20)) huge += "probe\tenv\tFC_UNUSED\t-\n";
    huge += "end\n";
    struct TDamage {
        const char* What;
        std::string Text;
    };
    // Taking 4 characters off removes the whole end line, taking 1 off just its newline, and even
    // that must be refused. Where a bad record is added, the end line is put back after it, so
    // that the record and not a missing end is what gets the file rejected.
    const std::vector<TDamage> damages = {
        {"empty", ""},
        {"cut in half", valid.substr(0, valid.size() / 2)},
        {"without its end", valid.substr(0, valid.size() - 4)},
        {"a line cut short", valid.substr(0, valid.size() - 1)},
        {"a number that is none", flipped},
        {"an unknown record", valid.substr(0, valid.size() - 4) + "font\tx\n" + "end\n"},
        {"a relative face file", valid.substr(0, valid.find("face\t")) + "face\tLiberation Mono\t1\t0\t1\t1\tfonts/x.ttf\t0\tX\t200\t0\nend\n"},
        {"a bad escape", valid.substr(0, valid.size() - 4) + "probe\tenv\t%G1\t-\nend\n"},
        {"records after the end", valid + "face\n"},
        {"over 1 MiB", huge},
        {"another format", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(4096, '\0')},
        {"another version", "kiv-faces 2\n" + valid.substr(valid.find('\n') + 1)},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.What);
        WriteFile(File, damage.Text);
        // Opened after the damage is written. One bad record must discard the whole file,
        // including the sound answer to this query in front of it.
        TFaceCache cache(File.string());
        EXPECT_FALSE(cache.Find(q));
        EXPECT_EQ(cache.Answer(q), AskFontconfig(q));
        // Equal byte for byte: nothing of the damaged text is carried over, and the same query
        // with unchanged inputs gives the same file.
        EXPECT_EQ(ReadFile(File), valid);   // written whole again
    }
    // A folder or a link in the file's place: read as absent, never followed.
    fs::remove(File);
    fs::create_directory(File);
    // The folder keeps the file from being written, which must not affect the answer.
    EXPECT_EQ(TFaceCache(File.string()).Answer(q), AskFontconfig(q));
    EXPECT_FALSE(Kept(q));
    fs::remove(File);
    WriteFile(Dir / "elsewhere", valid);
    // The link leads to a perfectly valid file, so if nothing is found it is because the link was
    // not followed.
    fs::create_symlink(Dir / "elsewhere", File);
    EXPECT_FALSE(Kept(q));
}

TEST_F(FaceCache, AFolderThatCannotBeWrittenStillGivesFontconfigsAnswers) {
    WriteFile(Dir / "plain", "a file where a folder would be\n");
    // A plain file stands where a parent folder is needed, so creating the path fails even for
    // root, whom mere permissions would not stop.
    const fs::path unwritable = Dir / "plain" / "kiv" / "faces";
    TFaceCache cache(unwritable.string());
    for (const TFaceQuery& q : {TFaceQuery{"Liberation Sans", false, false, true}, TFaceQuery{"Arial", true, true, false}})
        EXPECT_EQ(cache.Answer(q), AskFontconfig(q));
    EXPECT_FALSE(TFaceCache(unwritable.string()).Find({"Liberation Sans", false, false, true}));
}

TEST_F(FaceCache, ItsFileIsInTheUsersCacheFolderUnlessTurnedOff) {
    // Unset first, because a value inherited from the caller's environment would decide the path.
    Env.Set("KIV_FONT_CACHE", std::nullopt);
    Env.Set("XDG_CACHE_HOME", Dir.string());
    // Named by the program and a hash of its path: the same for every run of this program.
    const std::string path = TFaceCache::DefaultPath();
    const std::string folder = (Dir / "kiv" / "faces-test_gdi-").string();
    ASSERT_EQ(path.substr(0, folder.size()), folder);
    // The name ends in 16 lower-case hexadecimal digits. The clean-up of old files in the next
    // test goes by this form.
    EXPECT_EQ(path.size(), folder.size() + 16);
    EXPECT_EQ(path.find_first_not_of("0123456789abcdef", folder.size()), std::string::npos);
    EXPECT_EQ(TFaceCache::DefaultPath(), path);
    const std::string hash = path.substr(folder.size());
    // A relative XDG_CACHE_HOME does not count, so the path falls back to .cache under HOME. The
    // hash stays the same because it comes from the program's path, not from the folder.
    Env.Set("XDG_CACHE_HOME", "relative/is/ignored");
    Env.Set("HOME", Dir.string());
    EXPECT_EQ(TFaceCache::DefaultPath(), (Dir / ".cache" / "kiv" / ("faces-test_gdi-" + hash)).string());
    Env.Set("KIV_FONT_CACHE", "off");
    EXPECT_EQ(TFaceCache::DefaultPath(), "");
    // Turned off, the cache still answers but keeps nothing, not even in memory: Find on the same
    // object fails right after Answer.
    TFaceCache off{""};
    const TFaceQuery q{"Liberation Sans", false, false, true};
    EXPECT_EQ(off.Answer(q), AskFontconfig(q));
    EXPECT_FALSE(off.Find(q));
}

TEST_F(FaceCache, WritingItsFileRemovesThoseOfCopiesWhosePathIsGone) {
    Env.Set("KIV_FONT_CACHE", std::nullopt);
    Env.Set("XDG_CACHE_HOME", Dir.string());
    const fs::path own = TFaceCache::DefaultPath();
    const fs::path folder = own.parent_path();
    const TFaceQuery q{"Liberation Sans", false, false, true};
    // Writes a real file to serve as a template. It records the path of the program that wrote it,
    // which is what the clean-up judges by.
    TFaceCache(own.string()).Answer(q);
    const std::string valid = ReadFile(own);
    const std::string program = "probe\tprogram\t\t";
    // The position just past the record's last tab, where the program's path begins. The lambda
    // below replaces the text from here to the end of that line.
    const size_t at = valid.find(program) + program.size();
    // This program's answers as a copy at `path` would have written them.
    auto of = [&](const std::string& path) { return valid.substr(0, at) + path + valid.substr(valid.find('\n', at)); };
    const std::string gone = (Dir / "gone" / "test_gdi").string();
    // Its content does not matter and it is not made executable; the path merely has to exist.
    WriteFile(Dir / "here", "a program");
    struct TFile {
        const char* Name;
        std::string Text;
        bool Removed;
    };
    // A glyphs file records no program, so it shares the fate of the answers with the same hash:
    // the aa pair goes, the bb pair stays, and ee, which has no answers beside it, stays too.
    // Where a program cannot be shown to be gone, as with no recorded path or a relative one, the
    // file is left alone. Names without a hash are removed whatever they hold.
    const std::vector<TFile> files = {
        {"faces-test_gdi-00000000000000aa", of(gone), true},
        {"glyphs-test_gdi-00000000000000aa", "its glyphs", true},
        {"faces-test_gdi-00000000000000bb", of((Dir / "here").string()), false},
        {"glyphs-test_gdi-00000000000000bb", "its glyphs", false},
        {"faces-test_gdi-00000000000000cc", "kiv-faces 1\nend\n", false},           // records no program
        {"faces-test_gdi-00000000000000dd", of("relative/test_gdi"), false},
        {"faces-test_gdi-00000000000000DD", of(gone), false},                        // not a hash of ours
        {"faces-test_gdi", "kiv-faces 1\nend\n", true},                             // named as before
        {"glyphs-test_gdi", "old glyphs", true},
        {"faces-other-00000000000000aa", of(gone), false},                           // another program
        {"glyphs-test_gdi-00000000000000ee", "glyphs without answers", false},
    };
    // Forces Answer to write again. With the file still there, the query would be answered from it
    // and the clean-up, which goes with writing, would not run.
    fs::remove(own);
    for (const TFile& f : files) WriteFile(folder / f.Name, f.Text);
    TFaceCache(own.string()).Answer(q);
    // The clean-up must spare the file just written, whose name has the same form as those it
    // removes.
    ASSERT_TRUE(fs::exists(own));
    for (const TFile& f : files) EXPECT_EQ(fs::exists(folder / f.Name), !f.Removed) << f.Name;
}

} // namespace
