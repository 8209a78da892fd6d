// Fuzz target for the workbench's file: whatever description it accepts, the text it would save
// for the block it read is that description byte for byte, and the text it would save for another
// block is accepted again and holds exactly that block.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/ProjectClasses.h"
#include "app/workbench/DesignFile.h"
#include "platform/backends/headless/Headless.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "fuzz_workbench_file: %s\n--- text ---\n%s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static THeadlessBackend* backend = [] {
        auto* b = new THeadlessBackend();
        RegisterProjectClasses();
        return b;
    }();
    (void)backend;

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<TDesignFile> file;
    try {
        file.emplace(TDesignFile::FromText("fuzz.kfm", text));
    } catch (const EDesignFileError&) {
        return 0;   // a file that does not open is an answer, not a fault
    }
    if (file->TextWith(file->Block()) != text)
        Fail("the unchanged block does not give the text back", text);
    // Another block: one element more at the front would need a valid record, so the same one
    // with a byte after its records, which the element list keeps.
    std::vector<uint8_t> changed = file->Block();
    changed.push_back(0x42);
    const std::string saved = file->TextWith(changed);
    try {
        if (TDesignFile::FromText("fuzz.kfm", saved).Block() != changed)
            Fail("the saved text holds another block", saved);
    } catch (const EDesignFileError& e) {
        Fail(e.what(), saved);
    }
    return 0;
}
