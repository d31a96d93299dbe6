/*
 * Runs the registered benchmarks and boils their times down to one comparison table. The library
 * hands each batch of finished runs to ReportRuns, which splits the run's name into a case key and
 * a side and stores its time in m_cases. After the last batch Finalize walks m_cases, pairs the
 * times of the two sides and prints the rows. Quiet mode silences the library's own console output
 * but not this table.
 */
#include "Bench/Support/BenchMain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The first three values index Case::times, and SIDE_COUNT gives that array its size.
enum ESide { SIDE_OURS, SIDE_OURS_SYS, SIDE_YARD, SIDE_COUNT };

// Splits "<case>/<side>/<rest>" into the key "<case>/<rest>" and the side.
// Google Benchmark's "/real_time" and "/min_time:..." parts are dropped.
bool SplitName(std::string name, std::string* key, ESide* side) {
    for (const char* drop : {"/real_time", "/process_time"}) {
        const size_t at = name.find(drop);
        if (at != std::string::npos)
            name.erase(at, std::strlen(drop));
    }
    // Cuts from the prefix to the next slash or the end: "sort/ours/64/min_time:0.500" becomes
    // "sort/ours/64", which then yields the key "sort/64".
    for (const char* prefix : {"/min_time:", "/iterations:"}) {
        const size_t at = name.find(prefix);
        if (at != std::string::npos) {
            const size_t end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    static const struct {
        const char* text;
        ESide side;
    } SIDES[] = {{"/ours_sys", SIDE_OURS_SYS}, {"/ours", SIDE_OURS}, {"/yardstick", SIDE_YARD}};
    for (const auto& s : SIDES) {
        const size_t pos = name.find(s.text);
        if (pos == std::string::npos)
            continue;
        const size_t end = pos + std::strlen(s.text);
        // The side must fill a whole part of the name, so "/ours" does not match inside
        // "/ours_sys".
        if (end != name.size() && name[end] != '/')
            continue;
        *key = name.substr(0, pos) + name.substr(end);
        *side = s.side;
        return true;
    }
    return false;
}

std::string FormatTime(double ns) {
    char text[32];
    if (ns < 1e3)
        std::snprintf(text, sizeof(text), "%.1f ns", ns);
    else if (ns < 1e6)
        std::snprintf(text, sizeof(text), "%.2f us", ns / 1e3);
    else if (ns < 1e9)
        std::snprintf(text, sizeof(text), "%.2f ms", ns / 1e6);
    else
        std::snprintf(text, sizeof(text), "%.2f s", ns / 1e9);
    return text;
}

// Needs at least one value. It sorts its own copy, because the callers' vectors must stay in
// repetition order for pairing. {1, 2, 4, 10} gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Row {
    std::string name;
    double ours = 0;
    double yard = 0;
    double ratioMin = 0;
    double ratioMedian = 0;
    double ratioMax = 0;
    size_t repetitions = 0;
};

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit CRatioReporter(bool quiet) : m_quiet(quiet) {}

    // Returning false here would make the library skip the runs, so quiet mode returns true.
    bool ReportContext(const Context& context) override {
        return m_quiet ? true : ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        if (!m_quiet)
            ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as mean and stddev come through here too; storing them would count
            // them as extra repetitions.
            if (run.run_type != Run::RT_Iteration)
                continue;
            std::string key;
            ESide side = SIDE_OURS;
            if (!SplitName(run.benchmark_name(), &key, &side))
                continue;
            Case& c = m_cases[key];
            // The case takes the position of its "ours" run, whichever side reported first.
            if (c.order.empty() || side == SIDE_OURS)
                c.order = {run.family_index, run.per_family_instance_index};
            // A failed run adds no time, but its message stays with the case for Finalize to
            // print.
            if (run.error_occurred) {
                c.error = run.error_message;
                continue;
            }
            // The adjusted time is per iteration in the run's own unit. For 2.5 us: 2.5 / 1e6 *
            // 1e9 = 2500 ns.
            const double ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            c.times[side].push_back(ns);
        }
    }

    void Finalize() override {
        if (!m_quiet)
            ConsoleReporter::Finalize();
        // The map is sorted by key; this list restores registration order, by family and then by
        // instance.
        std::vector<std::pair<std::vector<int64_t>, std::string>> order;
        for (const auto& [key, c] : m_cases)
            order.push_back({c.order, key});
        std::sort(order.begin(), order.end());

        const char* tablePath = std::getenv("VL_BENCH_TABLE");
        FILE* table = tablePath && *tablePath ? std::fopen(tablePath, "a") : nullptr;
        const char* program = benchmark::BenchmarkReporter::Context::executable_name;
        if (program && std::strrchr(program, '/'))
            program = std::strrchr(program, '/') + 1;

        std::printf("\n%-58s %11s %11s %7s %7s %7s\n", "case (ours / yardstick, real time)", "ours", "yardstick",
                    "ratio", "min", "max");
        for (const auto& [unused, key] : order) {
            const Case& c = m_cases[key];
            for (ESide side : {SIDE_OURS, SIDE_OURS_SYS}) {
                // A side without times gets no row, except that "ours" stays when an error is
                // recorded, so that the message is shown.
                if (c.times[side].empty() && !(side == SIDE_OURS && !c.error.empty()))
                    continue;
                const std::string name = side == SIDE_OURS ? key : key + " [ours on C heap]";
                Row row;
                row.name = name;
                if (!MakeRow(c.times[side], c.times[SIDE_YARD], &row)) {
                    std::printf("%-58s %s\n", name.c_str(), c.error.empty() ? "(one side missing)" : c.error.c_str());
                    continue;
                }
                std::printf("%-58s %11s %11s %7.3f %7.3f %7.3f\n", name.c_str(), FormatTime(row.ours).c_str(),
                            FormatTime(row.yard).c_str(), row.ratioMedian, row.ratioMin, row.ratioMax);
                if (table)
                    std::fprintf(table, "%s\t%s\t%.6g\t%.6g\t%.4f\t%.4f\t%.4f\t%zu\n", program ? program : "",
                                 name.c_str(), row.ours, row.yard, row.ratioMedian, row.ratioMin, row.ratioMax,
                                 row.repetitions);
            }
        }
        if (table)
            std::fclose(table);
        std::fflush(stdout);
    }

