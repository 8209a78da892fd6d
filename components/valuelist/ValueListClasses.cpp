// Registers the value list with the class registry.
#include "components/valuelist/ValueListClasses.h"

#include "components/valuelist/kivvaluelist.h"
#include "platform/classes/ClassInfo.h"

void RegisterValueListClasses() { RegisterClasses({&TKivValueList::StaticClass()}); }
