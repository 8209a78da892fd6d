// Small component classes for the object model and form description tests: a panel tree with
// every kind of published property, a binary property, a nested object with its own binary
// property, and a form with published methods.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/ClassInfo.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Strings.h"

using TTestKeyEvent = std::function<void(TObject* Sender, int& Key)>;

class TTestFont : public TPersistent {
    KIV_DECLARE_CLASS(TTestFont)
public:
    AnsiString FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    unsigned FStyle = 0;
};

// A nested object whose content is a binary block: a 4-byte count, then that many bytes.
class TTestElements : public TPersistent {
    KIV_DECLARE_CLASS(TTestElements)
public:
    std::vector<uint8_t> FItems;
    void DefineProperties(TFiler& filer) override;
};

class TTestPanel : public TComponent {
    KIV_DECLARE_CLASS(TTestPanel)
public:
    explicit TTestPanel(TComponent* owner);
    ~TTestPanel() override;

    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override { return FParent; }
    std::vector<TComponent*> GetChildren() const override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;

    TTestPanel* FParent = nullptr;
    std::vector<TTestPanel*> FChildren;
    int FLeft = 0;
    AnsiString FCaption;
    bool FVisible = true;
    TColor FColor = clBtnFace;
    int FBevelKind = 0;
    unsigned FAnchors = 0;
    int FCursor = 0;
    std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    std::unique_ptr<TTestElements> FElements = std::make_unique<TTestElements>();
    std::vector<uint8_t> FData;
    TNotifyEvent OnClick;
    TTestKeyEvent OnKey;

    // Loaded calls in order, with how many components the owner held at that moment.
    static std::vector<std::string> LoadedLog;
    static int Alive;
};

// Derives its properties from the panel, adds one, and makes an inner panel of its own (owned
// and parented by itself, like a control's built-in button) that no description mentions.
class TTestLabel : public TTestPanel {
    KIV_DECLARE_CLASS(TTestLabel)
public:
    explicit TTestLabel(TComponent* owner);
    bool FWordWrap = false;
    TTestPanel* FInner;
};

class TTestForm : public TTestPanel {
    KIV_DECLARE_CLASS(TTestForm)
public:
    explicit TTestForm(TComponent* owner);
    void FormClick(TObject* sender) { Clicks.push_back(sender); }
    void FormKey(TObject*, int& key) { key = 0; }
    std::vector<TObject*> Clicks;
};

void RegisterTestClasses();
