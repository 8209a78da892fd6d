// Streams: plain reads and writes of a given number of bytes; a read past the end raises EReadError.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Api.h"
#include "platform/classes/Object.h"

KIV_API_BEGIN

class TStream : public TObject {
public:
    // Reads up to count bytes, returns how many were read.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, int origin) = 0; // origin: 0 begin, 1 current, 2 end

    // Reads exactly count bytes or raises EReadError ("Stream read error") and reads nothing more.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count); // raises EStreamError when not all are written
    int64_t Position();
    void SetPosition(int64_t pos);
    int64_t Size();
    int64_t Remaining() { return Size() - Position(); }
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    void Clear();
    const std::vector<uint8_t>& Data() const { return FData; }
private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

KIV_API_END
