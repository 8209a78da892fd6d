// Integer text conversions as the platform's conversion functions read and write them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

// Reads optional leading blanks, an optional sign, then decimal digits or a hexadecimal number
// written with `$`, `0x` or `0X`; nothing may follow. Fails on overflow of the target width.
bool TryStrToInt(std::string_view s, int32_t& value);
// The 64-bit variant: a decimal value must fit in int64; a hexadecimal one has 1..16 digits and is
// taken as a 64-bit pattern.
bool TryStrToInt64(std::string_view s, int64_t& value);
int32_t StrToIntDef(std::string_view s, int32_t defaultValue);
int64_t StrToInt64Def(std::string_view s, int64_t defaultValue);
int32_t StrToInt(std::string_view s); // raises EConvertError naming the text

AnsiString IntToStr(int64_t value);
AnsiString IntToHex(uint64_t value, int digits);

KIV_API_END
