// Registers the highlighting components with the class registry.
#pragma once

#include "platform/base/Api.h"

KIV_API_BEGIN

void RegisterHighlightClasses();

KIV_API_END
