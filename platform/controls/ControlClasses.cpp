// Registers TForm and the component model's classes with the class registry.
#include "platform/controls/ControlClasses.h"

#include "platform/classes/ClassInfo.h"

void RegisterControlClasses() {}
