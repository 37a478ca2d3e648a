// A hubbo30 package whose tools fail, for the tests: switches make the
// graphic tool fail as the manager makes it, or its form fail in each of
// its steps (building its pages, its texts, a redraw after a change, a
// refill after a load). Otherwise it is the real package.
#include "TDeviceToolManagerHubbo30.h"
#include "TDeviceToolPackageExports.h"
#include "TGraphicConfigHubbo30Form.h"

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<bool> g_toolFails{false};
std::atomic<bool> g_formFails{false};
std::atomic<int> g_failures{0};

void failIfAsked()
{
    if (!g_formFails)
        return;
    ++g_failures;
    throw std::runtime_error("the form failed");
}

class FailingForm : public TGraphicConfigHubbo30Form {
public:
    using TGraphicConfigHubbo30Form::TGraphicConfigHubbo30Form;
    void InitExecute() override
    {
        failIfAsked();
        TGraphicConfigHubbo30Form::InitExecute();
    }
    void InitLanguageExecute() override
    {
        failIfAsked();
        TGraphicConfigHubbo30Form::InitLanguageExecute();
    }
    void RefreshPagesForParameter(const std::string &path) override
    {
        failIfAsked();
        TGraphicConfigHubbo30Form::RefreshPagesForParameter(path);
    }
};

TDeviceToolManagerModule::ModuleTools failingTools()
{
    TDeviceToolManagerModule::ModuleTools tools = TDeviceToolManagerHubbo30::tools();
    tools.makeGraphicTool = []() -> std::unique_ptr<TGrConfigManagerModule> {
        if (g_toolFails)
            throw std::runtime_error("the graphic tool failed");
        return std::make_unique<TGrConfigManagerModule>(
            [](QWidget *owner, CfgQuilbyDevice *) -> TGraphicConfigModuleForm * { return new FailingForm(owner); });
    };
    return tools;
}

class FailingManager : public TDeviceToolManagerModule {
public:
    explicit FailingManager(TDeviceToolInitParameterHubbo30 *block)
        : TDeviceToolManagerModule(block, *block, *block, failingTools())
    {
    }
};

} // namespace

KEL_DEVICE_TOOL_EXPORT bool _CreateHubbo30Tools(TDeviceToolInitParameterHubbo30 *block)
{
    return devicetool::createToolManager([block] { return std::make_unique<FailingManager>(block); });
}

KEL_DEVICE_TOOL_EXPORT void testPackageFail(bool tool, bool form)
{
    g_toolFails = tool;
    g_formFails = form;
}

// How often the form has failed so far.
KEL_DEVICE_TOOL_EXPORT int testPackageFailures()
{
    return g_failures;
}
