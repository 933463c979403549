// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the bare window and the tutor side by side, interleaved, many times,
// and prints one Markdown table: each figure's median with its interquartile
// range over the runs, and the tutor's ratio (or difference) to the bare window
// taken pair by pair within this one run.
//   bench_table BIN_DIR [--display :N] [--runs N] [--inprocess-runs N] [--idle-seconds S]
//               [--record NAME CONFIG_HOME]...
// BIN_DIR holds bare_window, velmora_first_paint and lesson_timings. Each
// --record adds the tutor with the class record on, as the velmora.conf under
// CONFIG_HOME names it (NAME says which store in the table), measured beside the
// tutor with the record off in a second table.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// Compares programs by starting them as child processes, again and again, and prints the outcome
// as Markdown. run() spawns one child, reads the pairs of name and number from its stdout and
// hands them back as a map. main and recordTable put one value from each side of a pair into
// Samples, spread() reduces a series to its median and quartiles, and the format functions and
// row() make table lines of these. The children run strictly one after another, since run() waits
// for each to end. A child that fails ends the whole program with code 1.
extern char** environ;

namespace {

// The probe in the child reads the same clock, which counts alike in all processes of the machine,
// so its time of first paint can be set against the time of the spawn taken here.
long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

using Figures = std::map<std::string, double>;

// Starts a program with the given platform and returns the "name value" pairs
// it printed, and the monotonic time just before it was spawned.
Figures run(const std::vector<std::string>& argv, const std::string& platform,
            const std::string& display, long long* spawnedNs = nullptr,
            const std::vector<std::string>& extraEnv = {}) {
    // The inherited platform and display are dropped and set again below. With an empty display
    // the child gets no DISPLAY at all, so an offscreen run does not carry the caller's.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    env.push_back("QT_QPA_PLATFORM=" + platform);
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    // These hold bare pointers into the strings of env and argCopy. Both must be complete before
    // the pointers are taken and stay unchanged until the spawn, as a growing vector would move
    // its strings. Each list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> envp, args;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // A copy, because the spawn wants char* and argv is const.
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy)
        args.push_back(s.data());
    args.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end; the read end is of no use to it and is
    // closed there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Qt's warnings would fill the terminal; kept aside, shown when the run fails.
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps two bench_table programs running at once from sharing the file. The
    // runs within one program reuse the name, and each open empties it.
    const std::string errors =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_table-" + std::to_string(getpid());
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // Read before the spawn, so the cost of making the process counts as part of the start-up.
    const long long before = monotonicNs();
    // args[0] is taken as a path, without a search through PATH.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    if (spawnedNs)
        *spawnedNs = before;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the reading starts: while it is open,
    // read would wait for an end of file that cannot come.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // Read to the end before waitpid. The other way round, a child that fills the pipe would block
    // on writing while this side waits for it to end.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    Figures figures;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline is still taken; at then passes the end of the text and the
        // loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Pairs "name value name value ..." on a line.
        char name[128];
        double value = 0;
        int used = 0;
        const char* p = line.c_str();
        // The line "first-paint-ns 500 rss-kib 300" gives two entries: %n tells how far the first
        // pair reached and p moves on by that much. %n is not counted in the result, hence 2. The
        // first word not followed by a number ends the line. A name printed twice keeps its later
        // value.
        while (std::sscanf(p, "%127s %lf%n", name, &value, &used) == 2) {
            figures[name] = value;
            p += used;
        }
    }
    // Besides a signal or a nonzero exit code, a run without a single figure counts as failed. One
    // missing name does not: the callers read the map with [], which gives 0 for it.
    const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0 || figures.empty();
    if (failed) {
        // args also holds the closing null pointer, so a size above 2 means that there is an
        // argument after the program's name.
        std::fprintf(stderr, "%s %s failed (status %d, %zu figures); what it said:\n", args[0],
                     args.size() > 2 ? args[1] : "", status, figures.size());
        if (FILE* said = std::fopen(errors.c_str(), "r")) {
            for (int c; (c = std::fgetc(said)) != EOF;)
                std::fputc(c, stderr);
            std::fclose(said);
        }
    }
    // Removed before the exit below, so the file goes after a failed run as well.
    unlink(errors.c_str());
    if (failed)
        std::exit(1);
    return figures;
}

struct Spread {
    double median, low, high;
};

