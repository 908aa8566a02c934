// Runs the program and its floors one at a time, each as a process of its own on the display
// in DISPLAY, measures them all from outside in the same way, and prints one table:
// each figure beside its floor from the same run, and their ratio.
//   bench_run <folder of bench_panel and bench_floor> [--smoke]
//   bench_run <folder> --startup [runs]   where the start-up's time goes, stage by stage
//   bench_run <folder> --games [rounds]   the Games tab's rows alone, several times over
// CPU: utime + stime of the process (every thread) over a window that starts two seconds after
// its first paint. Resident memory: VmRSS a few seconds after the process started. Start-up:
// from just before the process is started to its first paint, as the process reports it. Every
// process runs with GDK_GL=disable (see main). The Games tab is measured on a quiet /proc and on
// a crowded one, whose processes the run makes itself (ProcessCrowd) and ends with itself.
#include "bench/BenchProgram.h"
#include "bench/ProcessCrowd.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using namespace std::chrono_literals;

struct Settings {
    Clock::duration cpuWindow = 20s;
    Clock::duration rssAfter = 5s;
    int latencyChanges = 300;
    int startups = 3;  // runs of the bare frame, whose only figure is its start-up
    int manySets = 70; // pedal sets at a start with many
    // A crowded desktop: this many processes of the user, each holding this many descriptors.
    int crowdProcesses = 500;
    int crowdDescriptors = 40;
};

// A private folder with the files the Games tab's runs read: the set's event node, which one
// process (the game) holds open, and the ordinary file the crowd holds. Removed when it goes.
class GamesFiles {
public:
    GamesFiles() {
        for (const std::string* file : {&node, &crowdFile})
            std::ofstream(*file).put('\n');
    }
    ~GamesFiles() {
        std::remove(node.c_str());
        std::remove(crowdFile.c_str());
        rmdir(folder.c_str());
    }
    GamesFiles(const GamesFiles&) = delete;
    GamesFiles& operator=(const GamesFiles&) = delete;

    const std::string folder = MakeFolder();
    const std::string node = folder + "/event90";
    const std::string crowdFile = folder + "/open-file";

private:
    static std::string MakeFolder() {
        const char* const temporary = std::getenv("TMPDIR");
        std::string folder =
            std::string(temporary != nullptr ? temporary : "/tmp") + "/brenvik-bench-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            std::perror("bench_run: mkdtemp");
            std::exit(1);
        }
        return folder;
    }
};

struct Measured {
    double startupMs = 0.0;
    double cpuPercent = 0.0;
    double rssMiB = 0.0;
    std::map<std::string, double> figures;
    // Over the CPU window: each thread's share of one core in per cent, by thread id (the main
    // thread's id is the process's), with its name.
    std::map<int, std::pair<std::string, double>> threadPercent;
    pid_t pid = 0;
};

