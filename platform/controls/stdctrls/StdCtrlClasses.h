// Registers the standard controls with the class registry.
#pragma once

#include "platform/base/Api.h"

KIV_API_BEGIN

void RegisterStdCtrlClasses();

KIV_API_END
