// Runs the benchmarks (five repetitions, medians, unless the command line says
// otherwise) and then prints every benchmark's time over its floor's.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

std::vector<BenchRatio> &benchRatios()
{
    static std::vector<BenchRatio> ratios;
    return ratios;
}

int addBenchRatio(BenchRatio ratio)
{
    benchRatios().push_back(std::move(ratio));
    return 0;
}

namespace {

// Shows the runs as usual and keeps each benchmark's time in seconds: the
// median when there are repetitions, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // CPU time, which a busy machine disturbs less, except where the
            // benchmark itself measures real time (it waits on a device).
            const double time =
                run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            const double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            if (std::find(m_order.begin(), m_order.end(), name) == m_order.end())
                m_order.push_back(name);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_medians[name] = seconds;
            } else {
                m_singles[name] = seconds;
            }
        }
    }

    void printRatios() const
    {
        std::printf("\n%-44s %12s %12s %8s %6s\n", "ours / floor (median time)", "ours", "floor", "ratio",
                    "goal");
        for (const BenchRatio &ratio : benchRatios()) {
            // Smallest argument first, whatever order the runs came in.
            std::vector<std::string> names = m_order;
            const auto argumentOf = [](const std::string &name) {
                const auto slash = name.find('/');
                return slash == std::string::npos ? 0LL : std::atoll(name.c_str() + slash + 1);
            };
            std::stable_sort(names.begin(), names.end(), [&](const std::string &a, const std::string &b) {
                return argumentOf(a) < argumentOf(b);
            });
            for (const std::string &name : names) {
                const double *found = timeOf(name);
                if (!found)
                    continue;
                const double ours = *found;
                if (name.compare(0, ratio.ours.size(), ratio.ours) != 0)
                    continue;
                const std::string argument = name.substr(ratio.ours.size());
                if (!argument.empty() && argument[0] != '/')
                    continue;
                const double *floor = timeOf(ratio.floor + argument);
                if (!floor || *floor <= 0)
                    continue;
                const double value = ours / *floor;
                char goal[16] = "";
                if (ratio.goal > 0)
                    std::snprintf(goal, sizeof goal, "%.1fx", ratio.goal);
                std::printf("%-44s %10.3fus %10.3fus %7.2fx %6s%s\n", (ratio.work + argument).c_str(),
                            ours * 1e6, *floor * 1e6, value, goal,
                            ratio.goal > 0 && value > ratio.goal ? "  over" : "");
            }
        }
    }

private:
    // The median of a benchmark run with repetitions, else its single run
    // (one set to run once among others that repeat).
    const double *timeOf(const std::string &name) const
    {
        const auto median = m_medians.find(name);
        if (median != m_medians.end())
            return &median->second;
        const auto single = m_singles.find(name);
        return single != m_singles.end() ? &single->second : nullptr;
    }

    // Names in the order they first ran.
    std::vector<std::string> m_order;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_singles;
};

bool given(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    // Repetitions of ours and of the floor alternate, so that a passing load
    // on the machine falls on both.
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!given(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions.data());
        if (!given(argc, argv, "--benchmark_report_aggregates_only"))
            args.push_back(aggregatesOnly.data());
        if (!given(argc, argv, "--benchmark_enable_random_interleaving"))
            args.push_back(interleaving.data());
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
