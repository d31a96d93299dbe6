#include "Bench/Support/BenchMain.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Splits "<case>/ours/<rest>" into the key "<case>/<rest>" and the side.
bool SplitName(const std::string& name, std::string* key, bool* ours) {
    for (const char* side : {"/ours", "/yardstick"}) {
        size_t pos = name.find(side);
        if (pos == std::string::npos)
            continue;
        size_t end = pos + std::char_traits<char>::length(side);
        if (end != name.size() && name[end] != '/')
            continue;
        *key = name.substr(0, pos) + name.substr(end);
        *ours = side[1] == 'o';
        return true;
    }
    return false;
}

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::string key;
            bool ours = false;
            if (!SplitName(run.benchmark_name(), &key, &ours))
                continue;
            Pair& pair = m_pairs[key];
            (ours ? pair.ours : pair.yard) = run.GetAdjustedRealTime();
            if (m_order.empty() || m_order.back() != key) {
                bool seen = false;
                for (const std::string& k : m_order)
                    seen = seen || k == key;
                if (!seen)
                    m_order.push_back(key);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratio ours / yardstick (real time; below 1 is faster)\n");
        for (const std::string& key : m_order) {
            const Pair& p = m_pairs[key];
            if (p.ours > 0 && p.yard > 0)
                std::printf("  %-60s %6.3f\n", key.c_str(), p.ours / p.yard);
        }
        std::fflush(stdout);
    }

private:
    struct Pair {
        double ours = 0;
        double yard = 0;
    };
    std::map<std::string, Pair> m_pairs;
    std::vector<std::string> m_order;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
