// fontconfig's answers kept between runs, with the record of its inputs that decides whether they
// still hold.
#include "platform/gdi/FaceCache.h"

#include "platform/gdi/CacheFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

extern char** environ;

namespace {

constexpr std::string_view Magic = "kiv-faces 1";
constexpr size_t MaxFileBytes = size_t{1} << 20;

// Set before fontconfig first loads its configuration in this process: files changed since then
// may or may not be in what it read, so answers are not kept while any input is that new.
std::optional<std::chrono::system_clock::time_point> gFontconfigAsked;

// The environment variables fontconfig's answers depend on, besides every FC_* and FONTCONFIG_*.
constexpr const char* SteeringVariables[] = {"HOME",    "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                             "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "LANG",  "LANGUAGE",
                                             "LC_ALL",  "LC_CTYPE",        "LC_MESSAGES"};

bool Steering(std::string_view name) {
    return name.substr(0, 3) == "FC_" || name.substr(0, 11) == "FONTCONFIG_";
}

// Fields are separated by tabs, records by newlines: bytes that could break either are escaped.
std::string Escape(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return std::nullopt;
        auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
        const int hi = digit(s[i + 1]), lo = digit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<int> Number(std::string_view s) {
    if (s.empty() || s.size() > 10) return std::nullopt;
    long long v = 0;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::string Dirname(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string AbsoluteVariable(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// A path's state as a probe records it: its identity, type, size and modification time, or "-".
// One stat gives both the state and the time: a start checks some fifty paths.
std::string PathState(const std::string& path, std::optional<std::chrono::system_clock::time_point>* newest = nullptr) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "-";
    if (newest) {
        const auto mtime = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        if (!*newest || mtime > **newest) *newest = mtime;
    }
    return FileIdentity(st);
}

std::string ProbeValue(const std::string& kind, const std::string& key) {
    if (kind == "env") {
        const char* v = std::getenv(key.c_str());
        return v ? "=" + std::string(v) : std::string("-");
    }
    if (kind == "path") return PathState(key);
    if (kind == "version") return std::to_string(FcGetVersion());
    if (kind == "program") return ProgramPath();
    if (kind == "cwd") {
        char buffer[4096];
        return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("-");
    }
    return {};   // an unknown kind never holds
}

std::string DecodeEntities(std::string_view s) {
    std::string out;
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (size_t i = 0; i < s.size();) {
        bool replaced = false;
        for (const auto& [name, c] : entities)
            if (s.substr(i, name.size()) == name) {
                out += c;
                i += name.size();
                replaced = true;
                break;
            }
        if (!replaced) out += s[i++];
    }
    const size_t first = out.find_first_not_of(" \t\r\n"), last = out.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// Every file or folder a configuration file includes, and every font folder it names, as paths;
// those that do not exist are inputs too, since creating one changes the answers.
void ReferencedPaths(const std::string& file, const std::vector<std::string>& configFolders, std::set<std::string>& paths,
                     bool& usesCwd) {
    struct stat st;
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > MaxFileBytes)
        return;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    const std::string home = AbsoluteVariable("HOME");
    for (std::string_view tag : {std::string_view("include"), std::string_view("dir")}) {
        const std::string open = "<" + std::string(tag);
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
            const size_t after = at + open.size();
            if (after >= text.size() || (text[after] != '>' && text[after] != ' ' && text[after] != '\t' &&
                                         text[after] != '\n' && text[after] != '\r'))
                continue;
            const size_t close = text.find('>', after);
            if (close == std::string::npos || text[close - 1] == '/') continue;
            const std::string_view attributes(text.data() + after, close - after);
            const size_t end = text.find('<', close);
            if (end == std::string::npos) continue;
            const std::string name = DecodeEntities(std::string_view(text).substr(close + 1, end - close - 1));
            if (name.empty()) continue;
            std::string prefix;
            if (size_t p = attributes.find("prefix="); p != std::string_view::npos && p + 8 < attributes.size()) {
                const char quote = attributes[p + 7];
                const size_t q = attributes.find(quote, p + 8);
                if (q != std::string_view::npos) prefix = std::string(attributes.substr(p + 8, q - p - 8));
            }
            std::string path;
            if (name[0] == '/') {
                path = name;
            } else if (name[0] == '~') {
                if (home.empty()) continue;
                path = home + name.substr(1);
            } else if (prefix == "xdg") {
                const bool config = tag == "include";
                std::string base = AbsoluteVariable(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
                if (base.empty() && !home.empty()) base = home + (config ? "/.config" : "/.local/share");
                if (base.empty()) continue;
                path = base + "/" + name;
            } else if (prefix == "cwd") {
                usesCwd = true;
                char buffer[4096];
                if (!getcwd(buffer, sizeof buffer)) continue;
                path = std::string(buffer) + "/" + name;
            } else {
                // Relative to the file, or looked for in the configuration's folders.
                path = Dirname(file) + "/" + name;
                for (const std::string& folder : configFolders) paths.insert(folder + "/" + name);
            }
            paths.insert(path);
        }
    }
}

// Every path fontconfig's loaded configuration read or may read: its configuration files, their
// folders and what they include, and the font folders.
std::set<std::string> ConfigurationPaths(bool& usesCwd) {
    std::set<std::string> paths;
    usesCwd = false;
    if (FcConfig* config = FcConfigGetCurrent()) {
        // Where relative names are looked for: FONTCONFIG_PATH and the main file's folder.
        std::vector<std::string> configFolders;
        if (const char* list = std::getenv("FONTCONFIG_PATH"))
            for (std::string_view rest(list); !rest.empty();) {
                const size_t colon = rest.find(':');
                if (std::string folder(rest.substr(0, colon)); !folder.empty()) configFolders.push_back(folder);
                rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
            }
        if (FcChar8* main = FcConfigGetFilename(config, nullptr)) {
            configFolders.push_back(Dirname(reinterpret_cast<const char*>(main)));
            FcStrFree(main);
        }
        for (FcStrList* (*list)(FcConfig*) : {FcConfigGetConfigFiles, FcConfigGetConfigDirs, FcConfigGetFontDirs}) {
            FcStrList* items = list(config);
            if (!items) continue;
            while (FcChar8* item = FcStrListNext(items)) {
                const std::string path(reinterpret_cast<const char*>(item));
                paths.insert(path);
                // A configuration file's folder too: what else it holds may be read with it.
                if (list == FcConfigGetConfigFiles) {
                    paths.insert(Dirname(path));
                    ReferencedPaths(path, configFolders, paths, usesCwd);
                }
            }
            FcStrListDone(items);
        }
    }
    return paths;
}

// The program path the file records, where it is a font answers file that names one.
std::optional<std::string> RecordedProgram(std::string_view text) {
    if (text.substr(0, Magic.size() + 1) != std::string(Magic) + "\n") return std::nullopt;
    constexpr std::string_view Probe = "\nprobe\tprogram\t\t";
    const size_t at = text.find(Probe);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + Probe.size(), end = text.find('\n', start);
    if (end == std::string_view::npos) return std::nullopt;
    std::optional<std::string> path = Unescape(text.substr(start, end - start));
    if (!path || path->empty() || (*path)[0] != '/') return std::nullopt;
    return path;
}

// Files of this program's name left by copies at paths that are gone, and the files it had before
// they were named by path, are removed with their glyph files: the folder holds no more than one
// pair per copy that still exists. Files that record no program path are left alone.
void RemoveFilesOfGoneCopies(const std::string& path) {
    for (const TOtherCopyFile& other : OtherCopiesCacheFiles(path)) {
        if (other.Hashed) {
            const std::optional<std::string> text = ReadCacheFile(other.Path, MaxFileBytes);
            if (!text) continue;
            const std::optional<std::string> program = RecordedProgram(*text);
            struct stat st;
            if (!program || stat(program->c_str(), &st) == 0 || errno != ENOENT) continue;
        }
        for (std::string_view stem : CacheStems) unlink(CompanionCacheFile(other.Path, stem).c_str());
    }
}

} // namespace

TFaceAnswer AskFontconfig(const TFaceQuery& query) {
    if (!gFontconfigAsked) gFontconfigAsked = std::chrono::system_clock::now();
    TFaceAnswer out;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return out;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(query.Family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, query.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, query.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return out;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (!query.Exact || FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(query.Family.c_str())) == 0) {
            out.Family = reinterpret_cast<const char*>(value);
            out.Found = true;
            break;
        }
    }
    if (out.Found && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        out.File = reinterpret_cast<const char*>(value);
        out.Weight = FC_WEIGHT_REGULAR;
        out.Slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_INDEX, 0, &out.Index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.Weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.Slant);
    } else {
        out = TFaceAnswer();
    }
    FcPatternDestroy(match);
    return out;
}

std::string TFaceCache::DefaultPath() { return CacheFilePath("faces"); }

TFaceCache::TFaceCache(std::string path) : FPath(std::move(path)) {}

void TFaceCache::Load() {
    if (FLoaded) return;
    FLoaded = true;
    const std::optional<std::string> file = ReadCacheFile(FPath, MaxFileBytes);
    if (!file) return;
    const std::string& text = *file;

    // The whole file or nothing: a magic first line, the records, and an end line.
    std::vector<TProbe> probes;
    std::vector<TEntry> entries;
    std::string_view rest(text);
    bool first = true, ended = false;
    while (!rest.empty() && !ended) {
        const size_t newline = rest.find('\n');
        if (newline == std::string_view::npos) return;   // cut short
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline + 1);
        if (first) {
            if (line != Magic) return;
            first = false;
            continue;
        }
        const std::vector<std::string_view> f = Fields(line);
        if (f[0] == "end" && f.size() == 1) {
            ended = true;
        } else if (f[0] == "probe" && f.size() == 4) {
            auto kind = Unescape(f[1]), key = Unescape(f[2]), value = Unescape(f[3]);
            if (!kind || !key || !value) return;
            probes.push_back({*kind, *key, *value});
        } else if (f[0] == "face" && f.size() == 11) {
            TEntry e;
            auto family = Unescape(f[1]), file = Unescape(f[6]), answered = Unescape(f[8]);
            auto index = Number(f[7]), weight = Number(f[9]), slant = Number(f[10]);
            auto flag = [](std::string_view v) -> std::optional<bool> {
                if (v == "0") return false;
                if (v == "1") return true;
                return std::nullopt;
            };
            auto bold = flag(f[2]), italic = flag(f[3]), exact = flag(f[4]), found = flag(f[5]);
            if (!family || !file || !answered || !index || !weight || !slant || !bold || !italic || !exact || !found)
                return;
            e.Query = {*family, *bold, *italic, *exact};
            e.Answer = {*found, *file, *index, *answered, *weight, *slant};
            if (e.Answer.Found && (e.Answer.File.empty() || e.Answer.File[0] != '/')) return;
            entries.push_back(std::move(e));
        } else {
            return;
        }
    }
    if (!ended || !rest.empty()) return;

