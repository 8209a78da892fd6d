// Helpers for the drawing tests: a small white memory bitmap and its pixels as a picture of characters.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"

// One character per pixel, rows ended by '\n': '.' white, '#' black, others from `legend`
// (pixel 0x00RRGGBB to character), '?' for anything else.
inline std::string Picture(const TSurface& s, const std::map<uint32_t, char>& legend = {}) {
    std::string out;
    for (int y = 0; y < s.Height; ++y) {
        for (int x = 0; x < s.Width; ++x) {
            uint32_t p = s.PixelRGB(x, y);
            auto it = legend.find(p);
            out += it != legend.end() ? it->second : p == 0xFFFFFF ? '.' : p == 0 ? '#' : '?';
        }
        out += '\n';
    }
    return out;
}

// A memory DC holding a white bitmap of the given size.
class TPixelCanvas {
public:
    TPixelCanvas(int width, int height) {
        FDC = CreateCompatibleDC(nullptr);
        FBitmap = CreateBitmap(width, height);
        FOld = SelectObject(FDC, FBitmap);
    }
    ~TPixelCanvas() {
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
        DeleteObject(FBitmap);
    }
    TPixelCanvas(const TPixelCanvas&) = delete;
    TPixelCanvas& operator=(const TPixelCanvas&) = delete;

    HDC DC() const { return FDC; }
    TSurface& Surface() const { return *GetBitmapSurface(FBitmap); }

    std::string Picture(const std::map<uint32_t, char>& legend = {}) const;

private:
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
};

inline std::string TPixelCanvas::Picture(const std::map<uint32_t, char>& legend) const {
    return ::Picture(Surface(), legend);
}

// A pen or brush selected for the life of the guard, deleted afterwards.
class TSelected {
public:
    TSelected(HDC dc, HGDIOBJ obj) : FDC(dc), FObj(obj), FOld(SelectObject(dc, obj)) {}
    ~TSelected() {
        SelectObject(FDC, FOld);
        DeleteObject(FObj);
    }
    TSelected(const TSelected&) = delete;
    TSelected& operator=(const TSelected&) = delete;

private:
    HDC FDC;
    HGDIOBJ FObj;
    HGDIOBJ FOld;
};

// Joins picture rows written one per line in a test.
inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) (out += r) += '\n';
    return out;
}
