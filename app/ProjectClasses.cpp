// Every library registers its own classes; this is the one list of them.
#include "app/ProjectClasses.h"

#include "components/designer/DesignerClasses.h"
#include "components/highlight/HighlightClasses.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"

void RegisterProjectClasses() {
    RegisterControlClasses();
    RegisterStdCtrlClasses();
    RegisterHighlightClasses();
    RegisterDesignerClasses();
}
