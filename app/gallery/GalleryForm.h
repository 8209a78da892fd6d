// The gallery's form: the components shown one beside the other, each with labels reporting its
// events.
#pragma once

#include <string>
#include <string_view>

#include "components/designer/KivEditor.h"
#include "components/highlight/KivColor.h"
#include "components/highlight/KivColorMemo.h"
#include "components/valuelist/kivvaluelist.h"
#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/StdCtrls.h"

class TGalleryForm : public TForm {
    KIV_DECLARE_CLASS(TGalleryForm)
public:
    explicit TGalleryForm(TComponent* AOwner);
    ~TGalleryForm() override;

    // Created by the form's description, owned by the form.
    TKivEditor* KivEditor1 = nullptr;
    TLabel* EnterLabel = nullptr;
    TLabel* ClickLabel = nullptr;
    TLabel* TimerLabel = nullptr;
    // The two highlighters side by side; the control takes the memo's text, keywords and fonts.
    TKivColorMemo* ColorMemo1 = nullptr;
    TKivColor* KivColor1 = nullptr;
    TKivValueList* ValueList1 = nullptr;
    TLabel* ValueListLabel = nullptr;

    void KivEditor1ObjectEnter(TObject* Sender, int32_t Objekt);
    void KivEditor1ObjectClick(TObject* Sender, int32_t Objekt);
    void KivEditor1Timer(TObject* Sender);
    void ValueList1ObjectEnter(TObject* Sender, int32_t index);
    void ValueList1ObjectLeave(TObject* Sender, int32_t index, AnsiString& New, const AnsiString& Old, bool& Leave);
    void ValueList1ObjectComplexEdit(TObject* Sender, int32_t index, AnsiString& New);

protected:
    void Loaded() override;

private:
    int FTicks = 0;
    std::string FLastEnter = "-";
    std::string FLastLeave = "-";
    std::string ElementName(int32_t index) const;
    void FillValueList();
    void ShowValueListEvents();
};

// The stored description of TGalleryForm (app/gallery/Gallery.kfm, compiled into the program).
std::string_view GalleryFormDescription();
