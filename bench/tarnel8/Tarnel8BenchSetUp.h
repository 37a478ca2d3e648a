#pragma once

// What the Tarnel 8 benchmarks share: the package's services and its graphic
// tool with the Tarnel 8 form (see PositioningBenchSetUp.h).
#include "PositioningBenchSetUp.h"
#include "TGrConfigManagerTarnel8.h"
#include "TGraphicConfigTarnel8Form.h"

inline QApplication &tarnel8BenchApplication()
{
    return positioningBenchApplication();
}

struct Tarnel8BenchSetUp : PositioningBenchSetUp {
    explicit Tarnel8BenchSetUp(const std::string &version)
        : PositioningBenchSetUp(129, version,
                                [](int) -> std::unique_ptr<tarnel::GrConfigManager> {
                                    return std::make_unique<TGrConfigManagerTarnel8>();
                                }),
          form(static_cast<TGrConfigManagerTarnel8 *>(tool.get())->GraphicConfigForm())
    {
    }

    TGraphicConfigTarnel8Form *form;
};
