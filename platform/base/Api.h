// What kiv's libraries export when built shared: everything a public header declares between
// KIV_API_BEGIN and KIV_API_END; the libraries are built with hidden visibility otherwise.
#pragma once

/// Opens the declarations of a public header: they keep default visibility in a shared library.
#define KIV_API_BEGIN _Pragma("GCC visibility push(default)")
/// Closes what KIV_API_BEGIN opened.
#define KIV_API_END _Pragma("GCC visibility pop")
