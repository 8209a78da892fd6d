// Registers the highlighting components with the class registry.
#include "components/highlight/HighlightClasses.h"

#include "platform/classes/ClassInfo.h"

void RegisterHighlightClasses() {}
