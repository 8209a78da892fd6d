// Registers the highlighting components with the class registry.
#include "components/highlight/HighlightClasses.h"

#include "components/highlight/KivColor.h"
#include "components/highlight/KivColorMemo.h"
#include "platform/classes/ClassInfo.h"

void RegisterHighlightClasses() {
    RegisterClass(TKivColor::StaticClass());
    RegisterClass(TKivColorMemo::StaticClass());
}
