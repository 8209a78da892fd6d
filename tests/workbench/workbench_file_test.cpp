// The workbench's file: opened as a host reads it, saved byte for byte where nothing changed and
// with only the block replaced where something did; every failure said, nothing lost.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include <sstream>

#include "platform/classes/FormStream.h"
#include "tests/workbench/WorkbenchFixture.h"
#include "tools/kivform/KivForm.h"

namespace {

// A hand-written description: CR LF line ends, a blank before `end`, lower-case hex with a line
// break where the writer puts none, another control beside the designer, and bytes in the block
// that the element list does not write (filler, an enabled byte of 2, bytes after the records).
std::string HandWritten(std::vector<uint8_t> block) {
    // Bytes are written high digit first, with a line break before every fortieth one, the very
    // first included, so the digits begin on the line after the brace.
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < block.size(); ++i) {
        if (i % 40 == 0)
            hex += "\r\n        ";
        hex += digits[block[i] >> 4];
        hex += digits[block[i] & 15];
    }
    // Properties stand both before and after the braces, and there is a single pair of braces. The
    // tests rely on this to find the block and to compare the text on either side of it.
    return "object Form1: TForm\r\n"
           "  Caption = 'Hand '#228'written'\r\n"
           "  object Label1: TLabel\r\n"
           "    Left = 4\r\n"
           "  end\r\n"
           "  object KivEditor1: TKivEditor\r\n"
           "    Left = $10\r\n"
           "    Colors.Edit = clYellow\r\n"
           "    Controls.UnterKomponenten = {" + hex + " }\r\n"
           "    Width = 300\r\n"
           "   end\r\n"
           "end\r\n";
}

// Gives the same bytes on each call, so a test can build the file from one call and compare with
// another. The second class name is in lower case, unlike the palette's spelling, and has to
// survive a save as well.
std::vector<uint8_t> OddBlock() {
    std::vector<uint8_t> block =
        ElementBlock({{"TKivEdit", 20, 24, 114, 31, 2, "x"}, {"tkivspinedit", 10, 80, 60, 21, 1, "7", -5, 9}}, std::nullopt, 0x5A);
    block.insert(block.end(), {1, 2, 3});
    return block;
}

// The designer's block as a host reads the file back.
std::vector<uint8_t> ReadBack(const std::string& text) {
    TComponent owner(nullptr);
    owner.SetDesigning(true);
    // Declared after the owner and therefore destroyed before it, so the owner it was read with
    // still exists at that point.
    std::unique_ptr<TComponent> root(ReadComponent(text, &owner));
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (auto* editor = dynamic_cast<TKivEditor*>(root->Components(i)))
            return editor->SaveObjectBlock();
    // An empty result stands for a form without a designer, which makes a comparison with a filled
    // block fail rather than crash.
    return {};
}

// Runs the tool's check inside this process. Both of its streams go into `out`, so a failing
// expectation can print what the tool complained about.
int KivFormCheck(const std::string& path, std::string& out) {
    std::ostringstream o, e;
    const int status = RunKivForm({"check", path}, o, e);
    out = o.str() + e.str();
    return status;
}

TEST_F(WorkbenchTest, AFileSavedWithoutAChangeIsByteIdentical) {
    const std::string text = HandWritten(OddBlock());
    OpenText(text);
    EXPECT_EQ(Form->Block(), OddBlock());
    EXPECT_EQ(Canvas->Colors()->FEdit, clYellow) << "the design shows in the file's colours";
    EXPECT_EQ(Row("Saved"), "yes");
    // Changes made and taken back, then a save.
    TestInput::Click(Canvas, 30, 30);
    // The drag and the deletion are two steps, and two undos lead back to the opened state. The
    // save then has to put back the file's own text: writing the block afresh would change the
    // lower-case hex and the line breaks.
    TestInput::Drag(Canvas, 30, 30, 90, 90);
    TestInput::PressKey(VK_DELETE);
    TestInput::PressKey('Z', ssCtrl);
    TestInput::PressKey('Z', ssCtrl);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "Saved " + Path);
    EXPECT_EQ(ReadFile(Path), text);
}

