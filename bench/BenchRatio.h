#pragma once

#include <string>
#include <vector>

// A benchmark and the bare floor it is measured against. After the run the
// main program prints ours / floor for every argument both were run with.
struct BenchRatio {
    std::string work;
    std::string ours;
    std::string floor;
    double goal; // the ratio ours should stay within; 0 when there is none
};

std::vector<BenchRatio> &benchRatios();
int addBenchRatio(BenchRatio ratio);

#define KEL_BENCH_CONCAT_(a, b) a##b
#define KEL_BENCH_CONCAT(a, b) KEL_BENCH_CONCAT_(a, b)
// KEL_BENCH_RATIO("text block write", BM_WriteTextBlock, BM_HexEncodeFloor, 3.0);
#define KEL_BENCH_RATIO(work, ours, floor, goal)                                                             \
    static const int KEL_BENCH_CONCAT(kelBenchRatio_, __LINE__) = addBenchRatio({work, #ours, #floor, goal})
