// Fuzz target for the designer's element block: no crash, no leak, and every accepted block
// survives writing and reading back with the same elements.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "components/designer/KivEditor.h"
#include "platform/backends/headless/Headless.h"

namespace {

// Holds copies of an element's fields, so a snapshot stays valid after the list it came from is
// loaded again; the defaulted comparison checks every field.
struct TElementFields {
    std::string ClassName;
    int32_t Left, Top, Width, Height;
    bool Enabled;
    std::string Text;
    int32_t Index;
    bool Focused;
    int32_t Min, Max;
    bool operator==(const TElementFields&) const = default;
};

// Keeps list order, so reordered elements count as a difference. An element that is not a spin
// edit gets 0 for Min and Max.
std::vector<TElementFields> Fields(const TKivEditorObjekte& list) {
    std::vector<TElementFields> fields;
    for (int i = 0; i < list.Count(); ++i) {
        const TKivControl* e = list.Objects(i);
        const auto* spin = dynamic_cast<const TKivSpinEdit*>(e);
        fields.push_back({e->ClassName(), e->FLeft, e->FTop, e->FWidth, e->FHeight, e->FEnabled, e->FText, e->FIndex,
                          e->FFocused, spin ? spin->FMin : 0, spin ? spin->FMax : 0});
    }
    return fields;
}

// Aborting makes libFuzzer report the current input as a crash.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_element_stream: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the backend is installed once, before the first editor exists, and serves all
    // later inputs.
    static THeadlessBackend backend;
    TKivEditor editor(nullptr);
    TKivEditorObjekte& list = *editor.Controls();

    TMemoryStream block(std::vector<uint8_t>(data, data + size));
    try {
        // Only EReadError counts as a rejection; any other exception escapes and ends the run as a
        // finding.
        list.LoadObjects(block);
    } catch (const EReadError&) {
        // Rejected: what is left must still be a consistent list that writes out.
        TMemoryStream out;
        list.SaveObjects(out);
        return 0;
    }

    const auto loaded = Fields(list);
    for (const auto& f : loaded)
        if (f.Text.size() > KivShortStringMax)
            Fail("a text longer than its slot was read");

    TMemoryStream saved;
    list.SaveObjects(saved);
    TMemoryStream again(saved.Data());
    try {
        // Loads into the list that is still filled, so loading must replace: if two elements
        // became four, the comparison below would fail.
        list.LoadObjects(again);
    } catch (const EReadError& e) {
        Fail(("a written block was rejected: " + std::string(e.what())).c_str());
    }
    if (Fields(list) != loaded)
        Fail("the elements changed through writing and reading back");
    TMemoryStream savedAgain;
    list.SaveObjects(savedAgain);
    // Compares raw bytes, which also catches differences in data that Fields does not copy.
    if (savedAgain.Data() != saved.Data())
        Fail("writing the same elements twice gave different blocks");
    return 0;
}
