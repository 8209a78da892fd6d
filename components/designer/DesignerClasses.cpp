// Registers the form designer and its elements with the class registry.
#include "components/designer/DesignerClasses.h"

#include "platform/classes/ClassInfo.h"

void RegisterDesignerClasses() {}
