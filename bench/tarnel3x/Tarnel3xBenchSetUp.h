#pragma once

// What the Tarnel 37 and Tarnel 34 benchmarks share: the package's services
// and its graphic tool with the form of a Tarnel 37 (881) or Tarnel 34 (833)
// (see PositioningBenchSetUp.h).
#include "PositioningBenchSetUp.h"
#include "TGrConfigManagerTarnel34.h"
#include "TGrConfigManagerTarnel37.h"
#include "Tarnel3xForm.h"

struct Tarnel3xBenchSetUp : PositioningBenchSetUp {
    Tarnel3xBenchSetUp(int code, const std::string &version)
        : PositioningBenchSetUp(code, version, graphicTool),
          form(tool->form() ? dynamic_cast<tarnel::Tarnel3xForm *>(tool->form()->formWindow()) : nullptr)
    {
    }
    static std::unique_ptr<tarnel::GrConfigManager> graphicTool(int code)
    {
        if (code == 881)
            return std::make_unique<TGrConfigManagerTarnel37>();
        return std::make_unique<TGrConfigManagerTarnel34>();
    }

    tarnel::Tarnel3xForm *form;
};
