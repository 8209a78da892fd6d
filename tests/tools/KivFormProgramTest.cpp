// The kivform program as a person runs it from a shell: options, standard input, several errors
// in one file, a syntax error that stops the reading, a full disk, and the project's own forms.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef KIVFORM   // built with the programs

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Renamed(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

struct TRun {
    int Status;
    std::string Out, Err;
};

class KivFormProgram : public ::testing::Test {
protected:
    KivFormProgram() : FDir(std::filesystem::temp_directory_path() / ("kivform-program-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(FDir);
    }
    ~KivFormProgram() override { std::filesystem::remove_all(FDir); }

    std::string File(const std::string& name, const std::string& text) {
        const auto path = FDir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Runs kivform with the arguments (shell words), standard input from `in` and standard output
    // into `out` (a file of the test's own unless given, such as /dev/full).
    TRun Run(const std::string& args, const std::string& in = "/dev/null", std::string out = "") {
        const bool captured = out.empty();
        if (captured)
            out = (FDir / "out").string();
        const std::string err = (FDir / "err").string();
        // A sanitizer build says nothing of its own on standard error.
        const std::string command = "cd '" + FDir.string() + "' && LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" '" KIVFORM "' " +
                                    args + " < '" + in + "' > '" + out + "' 2> '" + err + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, captured ? Slurp(out) : "", Slurp(err)};
    }

private:
    std::filesystem::path FDir;
};

const char* const kSound = "object Form1: TForm\n  object Button1: TButton\n    Caption = 'OK'\n  end\nend\n";

// Four errors the reader goes on after, in the order of the text, with line and column; the
// components after each are read still.
const char* const kFourErrors =
    "object Form1: TForm\n"
    "  Caption = 5\n"
    "  object Button1: TButton\n"
    "    Nope = 1\n"
    "    Left = x\n"
    "  end\n"
    "  object X: TNoSuchControl\n"
    "    Left = 3\n"
    "  end\n"
    "  object Button2: TButton\n"
    "    Font.Charset = 256\n"
    "  end\n"
    "end\n";
const char* const kFourErrorsReported =
    "many.kfm:2:13: error: expected a string in apostrophes for Caption, found 5\n"
    "many.kfm:4:5: error: unknown property Nope of TButton\n"
    "many.kfm:5:12: error: expected an integer for Left, found x\n"
    "many.kfm:7:13: error: unknown class TNoSuchControl: expected a registered component class\n"
    "many.kfm:11:20: error: integer out of range for Font.Charset: expected 0 to 255\n";

TEST_F(KivFormProgram, FollowsTheConventionsOfCommandLineTools) {
    File("sound.kfm", kSound);
    File("many.kfm", kFourErrors);
    File("syntax.kfm", "object Form1: TForm\n  Nope = 1\n  Left = @\n  Top = ?\nend\n");
    File("cut.kfm", "object Form1: TForm\n  object Button1: TButton\n    Caption = 'never closed\n");
    const std::string stdinForm = File("stdin.kfm", kFourErrors);
    struct TCase {
        std::string Args, In, Out;   // Out: where standard output goes, empty for a file of the test's own
        int Status;
        std::string Stdout;          // "*": anything but empty
        std::string Stderr;          // "*": anything but empty
    };
    const TCase cases[] = {
        {"--help", "/dev/null", "", 0, "*", ""},
        {"-h", "/dev/null", "", 0, "*", ""},
        {"--version", "/dev/null", "", 0, "kivform " KIV_VERSION_TEXT "\n", ""},
        {"", "/dev/null", "", 2, "", "*"},
        {"lint sound.kfm", "/dev/null", "", 2, "", "*"},
        {"check --frobnicate sound.kfm", "/dev/null", "", 2, "", "*"},
        {"print sound.kfm sound.kfm", "/dev/null", "", 2, "", "*"},
        {"check sound.kfm", "/dev/null", "", 0, "ok\n", ""},
        {"check sound.kfm sound.kfm", "/dev/null", "", 0, "ok\n", ""},
        {"check many.kfm", "/dev/null", "", 1, "", kFourErrorsReported},
        {"print many.kfm", "/dev/null", "", 1, "", kFourErrorsReported},
        // Standard input, named as compilers name it.
        {"check -", stdinForm, "", 1, "", Renamed(kFourErrorsReported, "many.kfm", "<stdin>")},
        {"print -", File("stdin-sound.kfm", kSound), "", 0, "*", ""},
        // A syntax error: the errors before it, then it, then where the reading stopped.
        {"check syntax.kfm", "/dev/null", "", 1, "",
         "syntax.kfm:2:3: error: unknown property Nope of TForm\n"
         "syntax.kfm:3:10: error: unexpected '@'\n"
         "syntax.kfm:3:10: note: stopping at this error; the text after it is not read\n"},
        {"check cut.kfm", "/dev/null", "", 1, "",
         "cut.kfm:3:28: error: unterminated string: expected ' before the end of the line\n"
         "cut.kfm:3:28: note: stopping at this error; the text after it is not read\n"},
        {"check missing.kfm sound.kfm", "/dev/null", "", 1, "",
         "kivform: error: cannot read missing.kfm: No such file or directory\n"},
        // A full disk is a failure, said as one.
        {"print sound.kfm", "/dev/null", "/dev/full", 1, "", "kivform: error: cannot write the output: No space left on device\n"},
        {"check sound.kfm", "/dev/null", "/dev/full", 1, "", "kivform: error: cannot write the output: No space left on device\n"},
        {"--help", "/dev/null", "/dev/full", 1, "", "kivform: error: cannot write the output: No space left on device\n"},
        // The project's own descriptions.
        {"check '" KIV_SOURCE_DIR "/app/Unit1.kfm' '" KIV_SOURCE_DIR "/app/gallery/Gallery.kfm'", "/dev/null", "", 0, "ok\n", ""},
    };
    auto matches = [](const std::string& got, const std::string& want) {
        if (want == "*")
            return !got.empty();
        if (!want.empty() && want.back() == '*')
            return got.rfind(want.substr(0, want.size() - 1), 0) == 0;
        return got == want;
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args, c.In, c.Out);
        EXPECT_EQ(run.Status, c.Status) << c.Args << "\n" << run.Err;
        EXPECT_TRUE(matches(run.Out, c.Stdout)) << c.Args << ": standard output\n" << run.Out;
        EXPECT_TRUE(matches(run.Err, c.Stderr)) << c.Args << ": standard error\n" << run.Err;
    }
}

// Every description the project keeps is known to the tool and prints back to itself.
TEST_F(KivFormProgram, PrintsEveryDescriptionOfTheProjectSoThatItReadsBackTheSame) {
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KIV_SOURCE_DIR "/app"))
        if (entry.path().extension() == ".kfm") {
            ++seen;
            const TRun first = Run("print '" + entry.path().string() + "'");
            ASSERT_EQ(first.Status, 0) << entry.path() << "\n" << first.Err;
            const TRun second = Run("print -", File("again.kfm", first.Out));
            EXPECT_EQ(second.Status, 0) << second.Err;
            EXPECT_EQ(second.Out, first.Out) << entry.path();
        }
    EXPECT_GE(seen, 2);
}

}  // namespace

#endif
