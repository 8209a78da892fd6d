// Registers the form designer and its elements with the class registry.
#pragma once

#include "platform/base/Api.h"

KIV_API_BEGIN

void RegisterDesignerClasses();

KIV_API_END
