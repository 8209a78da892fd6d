// kivform: check and print on files, as a person keeping form descriptions runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tools/kivform/KivForm.h"

namespace {

// Runs RunKivForm inside the test process on temporary files and compares its exit status, output
// and error text. A test writes a description with File, hands the path to Run, then looks at Out
// and Err, which hold the text of the latest run alone. The expected status is 0 for success, 1
// for a description or file that is refused, and 2 for wrong usage. Printing is tested by feeding
// the printed text back in: the second print must equal the first byte for byte.
class KivForm : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so the files go when the test that wrote them
    // ends, also after a failed ASSERT.
    ~KivForm() override {
        for (const auto& path : FFiles)
            std::filesystem::remove(path);
    }
    std::string File(const std::string& text) {
        // The process id keeps test processes running side by side apart. The number of files
        // written so far keeps those of one test apart: the first ends in -0.txt, the second in
        // -1.txt.
        auto path = std::filesystem::temp_directory_path() /
                    ("kivform-test-" + std::to_string(getpid()) + "-" + std::to_string(FFiles.size()) + ".txt");
        // Binary mode keeps the line ends as given. The unnamed stream is destroyed at the end of
        // this statement, which flushes and closes the file before a run reads it.
        std::ofstream(path, std::ios::binary) << text;
        FFiles.push_back(path);
        return path.string();
    }
    // Clears both streams first, so a test that needs the text of an earlier run must copy it
    // before calling this again.
    int Run(const std::vector<std::string>& args) {
        Out.str("");
        Err.str("");
        return RunKivForm(args, Out, Err);
    }
    std::ostringstream Out, Err;
private:
    std::vector<std::filesystem::path> FFiles;
};

const char* const kForm = R"(object Form1: TForm
  Caption = 'Form1'
  object Button1: TButton
    Caption = 'OK'
  end
  object KivEditor1: TKivEditor
    Colors.Edit = clWindow
    Controls.UnterKomponenten = {00000000}
  end
end
)";

TEST_F(KivForm, CheckSaysOkOrNamesTheErrorWithItsLineAndColumn) {
    EXPECT_EQ(Run({"check", File(kForm)}), 0);
    EXPECT_EQ(Out.str(), "ok\n");
    EXPECT_EQ(Err.str(), "");

    // Nope follows four spaces on the third line, hence 3:5 in the message.
    std::string bad = File("object Form1: TForm\n  object Button1: TButton\n    Nope = 1\n  end\nend\n");
    EXPECT_EQ(Run({"check", bad}), 1);
    EXPECT_EQ(Out.str(), "");
    EXPECT_EQ(Err.str(), bad + ":3:5: error: unknown property Nope of TButton\n");

    // The column is that of the class name, not of the object keyword: two spaces, "object X: "
    // and then the class at column 13.
    std::string unknown = File("object Form1: TForm\n  object X: TNoSuchControl\n  end\nend\n");
    EXPECT_EQ(Run({"check", unknown}), 1);
    EXPECT_EQ(Err.str(), unknown + ":2:13: error: unknown class TNoSuchControl: expected a registered component class\n");

    // A control inside one that holds no controls would lose its place: an error, not a move.
    std::string nested = File("object Form1: TForm\n  object Label1: TLabel\n    object Label2: TLabel\n    end\n  end\nend\n");
    // Here both classes are known and the placement is what fails, so the position is that of the
    // inner object keyword, 3:5.
    EXPECT_EQ(Run({"check", nested}), 1);
    EXPECT_EQ(Err.str(), nested + ":3:5: error: A TLabel must be placed on a windowed control, not on a TLabel\n");
}