// utime + stime of a process or thread from its stat file, in seconds; its name in `name`.
double CpuSecondsOf(const std::string& statPath, std::string* name = nullptr) {
    std::ifstream stat(statPath);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it do not.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return 0.0;
    if (name != nullptr)
        *name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::stoull(field);
        if (number == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds(pid_t pid) {
    return CpuSecondsOf("/proc/" + std::to_string(pid) + "/stat");
}

// Each thread's CPU seconds so far, by thread id, with its name.
std::map<int, std::pair<std::string, double>> ThreadCpuSeconds(pid_t pid) {
    std::map<int, std::pair<std::string, double>> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return threads;
    while (const dirent* entry = readdir(folder)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        std::string name;
        const double seconds = CpuSecondsOf(tasks + "/" + entry->d_name + "/stat", &name);
        threads[tid] = {name, seconds};
    }
    closedir(folder);
    return threads;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// One measured process, with its standard output (and, with `errorsToo`, its standard error) read
// line by line.
class Child {
public:
    explicit Child(const std::vector<std::string>& command, bool errorsToo = false) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            std::perror("bench_run: pipe");
            std::exit(1);
        }
        m_started = Clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            if (errorsToo)
                dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            std::vector<char*> argv;
            argv.reserve(command.size() + 1);
            for (const std::string& word : command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            std::perror("bench_run: exec");
            _exit(127);
        }
        close(pipeEnds[1]);
        m_output = pipeEnds[0];
    }
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_output);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    Clock::time_point Started() const { return m_started; }

    // The next line of output, or nothing once `deadline` passes or the output ends.
    std::optional<std::string> ReadLine(Clock::time_point deadline) {
        while (true) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms)
                return std::nullopt;
            pollfd ready{m_output, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[512];
            const ssize_t got = read(m_output, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Waits for the process to end by itself.
    void Wait() {
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_output = -1;
    Clock::time_point m_started;
    std::string m_buffer;
};

// Reads lines until "first-paint"; returns the start-up in milliseconds, or fails the run.
double WaitForFirstPaint(Child& child, const std::string& name) {
    const Clock::time_point deadline = Clock::now() + 60s;
    while (const auto line = child.ReadLine(deadline)) {
        long long paintedNs = 0;
        if (std::sscanf(line->c_str(), "first-paint %lld", &paintedNs) == 1)
            return static_cast<double>(paintedNs - bench::Nanoseconds(child.Started())) / 1e6;
    }
    std::fprintf(stderr, "bench_run: %s never painted\n", name.c_str());
    std::exit(1);
}

// Start-up, resident memory after `rssAfter` and CPU over the window.
Measured RunSteady(const std::vector<std::string>& command, const Settings& settings,
                   bool measureCpu) {
    Child child(command);
    Measured measured;
    measured.startupMs = WaitForFirstPaint(child, command[0] + " " + command[1]);
    const Clock::time_point rssAt = child.Started() + settings.rssAfter;
    const Clock::time_point cpuFrom = Clock::now() + 2s;
    if (rssAt <= cpuFrom) {
        std::this_thread::sleep_until(rssAt);
        measured.rssMiB = ResidentMiB(child.Pid());
    }
    if (!measureCpu) {
        if (measured.rssMiB == 0.0) {
            std::this_thread::sleep_until(rssAt);
            measured.rssMiB = ResidentMiB(child.Pid());
        }
        return measured;
    }
    std::this_thread::sleep_until(cpuFrom);
    measured.pid = child.Pid();
    const auto threadsBefore = ThreadCpuSeconds(child.Pid());
    const double cpuBefore = CpuSeconds(child.Pid());
    const Clock::time_point from = Clock::now();
    if (measured.rssMiB == 0.0) {
        std::this_thread::sleep_until(std::max(rssAt, from));
        measured.rssMiB = ResidentMiB(child.Pid());
    }
    std::this_thread::sleep_until(from + settings.cpuWindow);
    const double cpuAfter = CpuSeconds(child.Pid());
    const auto threadsAfter = ThreadCpuSeconds(child.Pid());
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    measured.cpuPercent = 100.0 * (cpuAfter - cpuBefore) / seconds;
    for (const auto& [tid, after] : threadsAfter) {
        const auto before = threadsBefore.find(tid);
        const double start = before != threadsBefore.end() ? before->second.second : 0.0;
        measured.threadPercent[tid] = {after.first, 100.0 * (after.second - start) / seconds};
    }
    return measured;
}

// A run that prints its figures and quits by itself.
Measured RunToEnd(const std::vector<std::string>& command) {
    Child child(command);
    Measured measured;
    measured.startupMs = WaitForFirstPaint(child, command[0] + " " + command[1]);
    const Clock::time_point deadline = Clock::now() + 10min;
    while (const auto line = child.ReadLine(deadline)) {
        char name[64];
        double value = 0.0;
        if (std::sscanf(line->c_str(), "figure %63s %lf", name, &value) == 2)
            measured.figures[name] = value;
    }
    child.Wait();
    return measured;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The stages one start-up passed on its way to its first paint, as the program reports them with
// BRENVIK_STARTUP_TIMES set: each stage's milliseconds after the process was started, the first
// paint last.
std::map<std::string, double> RunStages(const std::vector<std::string>& command) {
    setenv("BRENVIK_STARTUP_TIMES", "1", 1);
    Child child(command, true);
    unsetenv("BRENVIK_STARTUP_TIMES");
    const auto msAfterStart = [&child](long long ns) {
        return static_cast<double>(ns - bench::Nanoseconds(child.Started())) / 1e6;
    };
    std::map<std::string, double> stages;
    const Clock::time_point deadline = Clock::now() + 60s;
    while (const auto line = child.ReadLine(deadline)) {
        long long ns = 0;
        char stage[64];
        if (std::sscanf(line->c_str(), "startup-stage %lld %63s", &ns, stage) == 2) {
            stages.emplace(stage, msAfterStart(ns));
        } else if (std::sscanf(line->c_str(), "first-paint %lld", &ns) == 1) {
            stages.emplace("first-paint", msAfterStart(ns));
            return stages;
        }
    }
    std::fprintf(stderr, "bench_run: %s never painted\n", command[0].c_str());
    std::exit(1);
}

// Where the start-up's time goes: `runs` start-ups of each command, one after the other in turn,
// and each stage's median time after the start (with the least and the most seen), in the order
// the stages come.
void PrintStages(const std::vector<std::vector<std::string>>& commands, int runs) {
    std::vector<std::map<std::string, std::vector<double>>> seen(commands.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < commands.size(); ++i)
            for (const auto& [stage, ms] : RunStages(commands[i]))
                seen[i][stage].push_back(ms);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::vector<std::pair<double, std::string>> order;
        for (const auto& [stage, times] : seen[i])
            order.emplace_back(Median(times), stage);
        std::sort(order.begin(), order.end());
        std::printf("\n%s %s, %d start-ups: ms after the start\n\n", commands[i][0].c_str(),
                    commands[i][1].c_str(), runs);
        std::printf("| %-24s | %8s | %8s | %8s | %8s |\n", "stage", "median", "step", "least",
                    "most");
        std::printf("|%s|%s|%s|%s|%s|\n", std::string(26, '-').c_str(),
                    std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                    std::string(10, '-').c_str(), std::string(10, '-').c_str());
        double before = 0.0;
        for (const auto& [median, stage] : order) {
            const std::vector<double>& times = seen[i][stage];
            std::printf("| %-24s | %8.1f | %8.1f | %8.1f | %8.1f |\n", stage.c_str(), median,
                        median - before, *std::min_element(times.begin(), times.end()),
                        *std::max_element(times.begin(), times.end()));
            before = median;
        }
    }
}

// The threads of a run that took any CPU, the most first: "main" is the GUI thread.
std::string ThreadShares(const Measured& measured) {
    std::vector<std::pair<double, std::string>> shares;
    for (const auto& [tid, thread] : measured.threadPercent)
        if (thread.second > 0.0)
            shares.emplace_back(thread.second, tid == measured.pid
                                                   ? std::string("main")
                                                   : thread.first + " " + std::to_string(tid));
    std::sort(shares.rbegin(), shares.rend());
    std::string text;
    for (const auto& [percent, name] : shares) {
        char share[96];
        std::snprintf(share, sizeof share, "%s%s %.2f", text.empty() ? "" : ", ", name.c_str(),
                      percent);
        text += share;
    }
    return text;
}

// The Games tab's rows alone, `rounds` times: in each round the page with its chart showing and
// with its Games tab showing, on the machine's own /proc and then on a crowded one, the two in
// turns first from round to round, so that the machine's drift falls on both alike. Prints each
// run with its threads' CPU, the tab's cost over the chart page, and the rounds' median and
// spread.
void PrintGamesRounds(const std::string& panel, const Settings& settings, int rounds) {
    const GamesFiles files;
    const bench::ProcessCrowd game(1, 1, files.node);
    std::vector<double> quiet;
    std::vector<double> crowded;
    const auto pair = [&](bool gamesFirst, const char* where) {
        const std::vector<std::string> chartRun = {panel, "moving"};
        const std::vector<std::string> gamesRun = {panel, "games", files.node};
        Measured chart;
        Measured games;
        if (gamesFirst)
            games = RunSteady(gamesRun, settings, true);
        chart = RunSteady(chartRun, settings, true);
        if (!gamesFirst)
            games = RunSteady(gamesRun, settings, true);
        std::printf("  %-8s chart %6.2f %%, Games tab %6.2f %% (%+.2f); Games tab's threads: %s\n",
                    where, chart.cpuPercent, games.cpuPercent, games.cpuPercent - chart.cpuPercent,
                    ThreadShares(games).c_str());
        std::printf("  %-8s chart's threads: %s\n", "", ThreadShares(chart).c_str());
        std::fflush(stdout);
        return games.cpuPercent - chart.cpuPercent;
    };
    std::printf("Games tab over the page with its chart showing, %d rounds of %.0f s runs\n",
                rounds, std::chrono::duration<double>(settings.cpuWindow).count());
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n", round + 1);
        quiet.push_back(pair(round % 2 == 0, "quiet"));
        const bench::ProcessCrowd crowd(settings.crowdProcesses, settings.crowdDescriptors,
                                        files.crowdFile);
        crowded.push_back(pair(round % 2 != 0, "crowded"));
    }
    for (const auto& [where, points] :
         {std::pair<const char*, const std::vector<double>&>{"quiet /proc", quiet},
          {"crowded /proc", crowded}})
        std::printf("%s: median %+.2f points of one core, least %+.2f, most %+.2f\n", where,
                    Median(points), *std::min_element(points.begin(), points.end()),
                    *std::max_element(points.begin(), points.end()));
}

void Row(const char* figure, double value, const char* floorName, double floor) {
    std::printf("| %-40s | %9.2f | %-24s | %9.2f | %6.2f |\n", figure, value, floorName, floor,
                floor > 0.0 ? value / floor : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "bench_run <folder of the bench programs> [--smoke | --startup [runs] | --games "
            "[rounds]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    // GDK draws a frame with nothing but an empty panel through OpenGL, which loads Mesa and
    // doubles the bare frame's memory; the program never does. Every process here draws without
    // it, so that the floor is the frame and not the GL stack.
    setenv("GDK_GL", "disable", 1);
    const std::string panel = folder + "/bench_panel";
    const std::string floor = folder + "/bench_floor";
    if (argc > 2 && std::strcmp(argv[2], "--startup") == 0) {
        const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
        PrintStages({{panel, "rest"}, {panel, "moving"}, {floor, "frame"}}, runs);
        return 0;
    }
    Settings settings;
    if (argc > 2 && std::strcmp(argv[2], "--games") == 0) {
        PrintGamesRounds(panel, settings, argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
        return 0;
    }
    const bool smoke = argc > 2 && std::strcmp(argv[2], "--smoke") == 0;
    if (smoke) {
        settings.cpuWindow = 2s;
        settings.rssAfter = 2s;
        settings.latencyChanges = 30;
        settings.startups = 1;
    }

    std::vector<double> frameStartups;
    double frameRss = 0.0;
    for (int run = 0; run < settings.startups; ++run) {
        const Measured frame = RunSteady({floor, "frame"}, settings, false);
        frameStartups.push_back(frame.startupMs);
        frameRss = frame.rssMiB;
    }
    const Measured slidersMoving = RunSteady({floor, "sliders"}, settings, true);
    const Measured slidersRest = RunSteady({floor, "sliders", "--rest"}, settings, true);
    const Measured treeMoving = RunSteady({floor, "tree"}, settings, true);
    const Measured treeRest = RunSteady({floor, "tree", "--rest"}, settings, true);
    const Measured moving = RunSteady({panel, "moving"}, settings, true);
    const Measured rest = RunSteady({panel, "rest"}, settings, true);
    const GamesFiles gamesFiles;
    Measured games;
    Measured gamesCrowded;
    Measured movingCrowded;
    {
        const bench::ProcessCrowd game(1, 1, gamesFiles.node);
        games = RunSteady({panel, "games", gamesFiles.node}, settings, true);
        const bench::ProcessCrowd crowd(settings.crowdProcesses, settings.crowdDescriptors,
                                        gamesFiles.crowdFile);
        gamesCrowded = RunSteady({panel, "games", gamesFiles.node}, settings, true);
        movingCrowded = RunSteady({panel, "moving"}, settings, true);
    }
    const Measured trace = RunSteady({panel, "trace"}, settings, true);
    const Measured latency = RunToEnd({panel, "latency", std::to_string(settings.latencyChanges)});
    const Measured oneSet = RunToEnd({panel, "sets", "1"});
    const Measured manySets = RunToEnd({panel, "sets", std::to_string(settings.manySets)});

    const double pollMs = static_cast<double>(bench::kPollPeriod.count());
    const double cpuSeconds = std::chrono::duration<double>(settings.cpuWindow).count();
    std::printf("Brenvik Control Panel bench%s: %u cores, CPU of one core over %.0f s, "
                "%d latency changes\n\n",
                smoke ? " (smoke run)" : "", std::thread::hardware_concurrency(), cpuSeconds,
                settings.latencyChanges);
    std::printf("| %-40s | %9s | %-24s | %9s | %6s |\n", "figure", "value", "floor", "floor",
                "ratio");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(11, '-').c_str(),
                std::string(26, '-').c_str(), std::string(11, '-').c_str(),
                std::string(8, '-').c_str());
    // The page opens on the throttle's tab: pedals moving, its response chart shows.
    Row("CPU %, chart showing, pedals moving", moving.cpuPercent, "widget tree, moving",
        treeMoving.cpuPercent);
    Row("CPU %, chart showing, pedals moving", moving.cpuPercent, "nine sliders, moving",
        slidersMoving.cpuPercent);
    Row("CPU %, Games tab showing, pedals moving", games.cpuPercent, "widget tree, moving",
        treeMoving.cpuPercent);
    Row("CPU %, Games tab showing, pedals moving", games.cpuPercent, "chart showing",
        moving.cpuPercent);
    // The crowd: many processes holding many descriptors, none of them the set's.
    Row("CPU %, Games tab showing, crowded /proc", gamesCrowded.cpuPercent, "widget tree, moving",
        treeMoving.cpuPercent);
    Row("CPU %, Games tab showing, crowded /proc", gamesCrowded.cpuPercent,
        "chart showing, crowded", movingCrowded.cpuPercent);
    Row("CPU %, Trace tab showing, pedals moving", trace.cpuPercent, "widget tree, moving",
        treeMoving.cpuPercent);
    Row("CPU %, pedals at rest", rest.cpuPercent, "widget tree, unchanged", treeRest.cpuPercent);
    Row("CPU %, pedals at rest", rest.cpuPercent, "nine sliders, unchanged",
        slidersRest.cpuPercent);
    const auto figureOf = [](const Measured& measured, const char* name) {
        const auto found = measured.figures.find(name);
        return found != measured.figures.end() ? found->second : -1.0;
    };
    const auto figure = [&](const char* name) { return figureOf(latency, name); };
    for (const char* stage : {"held", "painted"}) {
        for (const char* statistic : {"p50", "p99", "max"}) {
            const std::string key = std::string(stage) + "_" + statistic;
            const std::string label = std::string("latency ms, change to ") +
                                      (std::strcmp(stage, "held") == 0 ? "GetValue" : "paint") +
                                      ", " + statistic;
            Row(label.c_str(), figure(key.c_str()), "poll period", pollMs);
        }
    }
    const double frameMs = bench::kFramePeriod.count();
    for (const char* statistic : {"p50", "p99", "max"}) {
        const std::string key = std::string("chart_painted_") + statistic;
        const std::string label = std::string("latency ms, change to chart paint, ") + statistic;
        Row(label.c_str(), figure(key.c_str()), "poll period + one frame", pollMs + frameMs);
    }
    const std::vector<double> panelStartups = {moving.startupMs, rest.startupMs, latency.startupMs};
    Row("start-up ms to first paint (median of 3)", Median(panelStartups), "bare frame",
        Median(frameStartups));
    const std::string rssLabel =
        "resident MiB " +
        std::to_string(static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(settings.rssAfter).count())) +
        " s after start";
    Row(rssLabel.c_str(), rest.rssMiB, "bare frame", frameRss);
    Row(rssLabel.c_str(), rest.rssMiB, "widget tree, unchanged", treeRest.rssMiB);
    const std::string manyLabel =
        "longest GUI handler ms, " + std::to_string(settings.manySets) + " sets at start";
    Row(manyLabel.c_str(), figureOf(manySets, "longest_handler_ms"), "one set at start",
        figureOf(oneSet, "longest_handler_ms"));
    std::printf("\nChanges made %.0f, reached the slider %.0f, painted %.0f, painted on the chart "
                "%.0f.\n",
                figure("changes"), figure("changes_held"), figure("changes_painted"),
                figure("changes_chart_painted"));
    std::printf(
        "Games tab over the page with its chart showing: %+.2f points of one core on a quiet "
        "/proc, %+.2f with %d more processes holding %d descriptors.\n",
        games.cpuPercent - moving.cpuPercent, gamesCrowded.cpuPercent - movingCrowded.cpuPercent,
        settings.crowdProcesses, settings.crowdProcesses * settings.crowdDescriptors);
    std::printf("%d sets at start: %.0f pages built in %.0f ms; handlers over 100 ms: %.0f (one "
                "set: %.0f).\n",
                settings.manySets, figureOf(manySets, "pages"), figureOf(manySets, "built_ms"),
                figureOf(manySets, "handlers_over_100ms"), figureOf(oneSet, "handlers_over_100ms"));
    return 0;
}
