// Writes the form-reader fuzz target's dictionary: the words of the description format and every
// registered class's name, property paths and value names, taken from the class registry at build
// time so that the dictionary holds what the classes publish today.
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/ProjectClasses.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/ClassInfo.h"

namespace {

// One libFuzzer dictionary entry: the bytes in quotes, quote, backslash and control bytes escaped.
std::string Entry(const std::string& word) {
    std::string out = "\"";
    for (unsigned char c : word) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The property paths under an object (nested objects' ones dotted), the names of their values and
// each property set to each of its named values.
void AddProps(TPersistent* obj, const std::string& prefix, std::set<std::string>& words, int depth = 0) {
    for (const TPropInfo* p : obj->ClassInfo().AllProps()) {
        const std::string path = prefix + p->Name;
        words.insert(p->Name);
        if (p->Kind == TPropKind::Object) {
            if (TPersistent* sub = p->GetObject(obj); sub != nullptr && depth < 4)
                AddProps(sub, path + ".", words, depth + 1);
            continue;
        }
        words.insert(p->Kind == TPropKind::Strings ? path + ".Strings = (" : path + " = ");
        // Whole settings too, so that one insertion sets a property to another of its values.
        const auto setting = [&](const std::string& value) { words.insert(path + " = " + value + "\n"); };
        if (p->Kind == TPropKind::Boolean) {
            setting("True");
            setting("False");
        }
        for (const std::string& name : p->Names) {
            words.insert(name);
            setting(p->Kind == TPropKind::Set ? "[" + name + "]" : name);
        }
        for (const auto& ident : p->Idents) {
            words.insert(ident.first);
            setting(ident.first);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: form_reader_dictionary OUTPUT\n");
        return 2;
    }
    THeadlessBackend backend;
    RegisterProjectClasses();
    std::set<std::string> words = {
        "object ", "end\n", " = ", ": ", "'", "''", "(", ")", "[", "]", "{", "}", "#13#10", "#0", " +\n", ".",
        "True", "False", "0", "-1", "256", "2147483647", "-2147483648", "4294967295", "$7FFFFFFF", "$FF",
        "clBlack", "clWhite", "clRed", "clBlue", "clGray", "clBtnFace", "clWindow", "clWindowText", "clHighlight"};
    // Each class is made once, under a designing owner as kivform reads, to reach its nested objects.
    TComponent owner(nullptr);
    owner.SetDesigning(true);
    for (const TClassInfo* info : RegisteredClasses()) {
        words.insert(info->Name);
        words.insert(std::string("object X: ") + info->Name + "\n");
        if (info->Create == nullptr)
            continue;
        std::unique_ptr<TComponent> sample;
        try {
            sample.reset(info->Create(&owner));
        } catch (const std::exception&) {
            continue;
        }
        AddProps(sample.get(), "", words);
    }
    std::ofstream out(argv[1], std::ios::binary);
    for (const std::string& word : words)
        out << Entry(word) << '\n';
    out.close();
    if (!out) {
        std::fprintf(stderr, "form_reader_dictionary: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