    // The record must name this program and fontconfig version, cover every steering variable
    // set now, and hold in every probe.
    bool program = false, version = false;
    std::set<std::string> variables;
    for (const TProbe& p : probes) {
        if (ProbeValue(p.Kind, p.Key) != p.Value) return;
        program |= p.Kind == "program";
        version |= p.Kind == "version";
        if (p.Kind == "env") variables.insert(p.Key);
    }
    if (!program || !version) return;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string name(entry.substr(0, entry.find('=')));
        if (Steering(name) && !variables.count(name)) return;
    }
    for (const char* name : SteeringVariables)
        if (!variables.count(name)) return;
    FProbes = std::move(probes);
    FEntries = std::move(entries);
    FValid = true;
}

std::optional<TFaceAnswer> TFaceCache::Find(const TFaceQuery& query) {
    Load();
    if (!FValid) return std::nullopt;
    for (const TEntry& e : FEntries)
        if (e.Query == query) return e.Answer;
    return std::nullopt;
}

TFaceAnswer TFaceCache::Answer(const TFaceQuery& query) {
    if (std::optional<TFaceAnswer> kept = Find(query)) return *kept;
    TFaceAnswer answer = AskFontconfig(query);
    Keep(query, answer);
    return answer;
}

void TFaceCache::Keep(const TFaceQuery& query, const TFaceAnswer& answer) {
    if (FPath.empty()) return;
    // Files under another root are named by fontconfig as they are inside it: not recorded here.
    if (std::getenv("FONTCONFIG_SYSROOT")) return;
    if (!FValid) FEntries.clear();   // what the file held answered other inputs
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Query == query; }),
                   FEntries.end());
    FEntries.push_back({query, answer});

    // The record is taken from the configuration fontconfig loaded, read once per cache.
    if (!FConfigPaths) FConfigPaths = ConfigurationPaths(FUsesCwd);
    std::set<std::string> paths = *FConfigPaths;
    const bool usesCwd = FUsesCwd;
    for (const TEntry& e : FEntries)
        if (e.Answer.Found) paths.insert(e.Answer.File);

    std::vector<TProbe> probes;
    probes.push_back({"version", "", ProbeValue("version", "")});
    probes.push_back({"program", "", ProbeValue("program", "")});
    if (usesCwd) probes.push_back({"cwd", "", ProbeValue("cwd", "")});
    std::set<std::string> variables(std::begin(SteeringVariables), std::end(SteeringVariables));
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string name(entry.substr(0, entry.find('=')));
        if (Steering(name)) variables.insert(name);
    }
    for (const std::string& name : variables) probes.push_back({"env", name, ProbeValue("env", name)});
    std::optional<std::chrono::system_clock::time_point> newest;
    for (const std::string& path : paths) probes.push_back({"path", path, PathState(path, &newest)});
    FProbes = std::move(probes);
    FValid = true;

    // An input changed while fontconfig was loading may or may not be in its answers: those are
    // used in this run and not kept.
    if (newest && gFontconfigAsked && *newest > *gFontconfigAsked - std::chrono::seconds(2)) return;
    Write();
}

void TFaceCache::Write() const {
    std::string text(Magic);
    text += '\n';
    for (const TProbe& p : FProbes)
        text += "probe\t" + Escape(p.Kind) + '\t' + Escape(p.Key) + '\t' + Escape(p.Value) + '\n';
    for (const TEntry& e : FEntries) {
        const TFaceQuery& q = e.Query;
        const TFaceAnswer& a = e.Answer;
        text += "face\t" + Escape(q.Family) + '\t' + (q.Bold ? '1' : '0') + '\t' + (q.Italic ? '1' : '0') + '\t' +
                (q.Exact ? '1' : '0') + '\t' + (a.Found ? '1' : '0') + '\t' + Escape(a.File) + '\t' +
                std::to_string(a.Index) + '\t' + Escape(a.Family) + '\t' + std::to_string(a.Weight) + '\t' +
                std::to_string(a.Slant) + '\n';
    }
    text += "end\n";
    if (text.size() > MaxFileBytes) return;
    if (WriteCacheFile(FPath, text)) RemoveFilesOfGoneCopies(FPath);
}
