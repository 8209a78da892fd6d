// What the cache file tests share: environment variables set for one test and put back
// afterwards, and files written and read whole.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

// Changes environment variables and puts the old values back when Restore is called or the object
// is destroyed. Set remembers what it replaces, with nullopt for a variable that did not exist, so
// Restore can unset it again. The two functions below write and read files in binary mode, so text
// comes back byte for byte.
class TEnvironment {
public:
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first Set of a name saves; a second one would otherwise store the test's own
        // value as the original.
        if (!FSaved.count(name)) {
            const char* old = std::getenv(name.c_str());
            FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    void Restore() {
        for (const auto& [name, value] : FSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Makes a second Restore, such as the one in the destructor, do nothing.
        FSaved.clear();
    }
    ~TEnvironment() { Restore(); }

private:
    std::map<std::string, std::optional<std::string>> FSaved;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
