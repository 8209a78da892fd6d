// Registers the form designer and its elements with the class registry.
#include "components/designer/DesignerClasses.h"

#include "components/designer/KivEditor.h"
#include "platform/classes/ClassInfo.h"

void RegisterDesignerClasses() {
    RegisterClasses({&TKivEditor::StaticClass(), &TKivControl::StaticClass(), &TKivEdit::StaticClass(),
                     &TKivLabel::StaticClass(), &TKivButton::StaticClass(), &TKivSpinEdit::StaticClass(),
                     &TKivCheckBox::StaticClass()});
}
