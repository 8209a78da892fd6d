// Every published property of every registered component class, set in a description, printed,
// read again and printed again: the same text both times and the same value read. The cases come
// from the class registry's property tables, so a class or property added later is covered too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/ProjectClasses.h"
#include "platform/base/NumberText.h"
#include "platform/base/SysColors.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/FormStream.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// A property somewhere under a component: its dotted path and its record.
struct TPropPath {
    std::string Path;
    const TPropInfo* Info;
};

// Values of a property as a description writes them, the class's own default among them.
std::vector<std::string> ValuesOf(const TPropInfo& p, TPersistent* sample) {
    std::vector<std::string> v;
    switch (p.Kind) {
    case TPropKind::Integer: return {"0", "1", "7", "-3", "250"};
    case TPropKind::Boolean: return {"True", "False"};
    case TPropKind::String: return {"''", "'x y'", "'It''s'#13#10"};
    case TPropKind::Color: return {"clRed", "clBtnFace", "clWindow", "1193046"};
    case TPropKind::Enum:
        return p.Names;
    case TPropKind::Set:
        v = {"[]", "[" + p.Names.front() + "]"};
        {
            std::string all;
            for (const std::string& n : p.Names) all += (all.empty() ? "" : ", ") + n;
            v.push_back("[" + all + "]");
        }
        return v;
    case TPropKind::Ident:
        for (const auto& ident : p.Idents) v.push_back(ident.first);
        v.push_back("3");
        return v;
    case TPropKind::Strings: {
        v = {"()", "(\n      'alpha'\n      'beta')"};
        // A list that takes only lines of its own kind (a keystroke table) gets one of its own.
        auto* list = dynamic_cast<TStrings*>(p.GetObject(sample));
        if (list != nullptr && list->Count() > 0) v.push_back("(\n      '" + list->Get(list->Count() - 1) + "')");
        return v;
    }
    case TPropKind::Object:
    case TPropKind::Event:
        break;
    }
    return v;
}

// The settable properties of an object, nested objects' ones by their dotted paths.
void CollectProps(TPersistent* obj, const std::string& prefix, std::vector<TPropPath>& out, int depth = 0) {
    for (const TPropInfo* p : obj->ClassInfo().AllProps()) {
        if (p->Kind == TPropKind::Event)
            continue;
        if (p->Kind == TPropKind::Object) {
            TPersistent* sub = p->GetObject(obj);
            if (sub != nullptr && depth < 4 && !(p->Stored && !p->Stored(obj) && sub->ClassInfo().AllProps().empty()))
                CollectProps(sub, prefix + p->Name + ".", out, depth + 1);
            continue;
        }
        out.push_back({prefix + p->Name + (p->Kind == TPropKind::Strings ? ".Strings" : ""), p});
    }
}

// The object a path leads to under a component, and the property's value there as text.
std::string ValueAt(TPersistent* obj, const std::string& path) {
    std::string rest = path;
    for (size_t dot; (dot = rest.find('.')) != std::string::npos;) {
        const TPropInfo* p = obj->ClassInfo().FindProp(rest.substr(0, dot));
        if (p->Kind == TPropKind::Strings) {
            auto* list = dynamic_cast<TStrings*>(p->GetObject(obj));
            std::string lines;
            for (int i = 0; i < list->Count(); ++i) lines += list->Get(i) + "\n";
            return lines;
        }
        obj = p->GetObject(obj);
        rest = rest.substr(dot + 1);
    }
    const TPropInfo* p = obj->ClassInfo().FindProp(rest);
    return p->Kind == TPropKind::String ? p->GetStr(obj) : IntToStr(p->GetInt(obj));
}

class RoundTrip : public HeadlessTest {
protected:
    RoundTrip() {
        RegisterProjectClasses();
        Designer.SetDesigning(true);
    }
    // Reads under a designing owner, as kivform does.
    std::unique_ptr<TComponent> Read(const std::string& text) { return std::unique_ptr<TComponent>(ReadComponent(text, &Designer)); }
    TComponent Designer{nullptr};
};

// The description a class is tried in: a child of a form, or for a form class the root of the
// project's description of it (a form that needs its components) or of a bare one.
struct TSetting {
    std::string Before, After;  // the property line goes between
    std::string Component;      // the name of the component set, empty for the root
};

std::string RootClassOf(const std::string& text) {
    const size_t colon = text.find(':'), end = text.find_first_of("\r\n");
    return colon < end ? text.substr(colon + 2, end - colon - 2) : "";
}

