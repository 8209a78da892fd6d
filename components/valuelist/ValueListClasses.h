// Registers the value list with the class registry.
#pragma once

#include "platform/base/Api.h"

KIV_API_BEGIN

void RegisterValueListClasses();

KIV_API_END
