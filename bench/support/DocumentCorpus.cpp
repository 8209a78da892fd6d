// The document benchmarks' corpus: installed Pascal sources read in path order, or generated text.
#include "bench/support/DocumentCorpus.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folder of the installed sources: the environment's choice, else the package's versioned
// folder. Empty when neither exists.
fs::path SourceFolder() {
    // The error code is passed to the filesystem queries so that a missing or unreadable path
    // counts as "no folder" and is not thrown as an exception.
    std::error_code ec;
    // An empty variable counts as unset. One that names something other than a folder gives an
    // empty path at once: the package's folder is not tried, and Corpus() then generates its text.
    if (const char* env = std::getenv("KIV_PASCAL_SOURCES"); env && *env) {
        fs::path p(env);
        return fs::is_directory(p, ec) ? p : fs::path();
    }
    const fs::path package("/usr/share/fpcsrc");
    if (!fs::is_directory(package, ec)) return {};
    std::vector<fs::path> versions;
    for (const auto& entry : fs::directory_iterator(package, ec))
        if (entry.is_directory(ec)) versions.push_back(entry.path());
    // Folders are listed in no particular order; sorting makes the choice of the last one
    // repeatable.
    std::sort(versions.begin(), versions.end());
    return versions.empty() ? fs::path() : versions.back();
}

// The comparison is case-sensitive: unit1.pas is taken, UNIT1.PAS is not.
bool IsPascalFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".pas" || ext == ".pp" || ext == ".inc" || ext == ".lpr" || ext == ".dpr";
}

// Appends the lines of `text` (split at CR LF, CR or LF) until `lines` holds `limit`.
void AppendLines(std::string_view text, std::vector<std::string>& lines, size_t limit) {
    // Each round adds one line and then steps over its break. "a\r\n\nb" gives "a", "" and "b"; a
    // break at the very end adds no empty line after it.
    size_t start = 0;
    const size_t n = text.size();
    while (start < n && lines.size() < limit) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        lines.emplace_back(text.substr(start, end - start));
        // CR first, then LF: the pair is taken as one break, and either alone also counts. In the
        // other order CR LF would leave an empty line behind each line.
        if (end < n && text[end] == '\r') ++end;
        if (end < n && text[end] == '\n') ++end;
        start = end;
    }
}

std::vector<std::string> ReadSources(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec) && IsPascalFile(it->path())) files.push_back(it->path());
    }
    // The limit cuts the list of files short, so without a fixed order the lines kept would depend
    // on how the file system lists its folders.
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines;
    for (const fs::path& file : files) {
        if (lines.size() >= CorpusMaxLines) break;
        // Binary mode leaves the line breaks as they are in the file, for AppendLines to split. A
        // file that cannot be opened reads as empty text and adds no lines.
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A NUL would end the text where the controls read it as a C string; such files are skipped.
        if (text.find('\0') != std::string::npos) continue;
        AppendLines(text, lines, CorpusMaxLines);
    }
    return lines;
}

struct TCorpus {
    std::vector<std::string> Lines;
    std::string Source;
};

// Built at the first call and kept for the rest of the process, so a later change of the
// environment variable has no effect and references to its members stay valid.
const TCorpus& Corpus() {
    static const TCorpus corpus = [] {
        TCorpus c;
        const fs::path folder = SourceFolder();
        if (!folder.empty()) {
            c.Lines = ReadSources(folder);
            c.Source = folder.string();
        }
        // Also reached when a folder was found but yielded no lines; the source recorded above is
        // then replaced.
        if (c.Lines.empty()) {
            c.Lines = GeneratedPascalLines(CorpusMaxLines);
            c.Source = "generated";
        }
        return c;
    }();
    return corpus;
}

// A small linear congruential generator: the same text on every machine.
struct TRandom {
    uint32_t Seed;
    // Gives a number from 0 to bound - 1; bound must not be 0. The unsigned arithmetic wraps at 32
    // bits by definition. The low 8 bits are dropped because in such a generator they repeat after
    // short periods. From seed 12345 the next seed is 87628868, shifted 342300, which for a bound
    // of 20 gives 0.
    uint32_t Next(uint32_t bound) {
        Seed = Seed * 1664525u + 1013904223u;
        return (Seed >> 8) % bound;
    }
};

}  // namespace

const std::vector<std::string>& CorpusLines() { return Corpus().Lines; }

