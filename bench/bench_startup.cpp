// Start-up of the programs on an X display: from launch to the first painted picture on the screen,
// against a minimal SDL program (bench_startup_minimal) that opens the same window with the same
// hints, started the same way, in the same run. The ratio is the figure to read; the machine's
// speed cancels out of it.
//
// The benchmark runs its own Xvfb. It watches the screen through the X damage extension: every
// drawing into a new top-level window is reported, and the window's picture is read back then.
// The first picture of more than one colour counts as painted; pictures of one colour shown before
// it are counted too (`uniform_frames`), as a program should show none.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

std::filesystem::path BuildDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// A child process started with the given arguments and display; stopped by its id.
class TProcess {
public:
    TProcess(const std::vector<std::string>& args, const std::string& display, int stdoutFd = -1) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.emplace_back(*e);
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int devNull = open("/dev/null", O_WRONLY);
        if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        // Xvfb's -displayfd writes to our pipe; nothing else of the children's output matters here.
        if (stdoutFd < 0 && devNull >= 0) posix_spawn_file_actions_adddup2(&actions, devNull, 1);
        if (devNull >= 0) posix_spawn_file_actions_adddup2(&actions, devNull, 2);
        if (posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (devNull >= 0) close(devNull);
    }
    ~TProcess() { Stop(); }
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;
    bool Started() const { return FPid > 0; }

    // Asks the program to quit (SDL turns SIGTERM into a quit event), then insists.
    void Stop() {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
                FPid = -1;
                return;
            }
            usleep(10000);
        }
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
};

// An Xvfb of the benchmark's own, on a display number it picks itself.
class TXvfb {
public:
    TXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        FServer.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                                 "-nolisten", "tcp", "-noreset"},
                        std::string(), fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) FDisplay = ":" + number;
    }
    const std::string& Display() const { return FDisplay; }

private:
    std::optional<TProcess> FServer;
    std::string FDisplay;
};

struct TStart {
    double Ms = 0;                 // launch to the first picture of more than one colour
    int UniformFrames = 0;         // pictures of one colour shown before it
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Title;
};

