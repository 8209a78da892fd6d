// The SDL2 backend (being written).
#include "platform/backends/sdl/SdlBackend.h"

std::unique_ptr<IBackend> CreateSdlBackend() { return nullptr; }
