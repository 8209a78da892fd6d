// The font engine's cache files: their place, and reading and writing them whole.
#include "platform/gdi/CacheFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// A relative value counts as unset, just like a missing or empty one, so the cache folder does not
// depend on the working directory.
std::string AbsoluteVariable(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".", so the result is never empty for
// such paths.
std::string Dirname(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Has to agree with the 16 in PathHash's format, because SplitHash finds the hash by counting back
// from the end of a name.
constexpr size_t HashDigits = 16;

// FNV-1a over the program's path: short, stable across runs and builds.
std::string PathHash(std::string_view path) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Taken as unsigned so that a byte above 0x7F changes only the low eight bits before the
    // multiplication; sign extension would give another hash, and so another file name.
    for (unsigned char c : path) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char text[HashDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

bool IsHash(std::string_view s) {
    return s.size() == HashDigits &&
           s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "<name>-<hash>" split into the name and the hash; nullopt where the name does not end so.
std::optional<std::pair<std::string_view, std::string_view>> SplitHash(std::string_view name) {
    // The 2 stands for the dash and at least one character of name, so the shortest match has 18
    // characters. Both returned views point into `name`.
    if (name.size() < HashDigits + 2 || name[name.size() - HashDigits - 1] != '-') return std::nullopt;
    const std::string_view hash = name.substr(name.size() - HashDigits);
    if (!IsHash(hash)) return std::nullopt;
    return std::pair{name.substr(0, name.size() - HashDigits - 1), hash};
}

} // namespace

std::string ProgramPath() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
    // counts as failure.
    return n > 0 && static_cast<size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string CacheFilePath(std::string_view stem) {
    if (const char* off = std::getenv("KIV_FONT_CACHE"); off && std::string_view(off) == "off") return {};
    std::string base = AbsoluteVariable("XDG_CACHE_HOME");
    if (base.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty()) return {};
        base = home + "/.cache";
    }
    const std::string path = ProgramPath();
    // With an empty path rfind gives npos, and npos + 1 wraps to 0, so `program` comes out empty
    // and the next check returns.
    std::string program = path.substr(path.rfind('/') + 1);
    if (program.empty()) return {};
    // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. Names that become
    // equal here still get different files, since the hash is taken from the unaltered path.
    for (char& c : program)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            c = '_';
    return base + "/kiv/" + std::string(stem) + "-" + program + "-" + PathHash(path);
}

std::vector<TOtherCopyFile> OtherCopiesCacheFiles(const std::string& path) {
    std::vector<TOtherCopyFile> found;
    const std::string folder = Dirname(path);
    const std::string_view base = std::string_view(path).substr(path.rfind('/') + 1);
    const auto own = SplitHash(base);
    if (!own) return found;
    const std::string_view prefix = own->first;   // "<stem>-<name>"
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        const auto other = SplitHash(name);
        // For "glyphs-app-<own hash>" this takes "glyphs-app" and "glyphs-app-<other hash>", but
        // not the file itself. WriteCacheFile's temporaries drop out because their ".tmp<pid>"
        // ending is no hash.
        if (name == prefix || (other && other->first == prefix && other->second != own->second))
            found.push_back({folder + "/" + std::string(name), name != prefix});
    }
    closedir(dir);
    return found;
}

std::string CompanionCacheFile(const std::string& path, std::string_view stem) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    // The dash is compared too, so a stem must match whole. "/c/faces-app-<hash>" with "glyphs"
    // becomes "/c/glyphs-app-<hash>".
    for (std::string_view own : CacheStems)
        if (path.compare(start, own.size() + 1, std::string(own) + "-") == 0)
            return path.substr(0, start) + std::string(stem) + path.substr(start + own.size());
    return {};
}

std::optional<std::string> ReadCacheFile(const std::string& path, size_t maxBytes) {
    if (path.empty()) return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<std::string> text;
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read
    // even if another is renamed over it meanwhile.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<unsigned long long>(st.st_size) <= maxBytes) {
        text.emplace(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        while (got < text->size()) {
            const ssize_t n = read(fd, text->data() + got, text->size() - got);
            // An error, or an early end because the file shrank, leaves `got` short and the text
            // is dropped below. An empty file skips the loop and yields an empty string, not
            // nullopt.
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != text->size()) text.reset();
    }
    close(fd);
    return text;
}

bool WriteCacheFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const std::string folder = Dirname(path);
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b" on the round where no
    // slash is left. Folders that exist keep their permissions.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // The process id keeps two processes from writing to one temporary, and staying in the
    // target's folder keeps the rename within one file system.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // close comes first so that it runs even after a short write; it can also report a write error
    // that was delayed until then.
    const bool ok = close(fd) == 0 && written == bytes.size();
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Follows symbolic links, so the identity is that of the target.
std::string FileIdentity(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "-";
    return FileIdentity(st);
}

// The mode is printed whole, in octal, so a change of permissions alone also changes the identity.
std::string FileIdentity(const struct stat& st) {
    char text[160];
    std::snprintf(text, sizeof text, "%llx:%llx:%o:%lld:%lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<unsigned>(st.st_mode),
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    return text;
}
