// Windows-1252: conversion to and from UTF-8 at the edges, case pairs, case-insensitive order.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

// Unicode code point of a code page byte; the five unassigned codes map to themselves (C1 controls).
char32_t Cp1252ToUnicode(unsigned char c);
// Code page byte of a code point, or -1 when the code page lacks it.
int UnicodeToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside the code page become `replacement`; malformed UTF-8 bytes too.
AnsiString Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// The code page's own upper/lower case pairs (ASCII, the Latin-1 letters, S/Z/OE with caron pairs, Y diaeresis).
unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);

// Case-insensitive comparison: one deterministic total order over all 256 codes in which a letter
// and its other case compare equal; <0, 0, >0. Used by sorted string lists and keyword lookup.
int AnsiCompareText(std::string_view a, std::string_view b);
inline bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }
// Case-sensitive byte order.
int AnsiCompareStr(std::string_view a, std::string_view b);
// ASCII-only case-insensitive equality, for identifiers (class and property names).
bool SameText(std::string_view a, std::string_view b);

KIV_API_END
