// kivform on forms holding a designer: its element block printed back, invalid blocks reported.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/designer/ElementBlock.h"
#include "tools/kivform/KivForm.h"

namespace {

// Runs kivform on form descriptions whose designer block is built byte by byte from element
// records. For printing, the block is cut out of the output and compared as hex digits with one
// built from the records expected back. For checking, damaged blocks must give status 1 and a
// message naming the record, its byte offset and the reason. File and Run work as a pair: one
// writes a temporary file and returns its path, the other clears Out and Err and runs one command
// on it.
class KivFormDesigner : public ::testing::Test {
protected:
    ~KivFormDesigner() override {
        for (const auto& path : FFiles)
            std::filesystem::remove(path);
    }
    std::string File(const std::string& text) {
        // The prefix is this fixture's own, and the process id and running number keep names
        // distinct between processes and within a test.
        auto path = std::filesystem::temp_directory_path() /
                    ("kivform-designer-" + std::to_string(getpid()) + "-" + std::to_string(FFiles.size()) + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        FFiles.push_back(path);
        return path.string();
    }
    int Run(const std::string& command, const std::string& file) {
        Out.str("");
        Err.str("");
        return RunKivForm({command, file}, Out, Err);
    }
    std::ostringstream Out, Err;
private:
    std::vector<std::filesystem::path> FFiles;
};

// Two upper-case digits a byte, high half first: 0x1F gives "1F". The comparison is exact, so the
// case must be that of the printed block.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The hex digits of the first binary block after `name =` in a printed description.
std::string PrintedBlock(const std::string& text, const std::string& name) {
    const size_t at = text.find(name + " = {");
    // This text can't equal a string of hex digits, so a missing block fails the comparison and
    // shows why.
    if (at == std::string::npos)
        return "<missing>";
    const size_t end = text.find('}', at);
    std::string hex;
    // The printer breaks a block over lines and indents it, so white space is dropped to leave the
    // bare digits.
    for (size_t i = text.find('{', at) + 1; i < end; ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            hex += text[i];
    return hex;
}

TEST_F(KivFormDesigner, PrintWritesTheElementBlockBackThroughTheDesigner) {
    // Other writers may leave anything in the slots' unused bytes; the designer writes zeros,
    // and class names as declared.
    const std::vector<TElementRecord> records = {{"tkivedit", 20, 24, 114, 31, 2, ""},
                                                 {"TKivSpinEdit", 5, 60, 70, 22, 1, "3", -1, 9}};
    const std::string file = File(DesignerFormText(ElementBlock(records, std::nullopt, 0xEE)));
    ASSERT_EQ(Run("print", file), 0) << Err.str();

    // Differs from the records put in twice: the class name has its declared spelling, and the 2
    // in the first record comes back as 1.
    const std::vector<TElementRecord> written = {{"TKivEdit", 20, 24, 114, 31, 1, ""},
                                                 {"TKivSpinEdit", 5, 60, 70, 22, 1, "3", -1, 9}};
    EXPECT_EQ(PrintedBlock(Out.str(), "Controls.UnterKomponenten"), Hex(ElementBlock(written)));
    for (const char* colour : {"Colors.Standard = clBtnFace", "Colors.StandardText = clWindowText",
                               "Colors.Button = clBtnFace", "Colors.ButtonText = clWindowText",
                               "Colors.Edit = clWindow", "Colors.edittext = clWindowText"})
        EXPECT_NE(Out.str().find(colour), std::string::npos) << colour;

    // What was printed reads again to the same text.
    const std::string printed = Out.str();
    ASSERT_EQ(Run("print", File(printed)), 0) << Err.str();
    EXPECT_EQ(Out.str(), printed);
}

TEST_F(KivFormDesigner, AnEmptyDesignerStillWritesItsBlock) {
    ASSERT_EQ(Run("print", File(DesignerFormText(ElementBlock({})))), 0) << Err.str();
    // An empty list is still four bytes, the element count of 0. Leaving the property out would
    // give "<missing>" here.
    EXPECT_EQ(PrintedBlock(Out.str(), "Controls.UnterKomponenten"), "00000000");
}

TEST_F(KivFormDesigner, CheckReportsAnInvalidBlockWithTheRecordAndTheReason) {
    const std::string file =
        File(DesignerFormText(ElementBlock({{"TKivLabel", 1, 1, 50, 13, 1, "ok"}, {"TKivSlider", 1, 20, 50, 13}})));
    EXPECT_EQ(Run("check", file), 1);
    const std::string err = Err.str();
    EXPECT_EQ(err.rfind(file + ":", 0), 0u) << err;
    EXPECT_NE(err.find(": error: "), std::string::npos) << err;
    // Records count from 0 and the first starts at byte 4, after the count. Record 0 fills 419
    // bytes here, so record 1 starts at 4 + 419 = 423.
    EXPECT_NE(err.find("record 1 at byte 423: unknown element class 'TKivSlider'"), std::string::npos) << err;

    auto shortBlock = ElementBlock({{"TKivSpinEdit", 1, 1, 50, 13, 1, "1", 0, 5}});
    // Taking three bytes off the end cuts into the last record's payload. The message gives the
    // offset where that record starts, not where the bytes run out.
    shortBlock.resize(shortBlock.size() - 3);
    EXPECT_EQ(Run("check", File(DesignerFormText(shortBlock))), 1);
    EXPECT_NE(Err.str().find("record 0 at byte 4: the block ends inside the TKivSpinEdit payload"), std::string::npos)
        << Err.str();

    // The second argument replaces the count that would follow from the records, so the block
    // claims -2 elements and holds none.
    EXPECT_EQ(Run("check", File(DesignerFormText(ElementBlock({}, -2)))), 1);
    EXPECT_NE(Err.str().find("negative element count -2"), std::string::npos) << Err.str();
}

}  // namespace
