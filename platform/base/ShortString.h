// Fixed-capacity short strings: a length byte and room for N bytes, kept inline in a record.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

// Every write keeps the first N bytes of the text written; the rest is dropped without a word.
template <size_t N>
class TShortString {
    static_assert(N >= 1 && N <= 255, "a short string's length is one byte");
public:
    static constexpr size_t Capacity = N;

    TShortString() = default;
    template <class S>
        requires std::convertible_to<const S&, std::string_view>
    TShortString(const S& text) { Assign(text); }   // NOLINT: entries are filled from text
    template <class S>
        requires std::convertible_to<const S&, std::string_view>
    TShortString& operator=(const S& text) {
        Assign(text);
        return *this;
    }

    void Assign(std::string_view text) {
        FLength = static_cast<uint8_t>(std::min(text.size(), N));
        std::copy_n(text.data(), FLength, FChars.data());
    }
    size_t Length() const { return FLength; }
    bool Empty() const { return FLength == 0; }
    std::string_view View() const { return {FChars.data(), FLength}; }
    AnsiString Str() const { return AnsiString(View()); }
    operator std::string_view() const { return View(); }

    friend bool operator==(const TShortString& a, const TShortString& b) { return a.View() == b.View(); }
    friend bool operator==(const TShortString& a, std::string_view b) { return a.View() == b; }

private:
    uint8_t FLength = 0;
    std::array<char, N> FChars{};
};

KIV_API_END
