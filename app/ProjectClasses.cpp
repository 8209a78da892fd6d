// Every library registers its own classes; this is the one list of them.
#include "app/ProjectClasses.h"

#include "app/Unit1.h"
#include "app/gallery/GalleryForm.h"
#include "app/workbench/WorkbenchForm.h"
#include "components/designer/DesignerClasses.h"
#include "components/highlight/HighlightClasses.h"
#include "components/valuelist/ValueListClasses.h"
#include "platform/classes/ClassInfo.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"

// Fills the registry in which form reading looks classes up by name, so it has to run before the
// first form is created; the demo's main calls it ahead of Application->CreateForm. The form
// classes follow the libraries' component classes.
void RegisterProjectClasses() {
    RegisterControlClasses();
    RegisterStdCtrlClasses();
    RegisterHighlightClasses();
    RegisterDesignerClasses();
    RegisterValueListClasses();
    RegisterClasses({&TForm1::StaticClass(), &TGalleryForm::StaticClass(), &TWorkbenchForm::StaticClass()});
}