private:
    // Index i in each side's times is that side's i-th successful repetition, which MakeRow relies
    // on.
    struct Case {
        std::vector<int64_t> order;
        std::vector<double> times[SIDE_COUNT];
        std::string error;
    };

    // Ratios repetition by repetition (Google Benchmark runs the repetitions
    // of one case in turn, or interleaved with others when asked).
    static bool MakeRow(const std::vector<double>& ours, const std::vector<double>& yard, Row* row) {
        // Surplus repetitions of the longer side get no ratio, though they still count in that
        // side's median time.
        const size_t n = std::min(ours.size(), yard.size());
        if (!n)
            return false;
        std::vector<double> ratios;
        for (size_t i = 0; i < n; ++i)
            ratios.push_back(ours[i] / yard[i]);
        std::sort(ratios.begin(), ratios.end());
        row->ours = Median(ours);
        row->yard = Median(yard);
        row->ratioMin = ratios.front();
        // This is the median of the ratios, not the ratio of the medians: ours {10, 12, 11}
        // against {20, 20, 10} gives 0.6, not 11 / 20 = 0.55.
        row->ratioMedian = Median(ratios);
        row->ratioMax = ratios.back();
        row->repetitions = n;
        return true;
    }

    bool m_quiet;
    std::map<std::string, Case> m_cases;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left stops the program
    // before a run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* quiet = std::getenv("VL_BENCH_QUIET");
    // Unset, empty or starting with '0' means not quiet.
    CRatioReporter reporter(quiet && *quiet && *quiet != '0');
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
