// The filer handed to DefineProperties: binary and custom properties outside the property table.
#pragma once

#include <functional>
#include <string>

#include "platform/base/Api.h"
#include "platform/classes/Stream.h"

KIV_API_BEGIN

class TFiler {
public:
    virtual ~TFiler() = default;
    // A binary property: the reader calls `read` with a stream positioned at the block's first byte
    // (the stream holds exactly the block); the writer calls `write` with an empty stream and stores
    // what was written. `hasData` false means the writer leaves the property out.
    virtual void DefineBinaryProperty(const std::string& name, std::function<void(TStream&)> read,
                                      std::function<void(TStream&)> write, bool hasData) = 0;
};

KIV_API_END
