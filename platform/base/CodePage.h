// Windows-1252: conversion to and from UTF-8 at the edges, case pairs, case-insensitive order.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

/// Unicode code point of a code page byte; the five unassigned codes map to themselves (C1 controls).
char32_t Cp1252ToUnicode(unsigned char c);
/// Code page byte of a code point, or -1 when the code page lacks it.
int UnicodeToCp1252(char32_t cp);

// Text crosses into the system as UTF-8 and back at its edges (files, terminals, other libraries):
// these convert. Every string of code page bytes survives Cp1252ToUtf8 and then Utf8ToCp1252
// unchanged, the five unassigned codes included. The other way round a UTF-8 text comes back
// unchanged only when each of its characters is in the code page: any other character, and each
// malformed sequence, becomes `replacement`, which no conversion can undo. TryUtf8ToCp1252 says
// whether that happened. docs/text-encoding.md has the table and examples.

/// The code page bytes as UTF-8 (each byte one character, two or three UTF-8 bytes above 0x7F).
std::string Cp1252ToUtf8(std::string_view bytes);
/// The UTF-8 text in the code page: a character the code page lacks, and each malformed
/// sequence, becomes `replacement`.
AnsiString Utf8ToCp1252(std::string_view utf8, char replacement = '?');
/// As Utf8ToCp1252, writing the result to `text`; true when nothing was replaced, so that
/// Cp1252ToUtf8(text) gives `utf8` back.
bool TryUtf8ToCp1252(std::string_view utf8, AnsiString& text, char replacement = '?');

/// The code page's own upper/lower case pairs (ASCII, the Latin-1 letters, S/Z/OE with caron pairs, Y diaeresis).
unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);

/// Case-insensitive comparison: one deterministic total order over all 256 codes in which a letter
/// and its other case compare equal; <0, 0, >0. Used by sorted string lists and keyword lookup.
int AnsiCompareText(std::string_view a, std::string_view b);
inline bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }
/// Case-sensitive byte order.
int AnsiCompareStr(std::string_view a, std::string_view b);
/// ASCII-only case-insensitive equality, for identifiers (class and property names).
bool SameText(std::string_view a, std::string_view b);

KIV_API_END
