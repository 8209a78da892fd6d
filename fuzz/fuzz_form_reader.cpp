// Fuzz target for the form description reader: no crash, no leak, no hang, and whatever it
// accepts the writer lays out so that reading that again gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ProjectClasses.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormStream.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "fuzz_form_reader: %s\n--- written text ---\n%s\n", what, text.c_str());
    std::abort();
}

// Reads under a designing owner, as kivform does: a form class does not also read its own
// stored description.
std::string ReadAndWrite(std::string_view text) {
    TComponent owner(nullptr);
    owner.SetDesigning(true);
    TComponent* root = ReadComponent(text, &owner);
    return WriteComponentRes(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static THeadlessBackend* backend = [] {
        auto* b = new THeadlessBackend();
        RegisterProjectClasses();
        return b;
    }();
    (void)backend;

    std::string written;
    try {
        written = ReadAndWrite(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EFormError&) {
        return 0; // a bad description is an answer, not a fault
    }
    std::string again;
    try {
        again = ReadAndWrite(written);
    } catch (const EFormError& e) {
        Fail(e.what(), written);
    }
    if (again != written)
        Fail("writing what was read back gives another text", written + "\n--- second time ---\n" + again);
    return 0;
}
