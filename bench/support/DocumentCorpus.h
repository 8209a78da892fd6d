// The text the document benchmarks load: the Free Pascal sources when they are installed, else a
// generated Pascal-like text of the same shape, so the benchmarks run on any machine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most lines a benchmark asks for: the size of the installed Pascal sources it was shaped on.
inline constexpr size_t CorpusMaxLines = 1'540'000;

// The corpus's lines, without line ends, at most CorpusMaxLines. Read once, on first use.
// The sources are taken from the folder named by KIV_PASCAL_SOURCES, else from the Debian
// package fpc-source's location; their Pascal files are read in path order.
const std::vector<std::string>& CorpusLines();
// The first `count` lines; when the corpus is shorter, it is repeated.
std::vector<std::string> CorpusLines(size_t count);
// The same lines joined with CR LF after every line.
std::string CorpusText(size_t count);
// Where the lines came from: the folder read, or "generated".
const std::string& CorpusSource();

// A deterministic Pascal-like text of `count` lines: units, routines, declarations, statements,
// comments of the three kinds, strings and numbers, with the line lengths of real sources.
std::vector<std::string> GeneratedPascalLines(size_t count);