TEST_F(WorkbenchTest, ASavedChangeReplacesOnlyTheBlockAndReadsBackAsTheSameElements) {
    const std::string text = HandWritten(OddBlock());
    OpenText(text);
    TestInput::Click(Canvas, 30, 30);
    TestInput::PressKey(VK_RIGHT);
    TestInput::Click(Form->Palette[2], 5, 5);
    TestInput::PressKey('S', ssCtrl);
    const std::string saved = ReadFile(Path);
    std::string out;
    EXPECT_EQ(KivFormCheck(Path, out), 0) << out;
    EXPECT_EQ(ReadBack(saved), Form->Block());
    EXPECT_EQ(Form->Block(), Canvas->SaveObjectBlock());
    // `end` is one past the closing brace of the old text. The saved file's brace is looked up
    // separately, because the added check box makes its block longer.
    const size_t begin = text.find('{'), end = text.find('}') + 1;
    EXPECT_EQ(saved.substr(0, begin), text.substr(0, begin));
    EXPECT_EQ(saved.substr(saved.find('}') + 1), text.substr(end));
    // The block begins with the number of elements as four bytes, lowest first: the two that were
    // read and the check box.
    EXPECT_NE(saved.find("{\r\n      03000000"), std::string::npos) << "the writer's layout, in the file's line ends";
    // The trailing bytes another writer stored are still there.
    EXPECT_EQ(std::vector<uint8_t>(Form->Block().end() - 3, Form->Block().end()), (std::vector<uint8_t>{1, 2, 3}));
}

// Another program writes the file while it is open: a save keeps what it wrote outside the
// design and replaces only the block; a file that no longer holds a design is not written over.
TEST_F(WorkbenchTest, ASaveKeepsWhatAnotherProgramWroteMeanwhile) {
    const std::string text = HandWritten(OddBlock());
    OpenText(text);
    std::string theirs = text;
    // The six characters replaced include the quote and the blank. The new text is one longer, so
    // the block starts one byte later than when the file was opened, and a save that reused the
    // old position would cut the text in the wrong place.
    theirs.replace(theirs.find("'Hand "), 6, "'Their ");
    WriteFile(Path, theirs);
    TestInput::Click(Canvas, 30, 30);
    TestInput::PressKey(VK_RIGHT);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "Saved " + Path + ", with what another program changed outside the design kept");
    const std::string saved = ReadFile(Path);
    EXPECT_NE(saved.find("Caption = 'Their "), std::string::npos);
    EXPECT_EQ(ReadBack(saved), Form->Block());
    const size_t begin = theirs.find('{');
    EXPECT_EQ(saved.substr(0, begin), theirs.substr(0, begin));
    // The next save finds the file as this one left it.
    TestInput::PressKey(VK_RIGHT);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "Saved " + Path);
    EXPECT_EQ(ReadBack(ReadFile(Path)), Form->Block());

    WriteFile(Path, "not a design");
    TestInput::PressKey(VK_RIGHT);
    const std::vector<uint8_t> design = Form->Block();
    TestInput::PressKey('S', ssCtrl);
    // rfind with position 0 tests for a prefix: the start of the message is fixed here and the
    // rest left open.
    EXPECT_EQ(Status().rfind("cannot save " + Path + ": another program changed it", 0), 0u) << Status();
    EXPECT_EQ(ReadFile(Path), "not a design");
    EXPECT_EQ(Form->Block(), design) << "the design stays";
}

TEST_F(WorkbenchTest, ADesignerWithoutABlockGetsOneBeforeItsEnd) {
    const std::string text = "object Form1: TForm\n  object KivEditor1: TKivEditor\n    Width = 200\n  end\nend\n";
    OpenText(text);
    EXPECT_EQ(Canvas->Controls()->Count(), 0);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(ReadFile(Path), text) << "no change, no block added";
    TestInput::Click(Form->Palette[0], 5, 5);
    TestInput::PressKey('S', ssCtrl);
    const std::string saved = ReadFile(Path);
    // The first two lines take 20 + 32 = 52 characters, so 58 reaches into the Width line. The
    // next check covers that line as a whole, with the new block straight after it and a count of
    // one element.
    EXPECT_EQ(saved.substr(0, 58), text.substr(0, 58));
    EXPECT_NE(saved.find("    Width = 200\n    Controls.UnterKomponenten = {\n      01000000"), std::string::npos) << saved;
    EXPECT_EQ(ReadBack(saved), Form->Block());
}