// Takes its own copy, because sorting the caller's series would break the pairing by index in
// Samples. An empty series gives three zeros.
Spread spread(std::vector<double> v) {
    if (v.empty())
        return {0, 0, 0};
    std::sort(v.begin(), v.end());
    // Quantile by linear interpolation between neighbours. For 1, 2, 3, 10 the median sits at 1.5
    // and is 2.5, the lower quartile at 0.75 is 1.75, the upper at 2.25 is 4.75. With a single
    // value, j is held at index 0 and all three are that value.
    auto q = [&](double f) {
        const double at = f * double(v.size() - 1);
        const auto i = static_cast<std::size_t>(at);
        const std::size_t j = std::min(i + 1, v.size() - 1);
        return v[i] + (v[j] - v[i]) * (at - double(i));
    };
    return {q(0.5), q(0.25), q(0.75)};
}

// A spread of 12.34, 11.9 and 13 in ms with one decimal reads "12.3 ms (11.9-13.0)".
std::string format(const Spread& s, const char* unit, int decimals) {
    char text[160];
    std::snprintf(text, sizeof text, "%.*f %s (%.*f-%.*f)", decimals, s.median, unit, decimals,
                  s.low, decimals, s.high);
    return text;
}

// A difference, with its sign.
std::string formatDifference(const Spread& s, const char* unit, int decimals) {
    // Both bounds carry a sign as well, so "to" stands between them, where a dash would run into a
    // minus: "+1.25 MiB (-0.10 to +1.40)".
    char text[160];
    std::snprintf(text, sizeof text, "%+.*f %s (%+.*f to %+.*f)", decimals, s.median, unit,
                  decimals, s.low, decimals, s.high);
    return text;
}

// Five cells, to match the headings that main and recordTable print. The text goes in unchanged,
// so a pipe sign inside it would split the cell.
void row(const std::string& figure, const std::string& bare, const std::string& tutor,
         const std::string& ratio, const std::string& goal) {
    std::printf("| %s | %s | %s | %s | %s |\n", figure.c_str(), bare.c_str(), tutor.c_str(),
                ratio.c_str(), goal.c_str());
}

// One index is one pair of runs in all four series. The ratio is taken within each pair and its
// median later, which is not the ratio of the medians: the pairs 10 and 12, 20 and 20, 40 and 44
// give ratios 1.2, 1.0 and 1.1, so 1.1, while both medians are 20.
struct Samples {
    std::vector<double> bare, tutor, ratio, difference;
    void add(double b, double t) {
        bare.push_back(b);
        tutor.push_back(t);
        // A zero base gives ratio 0. Zero by zero would be NaN, which has no place in the order
        // that the sort in spread() relies on.
        ratio.push_back(b > 0 ? t / b : 0);
        difference.push_back(t - b);
    }
};