// Watches the screen for new top-level windows and what is drawn into them.
class TWatcher {
public:
    explicit TWatcher(const std::string& display) {
        FDisplay = XOpenDisplay(display.c_str());
        if (!FDisplay) return;
        int error = 0;
        if (!XDamageQueryExtension(FDisplay, &FDamageEvent, &error)) {
            XCloseDisplay(FDisplay);
            FDisplay = nullptr;
            return;
        }
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });   // windows may go while we look
        XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
        XSync(FDisplay, False);
    }
    ~TWatcher() {
        if (FDisplay) XCloseDisplay(FDisplay);
    }
    bool Ok() const { return FDisplay != nullptr; }

    // Launches a program and waits for its first painted picture (up to 10 s).
    std::optional<TStart> Measure(const std::vector<std::string>& args, const std::string& display) {
        Drain();
        FWindows.clear();
        TStart result;
        const TClock::time_point start = TClock::now();
        TProcess program(args, display);
        if (!program.Started()) return std::nullopt;
        const TClock::time_point deadline = start + std::chrono::seconds(10);
        while (TClock::now() < deadline) {
            if (!XPending(FDisplay)) {
                pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
                poll(&p, 1, 50);
                continue;
            }
            XEvent e;
            XNextEvent(FDisplay, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(FDisplay)) {
                TWindowWatch& w = FWindows[e.xcreatewindow.window];
                w.Handle = XDamageCreate(FDisplay, e.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (e.type == MapNotify && FWindows.count(e.xmap.window)) {
                FWindows[e.xmap.window].Mapped = true;
            } else if (e.type == UnmapNotify && FWindows.count(e.xunmap.window)) {
                FWindows[e.xunmap.window].Mapped = false;
            } else if (e.type == FDamageEvent + XDamageNotify) {
                auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
                auto it = FWindows.find(d->drawable);
                if (it == FWindows.end()) continue;
                XDamageSubtract(FDisplay, d->damage, None, None);
                if (!it->second.Mapped) continue;
                const TClock::time_point seen = TClock::now();
                std::optional<bool> uniform = Uniform(d->drawable, result);
                if (!uniform) continue;
                if (*uniform) {
                    ++result.UniformFrames;
                    continue;
                }
                result.Ms = std::chrono::duration<double, std::milli>(seen - start).count();
                program.Stop();
                return result;
            }
        }
        return std::nullopt;
    }

private:
    struct TWindowWatch {
        ::Damage Handle = 0;
        bool Mapped = false;
    };
    Display* FDisplay = nullptr;
    int FDamageEvent = 0;
    std::map<Window, TWindowWatch> FWindows;

    void Drain() {
        XSync(FDisplay, False);
        while (XPending(FDisplay)) {
            XEvent e;
            XNextEvent(FDisplay, &e);
        }
    }

    // Whether the window's picture is of one colour; its geometry and title go into `out`.
    std::optional<bool> Uniform(Window window, TStart& out) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(FDisplay, window, &a) || a.map_state != IsViewable) return std::nullopt;
        XImage* image = XGetImage(FDisplay, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        const unsigned long first = XGetPixel(image, 0, 0);
        bool uniform = true;
        for (int y = 0; y < a.height && uniform; ++y)
            for (int x = 0; x < a.width; ++x)
                if (XGetPixel(image, x, y) != first) {
                    uniform = false;
                    break;
                }
        XDestroyImage(image);
        Window child;
        XTranslateCoordinates(FDisplay, window, DefaultRootWindow(FDisplay), 0, 0, &out.Left, &out.Top, &child);
        out.Width = a.width;
        out.Height = a.height;
        char* name = nullptr;
        if (XFetchName(FDisplay, window, &name) && name) {
            out.Title = name;
            XFree(name);
        }
        return uniform;
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One iteration starts the program and the minimal program once each, in turns of order; the
// time reported is the program's, the counters give both medians and their ratio.
void StartUp(benchmark::State& state, const char* program) {
    TXvfb xvfb;
    if (xvfb.Display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    TWatcher watcher(xvfb.Display());
    if (!watcher.Ok()) {
        state.SkipWithError("no X display with the damage extension");
        return;
    }
    const std::string programPath = (BuildDir() / "bin" / program).string();
    const std::string minimalPath = (BuildDir() / "bench" / "bench_startup_minimal").string();
    // A first start warms the caches and tells the window the minimal program must open.
    std::optional<TStart> shape = watcher.Measure({programPath}, xvfb.Display());
    if (!shape) {
        state.SkipWithError("the program showed no picture");
        return;
    }
    const std::vector<std::string> minimalArgs = {minimalPath, std::to_string(shape->Left), std::to_string(shape->Top),
                                                  std::to_string(shape->Width), std::to_string(shape->Height),
                                                  shape->Title};
    watcher.Measure(minimalArgs, xvfb.Display());
    std::vector<double> programMs, minimalMs;
    int uniformFrames = 0, minimalUniformFrames = 0;
    int turn = 0;
    for (auto _ : state) {
        std::optional<TStart> own, minimal;
        if (turn++ % 2) {
            minimal = watcher.Measure(minimalArgs, xvfb.Display());
            own = watcher.Measure({programPath}, xvfb.Display());
        } else {
            own = watcher.Measure({programPath}, xvfb.Display());
            minimal = watcher.Measure(minimalArgs, xvfb.Display());
        }
        if (!own || !minimal) {
            state.SkipWithError("a start showed no picture");
            return;
        }
        programMs.push_back(own->Ms);
        minimalMs.push_back(minimal->Ms);
        uniformFrames += own->UniformFrames;
        minimalUniformFrames += minimal->UniformFrames;
        state.SetIterationTime(own->Ms / 1000);
    }
    state.counters["program_ms"] = Median(programMs);
    state.counters["minimal_ms"] = Median(minimalMs);
    state.counters["ratio"] = Median(programMs) / Median(minimalMs);
    state.counters["uniform_frames"] = uniformFrames;
    state.counters["minimal_uniform_frames"] = minimalUniformFrames;
}

BENCHMARK_CAPTURE(StartUp, kivdemo, "kivdemo")->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUp, kivgallery, "kivgallery")->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