std::vector<std::string> ProjectDescriptions() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KIV_SOURCE_DIR "/app"))
        if (entry.path().extension() == ".kfm") {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            texts.push_back(text.str());
        }
    return texts;
}

// Integer properties at the ends of their ranges and past them, for every class that has them:
// the ends read and print back, a value past either end is an error naming its line.
TEST_F(RoundTrip, EveryIntegerPropertyTakesItsRangeAndRefusesWhatLiesOutside) {
    int checked = 0;
    for (const TClassInfo* info : RegisteredClasses()) {
        if (info->Create == nullptr || info->InheritsFrom(TForm::StaticClass()))
            continue;
        const std::string before = std::string("object Form1: TForm\n  object X: ") + info->Name + "\n";
        std::unique_ptr<TComponent> sample = Read(before + "  end\nend\n");
        std::vector<TPropPath> props;
        CollectProps(sample->FindComponent("X"), "", props);
        sample.reset();
        for (const TPropPath& prop : props) {
            if (prop.Info->Kind != TPropKind::Integer && prop.Info->Kind != TPropKind::Ident)
                continue;
            ++checked;
            for (int64_t value : {prop.Info->Min, prop.Info->Max}) {
                const std::string text = before + "    " + prop.Path + " = " + std::to_string(value) + "\n  end\nend\n";
                std::unique_ptr<TComponent> root;
                EXPECT_NO_THROW(root = Read(text)) << info->Name << "." << prop.Path << " = " << value;
                if (!root) continue;
                const std::string printed = WriteComponentRes(root.get());
                root.reset();
                std::unique_ptr<TComponent> again;
                EXPECT_NO_THROW(again = Read(printed)) << printed;
                if (again) {
                    EXPECT_EQ(WriteComponentRes(again.get()), printed);
                }
            }
            for (int64_t value : {prop.Info->Min - 1, prop.Info->Max + 1}) {
                const std::string text = before + "    " + prop.Path + " = " + std::to_string(value) + "\n  end\nend\n";
                try {
                    Read(text);
                    ADD_FAILURE() << info->Name << "." << prop.Path << " = " << value << " is taken";
                } catch (const EFormError& e) {
                    EXPECT_EQ(e.Line(), 3);
                    EXPECT_NE(std::string(e.what()).find("out of range for " + prop.Path + ": expected " +
                                                         std::to_string(prop.Info->Min) + " to " + std::to_string(prop.Info->Max)),
                              std::string::npos) << e.what();
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Where the classic controls bound a value themselves, they clamp it as they do at run time;
// where the classic types bound it, reading it is an error. Each row: a control, a property line,
// and the line its print shows (empty: the property is left out, being the default) or the error.
TEST_F(RoundTrip, OutOfRangeValuesAreClampedOrRefusedPropertyByProperty) {
    struct TCase {
        const char* Class;
        const char* Line;
        const char* Printed;   // a line of the print, or "" for none with the property's name
        const char* Error;     // or the error, after "line 3: "
    };
    const TCase cases[] = {
        {"TButton", "Font.Charset = 256", nullptr, "integer out of range for Font.Charset: expected 0 to 255"},
        {"TButton", "Font.Charset = -2147483648", nullptr, "integer out of range for Font.Charset: expected 0 to 255"},
        {"TButton", "Font.Charset = 255", "Font.Charset = OEM_CHARSET", nullptr},
        {"TButton", "Font.Charset = 3", "Font.Charset = 3", nullptr},
        {"TButton", "Font.Size = -2147483648", nullptr,
         "integer out of range for Font.Size: expected -1610612735 to 1610612735"},
        {"TButton", "Font.Size = 1610612736", nullptr, "integer out of range for Font.Size: expected -1610612735 to 1610612735"},
        {"TButton", "Font.Size = 1610612735", "Font.Height = -2147483647", nullptr},
        {"TButton", "Font.Size = -9", "Font.Height = 12", nullptr},
        {"TButton", "Font.Height = -2147483648", "Font.Height = -2147483648", nullptr},
        {"TButton", "Cursor = 32768", nullptr, "integer out of range for Cursor: expected -32768 to 32767"},
        {"TButton", "Cursor = -32768", "Cursor = -32768", nullptr},
        {"TButton", "TabOrder = -2", nullptr, "integer out of range for TabOrder: expected -1 to 2147483647"},
        {"TButton", "TabOrder = 40000", "TabOrder = 0", nullptr},   // the last place: here the only one
        {"TButton", "Left = 2147483648", nullptr, "integer out of range for Left: expected -2147483648 to 2147483647"},
        {"TEdit", "MaxLength = -5", "", nullptr},              // no limit, as 0
        {"TListBox", "ItemIndex = 5", "", nullptr},            // no such item: none selected
        {"TmwCustomEdit", "MaxUndo = -7", "MaxUndo = 0", nullptr},
    };
    for (const TCase& c : cases) {
        const std::string text = std::string("object Form1: TForm\n  object X: ") + c.Class + "\n    " + c.Line + "\n  end\nend\n";
        try {
            std::unique_ptr<TComponent> root = Read(text);
            const std::string printed = WriteComponentRes(root.get());
            ASSERT_NE(c.Printed, nullptr) << c.Line << " is taken:\n" << printed;
            const std::string name = std::string(c.Line).substr(0, std::string(c.Line).find(" ="));
            if (*c.Printed)
                EXPECT_NE(printed.find(std::string("    ") + c.Printed + "\n"), std::string::npos) << c.Line << "\n" << printed;
            else
                EXPECT_EQ(printed.find(name + " ="), std::string::npos) << c.Line << "\n" << printed;
        } catch (const EFormError& e) {
            ASSERT_NE(c.Error, nullptr) << c.Line << ": " << e.what();
            EXPECT_EQ(std::string(e.what()), std::string("line 3: ") + c.Error);
        }
    }
}

TEST_F(RoundTrip, EveryPropertyOfEveryRegisteredClassPrintsReadsAndPrintsTheSame) {
    const std::vector<std::string> descriptions = ProjectDescriptions();
    int tried = 0, read = 0;
    for (const TClassInfo* info : RegisteredClasses()) {
        if (info->Create == nullptr)
            continue;
        const bool isForm = info->InheritsFrom(TForm::StaticClass());
        std::vector<TSetting> settings;
        if (isForm) {
            settings.push_back({std::string("object F: ") + info->Name + "\n", "end\n", ""});
            for (const std::string& text : descriptions)
                if (RootClassOf(text) == info->Name) {
                    const size_t last = text.rfind("end");
                    settings.push_back({text.substr(0, last), text.substr(last), ""});
                }
        } else {
            settings.push_back({std::string("object Form1: TForm\n  object X: ") + info->Name + "\n", "  end\nend\n", "X"});
        }
        // The first way of describing the class that reads without any property set.
        const TSetting* setting = nullptr;
        std::unique_ptr<TComponent> sampleRoot;
        TComponent* sample = nullptr;
        for (const TSetting& s : settings) {
            try {
                sampleRoot = Read(s.Before + s.After);
                sample = s.Component.empty() ? sampleRoot.get() : sampleRoot->FindComponent(s.Component);
                setting = &s;
                break;
            } catch (const EFormError&) {
            }
        }
        ASSERT_NE(setting, nullptr) << info->Name << " reads in no description: give it one under app/";
        std::vector<TPropPath> props;
        CollectProps(sample, "", props);
        std::vector<std::vector<std::string>> values;
        for (const TPropPath& prop : props)
            values.push_back(ValuesOf(*prop.Info, sample));
        sampleRoot.reset();
        for (size_t i = 0; i < props.size(); ++i)
            for (const std::string& value : values[i]) {
                const TPropPath& prop = props[i];
                const std::string text = setting->Before + "    " + prop.Path + " = " + value + "\n" + setting->After;
                const std::string where = std::string(info->Name) + "." + prop.Path + " = " + value;
                ++tried;
                std::unique_ptr<TComponent> first, second;
                try {
                    first = Read(text);
                } catch (const EFormError&) {
                    continue;   // a value the class refuses is an answer, not a loss
                }
                ++read;
                auto component = [&](const std::unique_ptr<TComponent>& root) {
                    return setting->Component.empty() ? root.get() : root->FindComponent(setting->Component);
                };
                const std::string valueRead = ValueAt(component(first), prop.Path);
                const std::string printed = WriteComponentRes(first.get());
                first.reset();   // the second has the same name under the same owner
                try {
                    second = Read(printed);
                } catch (const EFormError& e) {
                    ADD_FAILURE() << where << ": what was printed does not read: " << e.what() << "\n" << printed;
                    continue;
                }
                EXPECT_EQ(ValueAt(component(second), prop.Path), valueRead) << where << "\n" << printed;
                EXPECT_EQ(WriteComponentRes(second.get()), printed) << where;
            }
    }
    // Most values are taken: a reader that refused everything would pass the loop above.
    EXPECT_GT(read, tried * 3 / 4) << read << " of " << tried;
}

}  // namespace
