// The files the font engine keeps between runs (the font answers, the rendered glyphs): where they
// live, and reading and writing them whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

// The stems of the font engine's files: the font answers and the rendered glyphs.
inline constexpr std::string_view CacheStems[] = {"faces", "glyphs"};

// $XDG_CACHE_HOME/kiv/<stem>-<name>-<hash> (or ~/.cache/kiv/...): the program's name made safe for
// a file name and 16 hex digits of a hash of its whole path, so that copies of a program at
// different paths (two build folders, a build and an installed copy) keep files of their own.
// Empty when KIV_FONT_CACHE=off or there is no cache folder.
std::string CacheFilePath(std::string_view stem);

// The files beside `path` of the same stem and program name but of programs at other paths
// ("<stem>-<name>-<other hash>"; `Hashed`), and the file the program had before files were named
// by path ("<stem>-<name>"). Nothing when `path` is not named so.
struct TOtherCopyFile {
    std::string Path;
    bool Hashed = true;
};
std::vector<TOtherCopyFile> OtherCopiesCacheFiles(const std::string& path);

// The file of another stem that belongs with `path` (same folder, name and hash); empty when
// `path` is not named "<stem>-..." with `stem` one of CacheStems.
std::string CompanionCacheFile(const std::string& path, std::string_view stem);

// The whole file, or nothing where it cannot be read as a whole, is a symbolic link, is not a
// regular file or is larger than `maxBytes`.
std::optional<std::string> ReadCacheFile(const std::string& path, size_t maxBytes);

// Writes the file whole: beside it first, then renamed over it, so that a reader sees the old file
// or the new one. The folders are made as needed, private to the user. False where it fails.
bool WriteCacheFile(const std::string& path, std::string_view bytes);

// A file's identity as the caches record it: device, inode, type, size and modification time in
// nanoseconds; "-" where it cannot be read.
std::string FileIdentity(const std::string& path);
// The same from what stat() gave for the file.
std::string FileIdentity(const struct stat& st);

// The program's own path (/proc/self/exe), empty where it cannot be read.
std::string ProgramPath();