// Repeats the corpus from its start until `count` lines are reached: 250 lines from a corpus of
// 100 are taken as 100, 100 and 50. The loop ends only because the corpus is not empty, which the
// generated fallback provides as long as CorpusMaxLines is above 0.
std::vector<std::string> CorpusLines(size_t count) {
    const std::vector<std::string>& all = CorpusLines();
    std::vector<std::string> lines;
    lines.reserve(count);
    while (lines.size() < count) {
        const size_t take = std::min(count - lines.size(), all.size());
        lines.insert(lines.end(), all.begin(), all.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return lines;
}

// Every line, the last included, ends in CR LF, whatever break it had in its source.
std::string CorpusText(size_t count) {
    std::string text;
    for (const std::string& line : CorpusLines(count)) {
        text += line;
        text += "\r\n";
    }
    return text;
}

const std::string& CorpusSource() { return Corpus().Source; }

std::vector<std::string> GeneratedPascalLines(size_t count) {
    static const char* const names[] = {"Result", "Count", "Index", "FItems", "Buffer", "Len", "P", "S",
                                        "Value", "Node", "Code", "Flags", "List", "Item", "Size", "I", "J"};
    static const char* const types[] = {"Integer", "LongInt", "Cardinal", "Boolean", "PChar", "AnsiString",
                                        "Pointer", "TObject", "SizeInt", "Byte", "Word", "Double"};
    static const char* const calls[] = {"Inc", "Dec", "Move", "FillChar", "Exit", "WriteLn", "Assert",
                                        "SetLength", "Copy", "Pos", "Length", "GetMem", "FreeMem"};
    // The fixed seed starts the same sequence at every call. Adding, removing or reordering a draw
    // changes all the text after it, and with it what the benchmarks measure.
    TRandom r{12345u};
    std::vector<std::string> lines;
    lines.reserve(count);
    auto name = [&] { return std::string(names[r.Next(std::size(names))]); };
    auto number = [&] {
        switch (r.Next(4)) {
        case 0: return std::string("$") + "0123456789ABCDEF"[r.Next(16)] + "0123456789ABCDEF"[r.Next(16)];
        default: return std::to_string(r.Next(5000));
        }
    };
    // Nesting level, two spaces each. It never falls below 1: a routine heading sets it back to 1,
    // and "end;" stops there.
    int depth = 1;
    while (lines.size() < count) {
        const std::string indent(static_cast<size_t>(2 * depth), ' ');
        std::string line;
        switch (r.Next(20)) {
        case 0: line.clear(); break;
        case 1: line = "{ " + name() + " holds the " + name() + " of the " + name() + " being read }"; break;
        case 2: line = indent + "// " + name() + " must not exceed " + number(); break;
        case 3:
            // The one case that adds three lines: two here, the third after the switch.
            lines.push_back("(*");
            lines.push_back("  The " + name() + " and its " + name() + " are kept in the " + name() + ".");
            line = "*)";
            break;
        case 4: line = "procedure T" + name() + "." + name() + "(const " + name() + ": " + types[r.Next(std::size(types))] + ");"; depth = 1; break;
        case 5: line = "function " + name() + "(" + name() + ": " + types[r.Next(std::size(types))] + "): " + types[r.Next(std::size(types))] + ";"; depth = 1; break;
        case 6: line = "var"; break;
        case 7: line = indent + name() + ", " + name() + ", " + name() + ": " + types[r.Next(std::size(types))] + "; // " + name(); break;
        case 8: line = indent + "begin"; ++depth; break;
        // The indent computed above belongs to the old level, so it is made again for "end;" to
        // line up with its "begin".
        case 9: depth = std::max(1, depth - 1); line = std::string(static_cast<size_t>(2 * depth), ' ') + "end;"; break;
        case 10: line = indent + "if " + name() + " > " + number() + " then"; break;
        case 11: line = indent + "for " + name() + " := 0 to " + name() + " - 1 do"; break;
        case 12: line = indent + "while " + name() + " <> nil do"; break;
        case 13: line = indent + name() + " := '" + name() + " not found: ' + " + name() + "; // " + name(); break;
        case 14: line = indent + calls[r.Next(std::size(calls))] + "(" + name() + ", " + number() + "); { " + name() + " of " + name() + " }"; break;
        // Draws 15 to 19 all land here, so about a quarter of the rounds give an assignment.
        default: line = indent + name() + " := " + name() + " + " + number() + " * " + name() + "; { " + name() + " }"; break;
        }
        lines.push_back(std::move(line));
    }
    // A block comment can overshoot by two lines: with 9 of 10 lines made it brings the list to
    // 12, and the cut leaves its "(*" as the last line.
    lines.resize(count);
    return lines;
}
