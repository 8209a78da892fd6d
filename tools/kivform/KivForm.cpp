// kivform: checks form descriptions or prints one as the writer lays it out.
#include "tools/kivform/KivForm.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/ProjectClasses.h"
#include "kiv/Version.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormStream.h"

namespace {

// Reads form descriptions from files or standard input, reports their errors on one stream and,
// for print, writes a sound one back on the other. RunKivForm settles the arguments first, then
// sees that a backend exists and the project classes are registered before it reads anything. Each
// input passes through ReadInput and ReadReporting; a failure in either clears a shared flag and
// the loop goes on to the next input. Normal output goes through one TOutput, whose Done comes
// last because a failed flush also changes the exit status.
constexpr const char* kUsage =
    "usage: kivform check FILE...   report every error of each form description, or ok\n"
    "       kivform print FILE      write a form description back as it was understood\n"
    "       kivform --help | --version\n";

constexpr const char* kHelp =
    "\n"
    "A FILE of - is standard input. Errors are written to standard error as\n"
    "FILE:LINE:COLUMN: error: MESSAGE, every error of a file that reading can go on\n"
    "past; at a syntax error the reading of its file stops, and a note says so.\n"
    "print writes nothing when the description has errors.\n"
    "\n"
    "Exit status: 0 when every description is sound, 1 when one has errors or a file\n"
    "cannot be read or the output cannot be written, 2 for wrong usage.\n";

struct TInput {
    std::string Name;   // as messages name it
    std::string Text;
};

// Takes the whole input into memory before any parsing. On failure only the name and the reason
// are set, and the caller must not use the text.
bool ReadInput(const std::string& path, TInput& input, std::string& error) {
    std::ostringstream buffer;
    if (path == "-") {
        input.Name = "<stdin>";
        buffer << std::cin.rdbuf();
        if (std::cin.bad()) {
            error = "read error";
            return false;
        }
        input.Text = buffer.str();
        return true;
    }
    input.Name = path;
    // Binary mode keeps the line endings as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return false;
    }
    input.Text = buffer.str();
    return true;
}

void Report(std::ostream& err, const std::string& file, const EFormError& e, const char* kind = "error") {
    err << file << ':' << e.Line() << ':' << e.Column() << ": " << kind << ": " << e.Text() << '\n';
}

// Reads one description and reports each of its errors in the order of the text; the root
// when it has none.
std::unique_ptr<TComponent> ReadReporting(const TInput& input, TComponent& designer, std::ostream& err) {
    // Errors that reading can go on past are gathered here, and those found before a fatal one are
    // still reported.
    std::vector<EFormError> errors;
    std::unique_ptr<TComponent> root;
    std::unique_ptr<EFormError> fatal;
    try {
        root.reset(ReadComponent(input.Text, &designer, [&](const EFormError& e) { errors.push_back(e); }));
    } catch (const EFormError& e) {
        // The copy outlives the handler, so the fatal error can be printed after the gathered
        // ones.
        fatal = std::make_unique<EFormError>(e);
    }
    // The root's own properties are read before its children, Loaded steps after everything.
    std::stable_sort(errors.begin(), errors.end(), [](const EFormError& a, const EFormError& b) {
        // Line decides first, then column: 7:3, 2:9, 2:4 become 2:4, 2:9, 7:3. Errors at the same
        // place keep the order in which they were found.
        return a.Line() != b.Line() ? a.Line() < b.Line() : a.Column() < b.Column();
    });
    for (const EFormError& e : errors)
        Report(err, input.Name, e);
    if (fatal) {
        Report(err, input.Name, *fatal);
        err << input.Name << ':' << fatal->Line() << ':' << fatal->Column()
            << ": note: stopping at this error; the text after it is not read\n";
        return nullptr;
    }
    // A root may exist despite these errors; it is destroyed here, so print cannot write a partly
    // understood form.
    if (!errors.empty())
        return nullptr;
    return root;
}

// Standard output as kivform writes it: the first failure to write (a full disk) is kept with
// its reason and reported once at the end.
class TOutput {
public:
    explicit TOutput(std::ostream& out) : FOut(out) {}
    void Write(const std::string& text) {
        // After a failure later texts are dropped, which keeps the first reason.
        if (!FOut)
            return;
        // Clearing errno keeps a stale value from an earlier call out of the message.
        errno = 0;
        FOut << text;
        Check();
    }
    bool Done(std::ostream& err) {
        if (FOut) {
            errno = 0;
            // Buffered text may fail to reach the disk only now, so success cannot be known before
            // the flush.
            FOut.flush();
            Check();
        }
        if (FOut)
            return true;
        // The stream can fail without setting errno; the general wording covers that case.
        err << "kivform: error: cannot write the output: " << (FErrno != 0 ? std::strerror(FErrno) : "write error") << '\n';
        return false;
    }
private:
    void Check() {
        if (!FOut && FErrno == 0)
            FErrno = errno;
    }
    // Held by reference, so the stream must outlive this object.
    std::ostream& FOut;
    int FErrno = 0;
};

}  // namespace

int RunKivForm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TOutput output(out);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        output.Write(std::string(kUsage) + kHelp);
        return output.Done(err) ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "--version") {
        output.Write(std::string("kivform ") + KIV_VERSION_STRING + "\n");
        return output.Done(err) ? 0 : 1;
    }
    const bool check = !args.empty() && args[0] == "check";
    const bool print = !args.empty() && args[0] == "print";
    // check takes one or more files, print exactly one.
    if ((!check && !print) || args.size() < 2 || (print && args.size() != 2)) {
        err << kUsage << "Try kivform --help for more.\n";
        return 2;
    }
    // All arguments are looked at before any file is read, so a wrong option at the end stops the
    // run with no partial reports. The size test lets a lone - through as standard input.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].size() > 1 && args[i][0] == '-') {
            err << "kivform: error: unknown option " << args[i] << '\n' << kUsage;
            return 2;
        }

    // Components may create windows while they load; they live in memory here.
    std::unique_ptr<THeadlessBackend> backend;
    // A backend already set up by the caller is kept. One made here lives until the function
    // returns, longer than the components made in the loop.
    if (GetBackend() == nullptr)
        backend = std::make_unique<THeadlessBackend>();
    RegisterProjectClasses();

    bool sound = true;
    for (size_t i = 1; i < args.size(); ++i) {
        TInput input;
        std::string error;
        if (!ReadInput(args[i], input, error)) {
            err << "kivform: error: cannot read " << args[i] << ": " << error << '\n';
            sound = false;
            continue;
        }
        // The root is made under a designing owner, so a form class with a stored description
        // of its own reads this file instead of that description.
        TComponent designer(nullptr);
        designer.SetDesigning(true);
        // Declared after its owner, so the root is destroyed first, while the designer still
        // exists.
        std::unique_ptr<TComponent> root = ReadReporting(input, designer, err);
        if (!root) {
            sound = false;
            continue;
        }
        if (print) {
            try {
                // The description is built in full before Write gets it, so an exception from the
                // writer leaves no partial output.
                output.Write(WriteComponentRes(root.get()));
            } catch (const std::exception& e) {
                err << input.Name << ": error: cannot write the description: " << e.what() << '\n';
                sound = false;
            }
        }
    }
    // One ok stands for all the files together; a single bad one suppresses it.
    if (check && sound)
        output.Write("ok\n");
    // Called before the flag is tested, so a write failure is reported even when a description was
    // already found bad.
    const bool written = output.Done(err);
    return sound && written ? 0 : 1;
}
