// The SDL2 backend: one native window per shown form, input translated to the window system's
// input path, the desktop clipboard in UTF-8 converted at the edge, cursor shapes, the real clock.
#pragma once

#include <memory>

#include "platform/base/Api.h"
#include "platform/win/Backend.h"

KIV_API_BEGIN

/// Creates and installs the SDL backend; returns nullptr (with a message on stderr) when no
/// display can be opened. SDL's drivers that show nothing (offscreen, dummy) count only when asked
/// for by name through SDL_VIDEODRIVER, as tests do.
std::unique_ptr<IBackend> CreateSdlBackend();

KIV_API_END
