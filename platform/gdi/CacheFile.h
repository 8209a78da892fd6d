// The files the font engine keeps between runs (the font answers, the rendered glyphs): where they
// live, and reading and writing them whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// $XDG_CACHE_HOME/kiv/<stem>-<program> (or ~/.cache/kiv/...), the program's name made safe for a
// file name; empty when KIV_FONT_CACHE=off or there is no cache folder.
std::string CacheFilePath(std::string_view stem);

// The whole file, or nothing where it cannot be read as a whole, is a symbolic link, is not a
// regular file or is larger than `maxBytes`.
std::optional<std::string> ReadCacheFile(const std::string& path, size_t maxBytes);

// Writes the file whole: beside it first, then renamed over it, so that a reader sees the old file
// or the new one. The folders are made as needed, private to the user. False where it fails.
bool WriteCacheFile(const std::string& path, std::string_view bytes);

// A file's identity as the caches record it: device, inode, type, size and modification time in
// nanoseconds; "-" where it cannot be read.
std::string FileIdentity(const std::string& path);

// The program's own path (/proc/self/exe), empty where it cannot be read.
std::string ProgramPath();
