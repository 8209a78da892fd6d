// The demo's main form: a keyword memo, a button that creates highlighting text controls, a value
// list, and the hidden memos, designer and editor whose settings come with the form's stored
// description.
#pragma once

#include <string_view>

#include "components/designer/KivEditor.h"
#include "components/highlight/KivColor.h"
#include "components/highlight/KivColorMemo.h"
#include "components/valuelist/kivvaluelist.h"
#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/MwCustomEdit.h"
#include "platform/controls/stdctrls/StdCtrls.h"

class TForm1 : public TForm {
    KIV_DECLARE_CLASS(TForm1)
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

    // The components the stored description creates, in declared order; the form owns them.
    TButton* Button1oooo = nullptr;
    TKivColorMemo* KivColorMemo1 = nullptr;
    TMemo* Memo1 = nullptr;
    TKivEditor* KivEditor1 = nullptr;
    TmwCustomEdit* mwCustomEdit1 = nullptr;
    TButton* Button2 = nullptr;
    TKivValueList* KivValueList1 = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Memo2 = nullptr;

    // Event handlers, bound by name from the description.
    void FormCreate(TObject* Sender);
    void Button1ooooClick(TObject* Sender);
    void KivColorMemo1Change(TObject* Sender);
    void Memo2Change(TObject* Sender);
    void Button2Click(TObject* Sender);

protected:
    void Loaded() override;
};

// The stored description of TForm1 (app/Unit1.kfm, compiled into the program).
std::string_view Unit1FormDescription();

extern TForm1* Form1;
// The highlighting control created last by Button1oooo; nil until the first click. The form owns
// every control it created; this only points at the newest.
extern TKivColor* KivColor1;