TEST_F(WorkbenchTest, AMissingFileStartsAnEmptyDesignSavedUnderItsName) {
    ASSERT_TRUE(Form->OpenFile(Path));
    EXPECT_EQ(Canvas->Controls()->Count(), 0);
    EXPECT_EQ(Status(), "New design: Ctrl+S creates " + Path);
    EXPECT_EQ(Row("Saved"), "no: Ctrl+S saves") << "no file holds it yet";
    TestInput::Click(Form->Palette[3], 5, 5);
    TestInput::PressKey('S', ssCtrl);
    // The new edit is selected after the palette click, and the Saved row belongs to the list
    // shown when nothing is.
    TestInput::PressKey(VK_ESCAPE);
    EXPECT_EQ(Row("Saved"), "yes");
    std::string out;
    EXPECT_EQ(KivFormCheck(Path, out), 0) << out;
    EXPECT_EQ(ReadBack(ReadFile(Path)), Form->Block());
    struct stat info {};
    ASSERT_EQ(stat(Path.c_str(), &info), 0);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the new file must have mode 0644, as one made by any ordinary program.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(WorkbenchTest, AFileThatDoesNotReadOpensNothingAndSaysWhyInTheStatusAndTitle) {
    const std::string block = DesignerFormText(ElementBlock({{"TKivEdit", 1, 1, 10, 10}}));
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"syntax", "object Form1: TForm\n  Left = \nend\n", "line 3: expected a value for Left"},
        {"no form", "object KivEditor1: TKivEditor\nend\n", "the description's root is a TKivEditor, not a TForm"},
        {"no designer", "object Form1: TForm\nend\n", "the form holds 0 designers"},
        {"two designers",
         "object Form1: TForm\n  object A: TKivEditor\n  end\n  object B: TKivEditor\n  end\nend\n", "the form holds 2 designers"},
        {"a bad block", DesignerFormText(ElementBlock({}, -1)), "negative element count -1"},
        {"unknown class", "object Form1: TNoSuchForm\nend\n", "unknown class TNoSuchForm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the failing open something to clear: the old element must be gone and the palette
        // disabled, or a later Ctrl+S could write the old design over the file that did not read.
        OpenText(block);   // something open before
        WriteFile(Path, c.text);
        EXPECT_FALSE(Form->OpenFile(Path));
        EXPECT_NE(Status().find(c.error), std::string::npos) << Status();
        EXPECT_EQ(Form->Caption(), "Kiv workbench - " + Status());
        EXPECT_EQ(Canvas->Controls()->Count(), 0);
        EXPECT_FALSE(Form->Palette[0]->Enabled());
        TestInput::Click(Canvas, 30, 30);
        TestInput::PressKey('S', ssCtrl);
        EXPECT_EQ(ReadFile(Path), c.text) << "nothing is saved over a file that did not read";
    }
    EXPECT_FALSE(Form->OpenFile(Dir.string()));
    EXPECT_NE(Status().find("not a regular file"), std::string::npos) << Status();
    // Reading this device never comes to an end, so the kind of file has to be checked before its
    // content is read.
    EXPECT_FALSE(Form->OpenFile("/dev/zero"));
    EXPECT_NE(Status().find("not a regular file"), std::string::npos) << Status();
}

TEST_F(WorkbenchTest, AFailedSaveSaysSoAndKeepsTheDesign) {
    const std::string folderless = (Dir / "no such folder" / "form.kfm").string();
    // Opening succeeds although the folder is missing, since a file that is not there starts a new
    // design. The failure comes with the save.
    ASSERT_TRUE(Form->OpenFile(folderless));
    TestInput::Click(Form->Palette[0], 5, 5);
    const std::vector<uint8_t> block = Form->Block();
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "cannot save " + folderless + ": No such file or directory");
    EXPECT_EQ(Form->Block(), block);
    EXPECT_EQ(Canvas->SaveObjectBlock(), block);
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Canvas->Controls()->Count(), 0) << "the history is kept too";

    // A write that fails half way, as on a full disk (a file size limit stops root too): the old
    // file stays whole and no half-written file is left beside it.
    OpenText(DesignerFormText(ElementBlock({{"TKivEdit", 1, 1, 10, 10}})));
    const std::string original = ReadFile(Path);
    TestInput::Click(Canvas, 5, 5);
    TestInput::PressKey(VK_DOWN);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit and leaves the hard one alone, so the old value can be set again
    // without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TestInput::PressKey('S', ssCtrl);
    // The limit holds for the whole process, the test's own output included, so it is lifted
    // before anything is checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Status(), "cannot save " + Path + ": File too large");
    EXPECT_EQ(ReadFile(Path), original);
    // The one entry is the design itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(Element(0).FTop, 2);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "Saved " + Path) << "the next save goes through";
}

TEST_F(WorkbenchTest, ASaveIntoAReadOnlyFolderSaysSoAndKeepsTheFile) {
    // Permission bits do not hold root back, so the save would succeed and the expectations below
    // would fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop root";
    OpenText(DesignerFormText(ElementBlock({{"TKivEdit", 1, 1, 10, 10}})));
    const std::string before = ReadFile(Path);
    TestInput::Click(Canvas, 5, 5);
    TestInput::PressKey(VK_DOWN);
    // Without the write right no entry can be made or replaced in the folder, while the file can
    // still be read for the comparison. The fixture's destructor gives the owner all rights back
    // before it removes the folder.
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    TestInput::PressKey('S', ssCtrl);
    EXPECT_EQ(Status(), "cannot save " + Path + ": Permission denied");
    EXPECT_EQ(ReadFile(Path), before);
    EXPECT_EQ(Element(0).FTop, 2);
}

}  // namespace
