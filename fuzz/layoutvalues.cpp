// Values through a layout from a file: the layout is loaded from the payload
// (as layoutload) and every parameter it holds is read and written by key on
// images of a Tarnel 8's size. Whatever addresses, types and sizes the file
// gives, no byte outside an image is touched.
#include "FuzzSupport.h"
#include "SkarnCfgConfigData.h"
#include "SkarnCfgConfigLayout.h"
#include "SkarnCfgConfigManager.h"

#include <chrono>
#include <memory>
#include <vector>

namespace {

class FuzzConfigData : public SkarnCfgConfigData {
public:
    explicit FuzzConfigData(std::uint32_t size) : SkarnCfgConfigData(size, false) {}
    std::uint16_t getSystemId() const override { return 0x81; }
    bool hasData() const override { return hasBytes(); }
};

class FuzzManager : public SkarnCfgConfigManager {
public:
    explicit FuzzManager(SkarnCfgConfigLayout layout) : SkarnCfgConfigManager(std::move(layout), nullptr, 16)
    {
        for (auto *image : {&m_actual, &m_temporary, &m_standard, &m_old, &m_deviceImage}) {
            *image = std::make_unique<FuzzConfigData>(894);
            (*image)->setValid();
        }
        setRangePause(std::chrono::milliseconds(0));
    }
    void init() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = packedInMemory("values.cfg", data, size, true);
    SkarnCfgConfigLayout layout;
    try {
        layout.reload(path);
    } catch (const SkarnCfgConfigLayout::EX_NoConfigLayoutCreated &) {
        return 0;
    }
    std::vector<std::string> keys;
    SkarnCfgConfigLayout::SerialIterator it(layout);
    while (const SkarnCfgConfigLayout::Parameter *parameter = it.next())
        keys.push_back(SkarnCfgConfigLayout::getParameterKey(parameter));

    FuzzManager manager(std::move(layout));
    for (const std::string &key : keys) {
        for (const char *text : {"1", "-1", "65535", "0xff", "abcdefghijklmnopqrstuvwxyz", ""}) {
            std::string value;
            try {
                manager.setParameter(key, text, 1);
            } catch (const EX_Base &) {
            }
            try {
                manager.getParameter(key, value, 1);
                manager.getParameter(key, value, 0);
            } catch (const EX_Base &) {
            }
        }
    }
    std::vector<SkarnCfgConfigManager::ChangedRange> ranges;
    std::uint32_t count = 0;
    try {
        manager.getChangedRanges(ranges, count);
    } catch (const EX_Base &) {
    }
    return 0;
}
