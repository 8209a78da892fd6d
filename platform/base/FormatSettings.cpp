// The user's number format settings, read from the locale the environment names.
#include "platform/base/FormatSettings.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

char LocaleSeparator() {
    // Only the numeric category is loaded, into a locale object of its own: the process's C
    // locale (and with it every stream and printf of the program) stays as it is.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char separator = radix && std::strlen(radix) == 1 ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

char& Separator() {
    static char separator = LocaleSeparator();
    return separator;
}

}  // namespace

char DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(char separator) { Separator() = separator; }
