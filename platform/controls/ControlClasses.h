// Registers TForm and the component model's classes with the class registry.
#pragma once

#include "platform/base/Api.h"

KIV_API_BEGIN

void RegisterControlClasses();

KIV_API_END