// The tutor with the class record on beside the same tutor with it off, pair by
// pair in this one run: start-up (with --pupil, so no window comes first) and
// the key, whose exercises go to the writer's thread as they end.
void recordTable(const std::vector<std::pair<std::string, std::string>>& records,
                 const std::vector<std::pair<std::string, std::string>>& platforms,
                 const std::string& tutor, const std::string& timings, int runs,
                 int inprocessRuns) {
    const std::string pupil = "Ελένη";
    std::printf("\n| Figure | Record off | Record on | On against off, pair by pair | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const auto& [name, home] : records) {
        // Given to the runs with the record on alone. The state goes into a folder under the same
        // home, so two stores with different homes keep their state apart.
        const std::vector<std::string> on = {"XDG_CONFIG_HOME=" + home,
                                             "XDG_STATE_HOME=" + home + "/state"};
        for (const auto& [platform, disp] : platforms) {
            // In this function the bare side of Samples holds the record off and the tutor side
            // the record on.
            Samples startup, memory;
            for (int i = 0; i < runs; ++i) {
                double ms[2] = {0, 0}, kib[2] = {0, 0};
                for (int k = 0; k < 2; ++k) {
                    // 0 is off, 1 is on. Even rounds start with off, odd rounds with on, and
                    // storing by which puts each result in its own slot whatever the order.
                    const int which = (i + k) % 2;
                    long long spawned = 0;
                    Figures f = which ? run({tutor, "--pupil", pupil}, platform, disp, &spawned, on)
                                      : run({tutor}, platform, disp, &spawned);
                    // Both times are in nanoseconds: a spawn at 5000000000 and a paint at
                    // 5120000000 make 120 ms.
                    ms[which] = (f["first-paint-ns"] - double(spawned)) / 1e6;
                    kib[which] = f["rss-kib"];
                }
                startup.add(ms[0], ms[1]);
                memory.add(kib[0] / 1024, kib[1] / 1024);
            }
            const std::string where = platform == "xcb" ? "under Xvfb" : "offscreen";
            row("start-up, record on " + name + ", " + where, format(spread(startup.bare), "ms", 1),
                format(spread(startup.tutor), "ms", 1), format(spread(startup.ratio), "x", 3),
                "at most 1.05 x");
            // libpq and what it brings (TLS, Kerberos, LDAP) would show here, loaded before the
            // first paint.
            row("resident memory at the first paint, record on " + name + ", " + where,
                format(spread(memory.bare), "MiB", 1), format(spread(memory.tutor), "MiB", 1),
                formatDifference(spread(memory.difference), "MiB", 2), "as off");
        }
        for (const auto& [platform, disp] : platforms) {
            Samples median, p99;
            std::vector<double> during, stored;
            // A copy of the store's settings with the pupil added for lesson_timings, which gets
            // the name through the environment and not as an option.
            std::vector<std::string> withRecord = on;
            withRecord.push_back("LESSON_TIMINGS_RECORD=" + pupil);
            for (int i = 0; i < inprocessRuns; ++i) {
                Figures off = run({timings, "key", "tutor"}, platform, disp);
                Figures t = run({timings, "key", "tutor"}, platform, disp, nullptr, withRecord);
                median.add(off["key-median-us"] / 1000, t["key-median-us"] / 1000);
                p99.add(off["key-p99-us"] / 1000, t["key-p99-us"] / 1000);
                // Taken from the run with the record on alone, so there is nothing to pair it
                // with.
                during.push_back(t["record-stored-during"]);
                stored.push_back(t["record-stored"]);
            }
            const std::string where = platform == "xcb" ? "Xvfb" : "offscreen";
            row("key to screen, median, record on " + name + " (" + where + ")",
                format(spread(median.bare), "ms", 3), format(spread(median.tutor), "ms", 3),
                format(spread(median.ratio), "x", 2), "unchanged");
            row("key to screen, 99th percentile, record on " + name + " (" + where + ")",
                format(spread(p99.bare), "ms", 3), format(spread(p99.tutor), "ms", 3),
                format(spread(p99.ratio), "x", 2), "unchanged");
            char what[160];
            std::snprintf(what, sizeof what,
                          "%.0f exercises a run stored, %.0f of them while the keys were timed",
                          spread(stored).median, spread(during).median);
            row("the record's exercises (" + where + ")", "-", what, "-", "all of them");
        }
    }
    std::printf("\nThe same tutor, started with and without the record, alternately, %d times per "
                "platform; %d runs of each key figure.\n",
                runs, inprocessRuns);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_table BIN_DIR [--display :N] [--runs N] "
                             "[--inprocess-runs N] [--idle-seconds S]\n");
        return 2;
    }
    const std::string bin = argv[1];
    std::string display;
    int runs = 60, inprocessRuns = 7;
    double idleSeconds = 3;
    std::vector<std::pair<std::string, std::string>> records; // name, config home
    // Options come with a value, so the loop moves by two. An option at the very end without its
    // value is passed over, and an unknown one is skipped together with the word after it.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        // This option takes two values, hence the extra step: with it at index 2, the values are
        // at 3 and 4 and the next option is read at 5. With just one value left it matches no
        // branch and is dropped.
        if (option == "--record" && i + 2 < argc) {
            records.emplace_back(argv[i + 1], argv[i + 2]);
            ++i;
        } else if (option == "--display")
            display = argv[i + 1];
        else if (option == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (option == "--inprocess-runs")
            inprocessRuns = std::atoi(argv[i + 1]);
        else if (option == "--idle-seconds")
            idleSeconds = std::atof(argv[i + 1]);
    }
    const std::string bare = bin + "/bare_window", tutor = bin + "/velmora_first_paint",
                      timings = bin + "/lesson_timings";

    std::vector<std::pair<std::string, std::string>> platforms; // name, display
    // The X server goes first when a display is named, which makes it the main platform below.
    // Offscreen is added in any case, so front() has an element to refer to. The references taken
    // from it hold only while the list does not grow.
    if (!display.empty())
        platforms.emplace_back("xcb", display);
    platforms.emplace_back("offscreen", "");
    // The in-process figures on the real X server where there is one.
    const auto& [mainPlatform, mainDisplay] = platforms.front();

    std::printf("| Figure | Bare window | Tutor | Tutor against bare, pair by pair | Goal |\n");
    std::printf("|---|---|---|---|---|\n");

    // Declared outside the loop because it gathers from the main platform only, while the start-up
    // times are gathered anew for each.
    Samples memory;
    for (const auto& [platform, disp] : platforms) {
        Samples startup;
        for (int i = 0; i < runs; ++i) {
            double ms[2] = {0, 0}, kib[2] = {0, 0};
            // Alternate which goes first, so neither always finds the caches warm.
            for (int k = 0; k < 2; ++k) {
                const int which = (i + k) % 2;
                long long spawned = 0;
                Figures f = run({which ? tutor : bare}, platform, disp, &spawned);
                ms[which] = (f["first-paint-ns"] - double(spawned)) / 1e6;
                kib[which] = f["rss-kib"];
            }
            startup.add(ms[0], ms[1]);
            if (platform == mainPlatform)
                memory.add(kib[0] / 1024, kib[1] / 1024);
        }
        const std::string where = platform == "xcb" ? "under Xvfb" : "offscreen";
        row("start-up: exec to the first flushed paint, " + where,
            format(spread(startup.bare), "ms", 1), format(spread(startup.tutor), "ms", 1),
            format(spread(startup.ratio), "x", 2),
            platform == "xcb" ? "at most 1.15 x" : "at most 1.25 x");
    }
    const std::string mainWhere = mainPlatform == "xcb" ? "Xvfb" : "offscreen";
    row("resident memory at the first paint (" + mainWhere + ")",
        format(spread(memory.bare), "MiB", 1), format(spread(memory.tutor), "MiB", 1),
        formatDifference(spread(memory.difference), "MiB", 2), "at most + 2.5 MiB");

    // What start-up leaves to just after the first paint (the window icon) is
    // held a second later; fewer runs, since each lasts that second.
    Samples later;
    // 60 runs make 15 here; anything below 24 makes 5.
    for (int i = 0; i < std::max(5, runs / 4); ++i) {
        double kib[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            // The same alternation as above. No time of spawn is asked for, since only the memory
            // is used from these runs.
            const int which = (i + k) % 2;
            Figures f = run({which ? tutor : bare}, mainPlatform, mainDisplay, nullptr,
                            {"FIRST_PAINT_PROBE_LATER_MS=1000"});
            kib[which] = f["later-rss-kib"];
        }
        later.add(kib[0] / 1024, kib[1] / 1024);
    }
    row("resident memory one second after the first paint (" + mainWhere + ")",
        format(spread(later.bare), "MiB", 1), format(spread(later.tutor), "MiB", 1),
        formatDifference(spread(later.difference), "MiB", 2), "at most + 2.5 MiB");

    for (const auto& [platform, disp] : platforms) {
        Samples median, p99;
        // Figures read from the tutor's runs alone, kept as plain series; their rows have no
        // ratio.
        std::vector<double> digit, paints, pixels, menuBar;
        for (int i = 0; i < inprocessRuns; ++i) {
            Figures b = run({timings, "key", "bare"}, platform, disp);
            Figures t = run({timings, "key", "tutor"}, platform, disp);
            median.add(b["key-median-us"] / 1000, t["key-median-us"] / 1000);
            p99.add(b["key-p99-us"] / 1000, t["key-p99-us"] / 1000);
            digit.push_back(t["digit-us"] / 1000);
            paints.push_back(t["paints-per-key"]);
            pixels.push_back(t["kpixels-per-key"]);
            menuBar.push_back(t["menubar-paints"]);
        }
        const std::string where = platform == "xcb" ? "Xvfb" : "offscreen";
        row("key to screen, median (" + where + ")", format(spread(median.bare), "ms", 3),
            format(spread(median.tutor), "ms", 3), format(spread(median.ratio), "x", 2),
            "under 0.5 ms");
        row("key to screen, 99th percentile (" + where + ")", format(spread(p99.bare), "ms", 3),
            format(spread(p99.tutor), "ms", 3), format(spread(p99.ratio), "x", 2), "under 1.5 ms");
        row("whole exercise per digit, painted (" + where + ")", "-",
            format(spread(digit), "ms", 3), "-", "-");
        char what[200];
        // Each number is the median over the runs, without its quartiles.
        std::snprintf(what, sizeof what, "%.1f widgets, %.1f kpx; menu bar %.0f times in all",
                      spread(paints).median, spread(pixels).median, spread(menuBar).median);
        row("painted per key (" + where + ")", "1 label", what, "-", "the board only");
    }

    // The pauses are timed offscreen even when a display was named, so these rows say nothing of
    // the X server.
    Samples overshoot, early, cpu;
    for (int i = 0; i < inprocessRuns; ++i) {
        Figures b = run({timings, "pause", "bare"}, "offscreen", "");
        Figures t = run({timings, "pause", "tutor"}, "offscreen", "");
        overshoot.add(b["pause-overshoot-median-us"] / 1000, t["pause-overshoot-median-us"] / 1000);
        // Each run reports its own least overshoot, and the least of those is sought below. A
        // median would hide a single pause that ended early.
        early.add(b["pause-overshoot-min-us"] / 1000, t["pause-overshoot-min-us"] / 1000);
        cpu.add(b["pause-cpu-pct"], t["pause-cpu-pct"]);
    }
    row("pause of 43.2 ms: overshoot", "sleep_for: " + format(spread(overshoot.bare), "ms", 3),
        format(spread(overshoot.tutor), "ms", 3),
        formatDifference(spread(overshoot.difference), "ms", 3), "keep (+0.08 ms)");
    char earliest[120];
    // One negative value among all the runs turns the answer to NO. The table is still printed to
    // its end and the exit code stays 0.
    std::snprintf(earliest, sizeof earliest, "least overshoot %.3f ms (never early: %s)",
                  *std::min_element(early.tutor.begin(), early.tutor.end()),
                  *std::min_element(early.tutor.begin(), early.tutor.end()) >= 0 ? "yes" : "NO");
    row("pause: never early", "-", earliest, "-", "never early");
    row("pause: CPU", format(spread(cpu.bare), "%", 3), format(spread(cpu.tutor), "%", 3), "-",
        "keep (0.002-0.05 %)");

    // The first cue has its own series and row, so its cost does not blend into the median of the
    // cues.
    std::vector<double> first, cue;
    for (int i = 0; i < inprocessRuns; ++i) {
        Figures t = run({timings, "cue", "tutor"}, "offscreen", "");
        first.push_back(t["first-cue-overhead-us"] / 1000);
        cue.push_back(t["cue-overhead-median-us"] / 1000);
    }
    row("a cue beyond its own length", "-", format(spread(cue), "ms", 3), "-", "keep (+0.19 ms)");
    row("the first cue beyond its own length", "-", format(spread(first), "ms", 3), "-", "-");

    Samples idle;
    // Half the in-process runs, rounded down, but at least 3: 7 gives 3 and 12 gives 6. Each run
    // idles for the given seconds, twice per round.
    const int idleRuns = std::max(3, inprocessRuns / 2);
    char seconds[32];
    // %g writes 3 as "3" and 0.5 as "0.5", the text handed on as the child's last argument.
    std::snprintf(seconds, sizeof seconds, "%g", idleSeconds);
    for (int i = 0; i < idleRuns; ++i) {
        Figures b = run({timings, "idle", "bare", seconds}, mainPlatform, mainDisplay);
        Figures t = run({timings, "idle", "tutor", seconds}, mainPlatform, mainDisplay);
        idle.add(b["idle-cpu-pct"], t["idle-cpu-pct"]);
    }
    row("idle CPU (" + std::string(mainPlatform == "xcb" ? "Xvfb" : "offscreen") + ")",
        format(spread(idle.bare), "%", 4), format(spread(idle.tutor), "%", 4), "-",
        "keep (0.0002 %)");

    std::printf("\nMedians over the runs, interquartile range in parentheses; %d start-ups of each "
                "program per platform (%d more for the memory a second later), %d runs of each "
                "in-process figure.\n",
                runs, std::max(5, runs / 4), inprocessRuns);
    // Comes last, so a child that fails with the record on ends the program after the main table
    // has been printed; std::exit still flushes it.
    if (!records.empty())
        recordTable(records, platforms, tutor, timings, runs, inprocessRuns);
    return 0;
}
