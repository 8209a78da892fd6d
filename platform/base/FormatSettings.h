// The user's number format settings that the floating-point text conversions follow.
#pragma once

#include "platform/base/Api.h"

KIV_API_BEGIN

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC or LANG, read once), '.' when
// the locale is not installed or its separator is not one byte. A program or test may set it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

KIV_API_END
