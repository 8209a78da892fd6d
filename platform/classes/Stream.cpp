// Streams: exact reads and writes over the virtual byte operations, and the memory stream.
#include "platform/classes/Stream.h"

#include <algorithm>
#include <cstring>

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A short read is detected before anything is read, so the buffer and the position stay
    // as they were.
    if (count < 0 || count > Remaining())
        throw EReadError("Stream read error");
    if (count > 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count))
        throw EStreamError("Stream write error");
}

int64_t TStream::Position() { return Seek(0, 1); }

void TStream::SetPosition(int64_t pos) { Seek(pos, 0); }

int64_t TStream::Size() {
    int64_t pos = Seek(0, 1);
    int64_t size = Seek(0, 2);
    Seek(pos, 0);
    return size;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    const auto size = static_cast<int64_t>(FData.size());
    if (count <= 0 || FPosition >= size)
        return 0;
    int64_t n = std::min(count, size - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    int64_t end;
    if (__builtin_add_overflow(FPosition, count, &end))
        return 0;
    if (end > static_cast<int64_t>(FData.size()))
        FData.resize(static_cast<size_t>(end)); // a gap left by seeking past the end reads as zeros
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
    int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = FPosition; break;
    case 2: base = static_cast<int64_t>(FData.size()); break;
    default: throw EStreamError("Invalid seek origin");
    }
    int64_t pos;
    if (__builtin_add_overflow(base, offset, &pos) || pos < 0)
        throw EStreamError("Invalid stream position");
    FPosition = pos;
    return pos;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}
