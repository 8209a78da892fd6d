// Registers the standard controls with the class registry.
#include "platform/controls/stdctrls/StdCtrlClasses.h"

#include "platform/classes/ClassInfo.h"

void RegisterStdCtrlClasses() {}
