// Test helper: builds designer element blocks byte by byte, and their form description text.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TElementRecord {
    TElementRecord(std::string className, int32_t left = 0, int32_t top = 0, int32_t width = 0, int32_t height = 0,
                   uint8_t enabled = 1, std::string text = "", int32_t min = 0, int32_t max = 0)
        : ClassName(std::move(className)), Left(left), Top(top), Width(width), Height(height), Enabled(enabled),
          Text(std::move(text)), Min(min), Max(max) {}
    std::string ClassName;
    int32_t Left, Top, Width, Height;
    uint8_t Enabled;
    std::string Text;
    int32_t Min, Max;   // written for spin edits (class name in any case)
};

inline void PutInt32(std::vector<uint8_t>& b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// A 201-byte slot: length byte, the bytes, then `filler` up to the end.
inline void PutSlot(std::vector<uint8_t>& b, const std::string& s, uint8_t filler = 0) {
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), 200 - std::min<size_t>(s.size(), 200), filler);
}

inline bool IsSpinEditName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "tkivspinedit";
}

inline void PutRecord(std::vector<uint8_t>& b, const TElementRecord& r, uint8_t filler = 0) {
    PutSlot(b, r.ClassName, filler);
    PutInt32(b, r.Left);
    PutInt32(b, r.Top);
    PutInt32(b, r.Width);
    PutInt32(b, r.Height);
    b.push_back(r.Enabled);
    PutSlot(b, r.Text, filler);
    if (IsSpinEditName(r.ClassName)) {
        PutInt32(b, r.Min);
        PutInt32(b, r.Max);
    }
}

// The block for `records`; `count` overrides the element count in front of them.
inline std::vector<uint8_t> ElementBlock(const std::vector<TElementRecord>& records,
                                         std::optional<int32_t> count = std::nullopt, uint8_t filler = 0) {
    std::vector<uint8_t> b;
    PutInt32(b, count.value_or(static_cast<int32_t>(records.size())));
    for (const auto& r : records)
        PutRecord(b, r, filler);
    return b;
}

// A form description holding one designer with the block as Controls.UnterKomponenten.
inline std::string DesignerFormText(const std::vector<uint8_t>& block, const std::string& extraProps = "") {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < block.size(); ++i) {
        if (i % 32 == 0)
            hex += "\n      ";
        hex += digits[block[i] >> 4];
        hex += digits[block[i] & 15];
    }
    return "object Form1: TForm\n"
           "  Left = 0\n"
           "  Top = 0\n"
           "  Width = 420\n"
           "  Height = 300\n"
           "  object KivEditor1: TKivEditor\n"
           "    Left = 10\n"
           "    Top = 10\n"
           "    Width = 380\n"
           "    Height = 200\n" +
           extraProps +
           "    Controls.UnterKomponenten = {" + hex + "}\n"
           "  end\n"
           "end\n";
}