TEST_F(KivForm, PrintShowsWhatWasUnderstoodAndPrintsItselfAgainUnchanged) {
    EXPECT_EQ(Run({"print", File(kForm)}), 0);
    // A copy, because the second run below empties Out.
    const std::string printed = Out.str();
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(printed.rfind("object Form1: TForm\n", 0), 0u);
    EXPECT_NE(printed.find("\n  object Button1: TButton\n"), std::string::npos);
    EXPECT_NE(printed.find("    Caption = 'OK'\n"), std::string::npos);
    // The designer's block went through its own reader and writer.
    EXPECT_NE(printed.find("    Controls.UnterKomponenten = {\n      00000000}\n"), std::string::npos);

    // The block went in on one line and was printed over two, so this also shows that the printed
    // layout can be read.
    EXPECT_EQ(Run({"print", File(printed)}), 0);
    EXPECT_EQ(Out.str(), printed);
}

TEST_F(KivForm, ReadsAndPrintsAValueList) {
    const std::string form = File(
        "object Form1: TForm\n  object List1: TKivValueList\n    Left = 4\n    Width = 225\n    Color = clWindow\n"
        "    Align = alLeft\n  end\nend\n");
    EXPECT_EQ(Run({"check", form}), 0) << Err.str();
    EXPECT_EQ(Run({"print", form}), 0) << Err.str();
    const std::string printed = Out.str();
    EXPECT_NE(printed.find("  object List1: TKivValueList\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("    Color = clWindow\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("    Align = alLeft\n"), std::string::npos) << printed;
    // Its own child windows belong to it, not to the form: nothing of them is written.
    EXPECT_EQ(printed.find("Button1"), std::string::npos) << printed;
    EXPECT_EQ(Run({"print", File(printed)}), 0);
    EXPECT_EQ(Out.str(), printed);

    // A value list as the root of a description prints without its parts, and reads again.
    EXPECT_EQ(Run({"print", File("object List1: TKivValueList\n  Top = 8\nend\n")}), 0) << Err.str();
    const std::string root = Out.str();
    // A child without a name would be printed as "object" followed directly by its class, which is
    // what this looks for. A named child would have its name in between.
    EXPECT_EQ(root.find("object TEdit"), std::string::npos) << root;
    EXPECT_EQ(root.find("Button1"), std::string::npos) << root;
    EXPECT_EQ(Run({"print", File(root)}), 0) << Err.str();
    EXPECT_EQ(Out.str(), root);
}

// The main form's stored description, with every component in creation order.
TEST_F(KivForm, PrintsTheMainForm) {
    // Without the print the searches below would mean nothing, so a failure ends the test here.
    ASSERT_EQ(Run({"print", KIV_SOURCE_DIR "/app/Unit1.kfm"}), 0) << Err.str();
    const std::string printed = Out.str();
    // Each search starts at the last object found, so an object printed too early counts as
    // missing. After a miss the position stays, and the remaining names are still checked.
    size_t at = 0;
    for (const char* object : {"Label1: TLabel", "Button1oooo: TButton", "KivColorMemo1: TKivColorMemo",
                               "Memo1: TMemo", "KivEditor1: TKivEditor", "mwCustomEdit1: TmwCustomEdit",
                               "Button2: TButton", "KivValueList1: TKivValueList", "Memo2: TMemo"}) {
        // The leading "object " keeps Memo1 from matching inside KivColorMemo1, and the line end
        // rules out longer class names.
        const size_t found = printed.find(std::string("  object ") + object + "\n", at);
        EXPECT_NE(found, std::string::npos) << object;
        if (found != std::string::npos) at = found;
    }
}

TEST_F(KivForm, WrongUsageAndMissingFilesAreErrors) {
    EXPECT_EQ(Run({}), 2);
    EXPECT_NE(Err.str().find("usage: kivform check FILE"), std::string::npos);
    // An unknown command and a command without its file count as wrong usage, like no arguments at
    // all.
    EXPECT_EQ(Run({"lint", "x"}), 2);
    EXPECT_EQ(Run({"check"}), 2);
    // The usage is right here, so the status is 1. With no place in a text to point to, the
    // message starts with the program's name instead of a file position.
    EXPECT_EQ(Run({"check", "/nonexistent/form.txt"}), 1);
    EXPECT_EQ(Err.str(), "kivform: error: cannot read /nonexistent/form.txt: No such file or directory\n");
}

TEST_F(KivForm, AHighlightingMemoWithItsFontsKeywordsAndSwitchChecksAndPrints) {
    const std::string form = File(R"(object Form1: TForm
  object KivColorMemo1: TKivColorMemo
    Font.Height = -12
    Font.Name = 'Courier New'
    KeyWords.Strings = (
      'begin'
      'end')
    KommentarFont.Color = clGray
    KommentarFont.Style = [fsItalic]
    StandardFont.Name = 'Courier New'
    KeywordFont.Color = clRed
    KeywordFont.Style = [fsBold]
    StringFont.Height = -12
    INtegerFont.Color = clBlue
    SymboFont.Color = clWindowText
    Highlighing = True
    Lines.Strings = (
      'KivColorMemo1')
    WordWrap = False
  end
end
)");
    EXPECT_EQ(Run({"check", form}), 0);
    EXPECT_EQ(Out.str(), "ok\n");
    EXPECT_EQ(Run({"print", form}), 0);
    const std::string printed = Out.str();
    // The second entry includes the closing parenthesis, which belongs on the line of the last
    // string.
    for (const char* line : {"  object KivColorMemo1: TKivColorMemo\n", "      'end')\n", "    KeywordFont.Color = clRed\n",
                             "    INtegerFont.Color = clBlue\n", "    Highlighing = True\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    EXPECT_EQ(Run({"print", File(printed)}), 0);
    EXPECT_EQ(Out.str(), printed);

    // Property names must match the published spelling: Highlighing is taken above and
    // Highlighting refused here. Renaming a published property would make descriptions that hold
    // it unreadable.
    std::string misspelt = File("object Form1: TForm\n  object M: TKivColorMemo\n    Highlighting = True\n  end\nend\n");
    EXPECT_EQ(Run({"check", misspelt}), 1);
    EXPECT_EQ(Err.str(), misspelt + ":3:5: error: unknown property Highlighting of TKivColorMemo\n");
}

}  // namespace

// Wherever a message quotes the text, a megabyte of it comes back as a short excerpt: the
// message stays a line long whatever part of the system raised it.
TEST_F(KivForm, MessagesQuoteHugeInputAsAnExcerptWhateverRaisedThem) {
    // 1 << 20 is 1048576 characters, far above the 600 allowed for a message.
    const std::string huge(1 << 20, 'w');
    const std::string cases[] = {
        // The keystroke table's own parser.
        "object Form1: TForm\n  object E: TmwCustomEdit\n    Keystrokes.Strings = (\n      '" + huge + "')\n  end\nend\n",
        "object Form1: TForm\n  object E: TmwCustomEdit\n    Keystrokes.Strings = (\n      'ecUp=" + huge + "')\n  end\nend\n",
        // A control that finds itself without a window to live in.
        "object Q" + huge + ": TKivEditor\nend\n",
        // The reader's own messages.
        "object Form1: TForm\n  Cursor = " + huge + "\nend\n",
        "object Form1: TForm\n  object X: T" + huge + "\n  end\nend\n",
        "object Form1: TForm\n  " + huge + " = 1\nend\n",
    };
    for (const std::string& text : cases) {
        // The text shown on failure is cut as well, or a failing case would put a megabyte into
        // the test log.
        EXPECT_EQ(Run({"check", File(text)}), 1) << text.substr(0, 80);
        // The limit covers the whole message, including the path of the temporary file and the
        // position.
        EXPECT_LT(Err.str().size(), 600u) << Err.str().substr(0, 600);
        // The length alone would also pass for a message that leaves the text out. This asks for
        // the end of the excerpt and its dots.
        EXPECT_NE(Err.str().find("www..."), std::string::npos) << Err.str().substr(0, 600);
    }
}
