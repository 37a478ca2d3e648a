#pragma once

#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"

#include <memory>
#include <string>

// One module's parameters in the test process: the English language file,
// a notification registry, a module of the staged data folder (by its type
// code: Hubbo 30, 31, 21, 208i) with its standard set, and the
// configuration manager on the staged layout (or on one given). The state images stand for the main window's
// list. A parameter of a layout fixture, with its inclusive limits.
std::unique_ptr<SkarnCfgConfigLayout::Parameter>
layoutParameter(const std::string &name, std::uint32_t type, std::uint32_t address, std::int32_t minimum,
                std::int32_t maximum, std::uint32_t addition,
                SkarnCfgConfigLayout::ParameterList members = {});

struct ModuleFixture {
    explicit ModuleFixture(std::uint16_t code = 2816, bool withLanguage = true);
    ModuleFixture(SkarnCfgConfigLayout layout, bool withLanguage = true, std::uint16_t code = 2816);
    ~ModuleFixture();

    // Writes the value into a data set as it is, limits or not (0 ACTUAL,
    // 2 STANDARD).
    void store(const std::string &key, const std::string &value, unsigned char set = 0);
    std::string value(const std::string &key, unsigned char set = 0);

    std::unique_ptr<LangReader> reader;
    std::unique_ptr<NotificationQuilby> notifications;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    gui::ImageList states;

private:
    void start(std::uint16_t code, bool withLanguage);
};
