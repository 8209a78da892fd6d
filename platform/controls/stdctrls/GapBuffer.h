// A contiguous array with a movable gap: insertions and deletions near the last edit cost no more
// than the elements inserted or deleted.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/base/Api.h"

KIV_API_BEGIN

// Elements [0, Size()) live in one allocation with a gap somewhere among them. An edit first
// moves the gap to its position (copying the elements between the old and the new place), so a
// run of edits at one place moves nothing. T must be trivially copyable.
template <class T>
class TGapBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    int Size() const { return FSize; }

    T operator[](int i) const { return i < FGapStart ? FData[Idx(i)] : FData[Idx(i + FGapLength)]; }
    T& Ref(int i) { return i < FGapStart ? FData[Idx(i)] : FData[Idx(i + FGapLength)]; }

    void Insert(int pos, const T* values, int n) {
        if (n <= 0)
            return;
        Reserve(pos, n);
        std::memcpy(FData.data() + FGapStart, values, sizeof(T) * static_cast<size_t>(n));
        Inserted(n);
    }
    void InsertValue(int pos, int n, T value) {
        if (n <= 0)
            return;
        Reserve(pos, n);
        std::fill_n(FData.data() + FGapStart, n, value);
        Inserted(n);
    }
    void Delete(int pos, int n) {
        if (n <= 0)
            return;
        if (pos == 0 && n == FSize) {
            Clear();
            return;
        }
        MoveGap(pos);
        FGapLength += n;
        FSize -= n;
        // Much emptied: give most of the memory back.
        if (FData.size() > 4096 && Idx(FSize) < FData.size() / 4)
            Regap(std::max(16, FSize / 8));
    }
    void Clear() {
        std::vector<T>().swap(FData);
        FGapStart = FGapLength = FSize = 0;
    }
    // Makes room for `n` elements at `pos`: the gap moves there and grows if it must. The next
    // `n` Append calls then fill it in order.
    void Reserve(int pos, int n) {
        MoveGap(pos);
        if (FGapLength < n)
            GrowGap(n);
    }
    // Adds one element at the gap's start (after Reserve made room for it).
    void Append(T value) {
        if (FGapLength == 0)
            GrowGap(1);
        FData[Idx(FGapStart)] = value;
        Inserted(1);
    }
    // Adds `n` elements at the gap's start (after Reserve made room for them).
    void Append(const T* values, int n) {
        if (n <= 0)
            return;
        if (FGapLength < n)
            GrowGap(n);
        std::memcpy(FData.data() + FGapStart, values, sizeof(T) * static_cast<size_t>(n));
        Inserted(n);
    }
    // Whether the elements are exactly values[0, n).
    bool Equals(const T* values, int n) const {
        if (n != FSize)
            return false;
        const size_t before = Idx(FGapStart), after = Idx(FSize - FGapStart);
        return (before == 0 || std::memcmp(FData.data(), values, sizeof(T) * before) == 0) &&
               (after == 0 || std::memcmp(FData.data() + before + Idx(FGapLength), values + before, sizeof(T) * after) == 0);
    }
    // A pointer to elements [pos, pos + n) in one piece: the gap moves out of that range if it
    // lies inside, to whichever end of the range costs less. Elements outside the range stay
    // where they are, so pointers into other ranges stay valid until the next edit.
    const T* RangePointer(int pos, int n) const {
        if (pos < FGapStart && pos + n > FGapStart) {
            if (FGapStart - pos < pos + n - FGapStart)
                MoveGap(pos);
            else
                MoveGap(pos + n);
        }
        if (FData.empty())
            return nullptr;
        return FData.data() + (pos < FGapStart ? Idx(pos) : Idx(pos + FGapLength));
    }
    // Moves the gap to `pos`, where the next edit is expected.
    void Place(int pos) const { MoveGap(pos); }
    // Copies elements [pos, pos + n) to `out`.
    void CopyTo(int pos, int n, T* out) const {
        if (n <= 0)
            return;
        const int before = std::clamp(FGapStart - pos, 0, n);
        if (before > 0)
            std::memcpy(out, FData.data() + pos, sizeof(T) * static_cast<size_t>(before));
        if (n > before)
            std::memcpy(out + before, FData.data() + Idx(pos + before + FGapLength),
                        sizeof(T) * static_cast<size_t>(n - before));
    }
    // The first position in [pos, end) holding `value`, or `end`; the gap stays where it is.
    int Find(int pos, int end, T value) const {
        static_assert(sizeof(T) == 1, "Find searches bytes");
        if (pos >= end)
            return end;
        const T* d = FData.data();
        if (pos < FGapStart) {
            const int stop = std::min(end, FGapStart);
            if (const void* hit = std::memchr(d + pos, static_cast<unsigned char>(value), Idx(stop - pos)))
                return static_cast<int>(static_cast<const T*>(hit) - d);
            pos = stop;
        }
        if (pos < end) {
            const T* from = d + Idx(pos + FGapLength);
            if (const void* hit = std::memchr(from, static_cast<unsigned char>(value), Idx(end - pos)))
                return pos + static_cast<int>(static_cast<const T*>(hit) - from);
        }
        return end;
    }
    // Bytes held, the gap included.
    size_t Capacity() const { return FData.capacity() * sizeof(T); }

private:
    static size_t Idx(int i) { return static_cast<size_t>(i); }
    void Inserted(int n) {
        FGapStart += n;
        FGapLength -= n;
        FSize += n;
    }
    void MoveGap(int pos) const {
        if (pos == FGapStart || FGapLength == 0) {
            FGapStart = pos;
            return;
        }
        T* d = FData.data();
        if (pos < FGapStart)   // the elements [pos, gap start) go behind the gap
            std::memmove(d + pos + FGapLength, d + pos, sizeof(T) * Idx(FGapStart - pos));
        else                   // the elements after the gap up to pos come before it
            std::memmove(d + FGapStart, d + FGapStart + FGapLength, sizeof(T) * Idx(pos - FGapStart));
        FGapStart = pos;
    }
    void GrowGap(int needed) {
        // The new gap leaves room for later edits in proportion to the size, up to 256 KiB, so
        // growing costs amortized constant time per element while a large buffer holds little
        // more than its elements.
        constexpr int kMaxSlack = static_cast<int>((256 << 10) / sizeof(T));
        Regap(needed + std::max(16, std::min(FSize / 8, kMaxSlack)));
    }
    void Regap(int gap) {
        std::vector<T> data(Idx(FSize) + Idx(gap));
        CopyTo(0, FGapStart, data.data());
        CopyTo(FGapStart, FSize - FGapStart, data.data() + FGapStart + gap);
        FData.swap(data);
        FGapLength = gap;
    }

    mutable std::vector<T> FData;
    mutable int FGapStart = 0;
    mutable int FGapLength = 0;
    int FSize = 0;
};

KIV_API_END
