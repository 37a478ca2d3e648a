#pragma once

#include "LangReader.h"
#include "SkarnCfgConfigLayout.h"
#include "SkarnCfgConfigManager.h"

#include <string>

// The link from the parameter-edit components to the language reader and the
// configuration manager of the loaded device-tool package; it owns neither.
// The package installs it with TVUND_CfgBase::SetVUNDComponentConfigManagerPtr.
//
// Every operation is virtual and defined here, so that it is compiled into the
// module that creates the pair: the component library carries its own copy of
// the core, and a plain call from there would run that copy (its own single
// instances, an index of its own) on the package's objects. No exception
// leaves an operation: none may cross the module boundary.
class VUNDCfgManager {
public:
    VUNDCfgManager(LangReader *langReader, SkarnCfgConfigManager *cfgManager)
        : lang_reader_(langReader), cfg_manager_(cfgManager)
    {
    }
    VUNDCfgManager(const VUNDCfgManager &) = delete;
    VUNDCfgManager &operator=(const VUNDCfgManager &) = delete;
    virtual ~VUNDCfgManager() = default;

    // The key itself when section or key is missing; empty without a reader.
    virtual std::string getText(std::string section, std::string key) const
    {
        try {
            return lang_reader_ ? lang_reader_->getText(section, key) : std::string();
        } catch (...) {
            return {};
        }
    }
    virtual std::string getDescription(std::string section, std::string key) const
    {
        try {
            return lang_reader_ ? lang_reader_->getDescription(section, key) : std::string();
        } catch (...) {
            return {};
        }
    }
    // The text of the section under the parameter's path (no array indices).
    virtual std::string getParameterText(std::string section,
                                         const SkarnCfgConfigLayout::Parameter *parameter) const
    {
        try {
            if (!lang_reader_ || !parameter)
                return {};
            return lang_reader_->getText(section, SkarnCfgConfigLayout::getParameterPath(parameter));
        } catch (...) {
            return {};
        }
    }
    // Null when the key is unknown or there is no configuration manager.
    virtual SkarnCfgConfigLayout::Parameter *findParameter(std::string key) const
    {
        try {
            return cfg_manager_ ? cfg_manager_->getLayout().findParameter(key) : nullptr;
        } catch (...) {
            return nullptr;
        }
    }
    // Leaves text as it was when the value cannot be read.
    virtual void getParameterValue(std::string key, std::string &text, unsigned char dataSetId) const
    {
        try {
            if (!cfg_manager_)
                return;
            std::string value;
            if (cfg_manager_->getParameter(key, value, dataSetId))
                text = value;
        } catch (...) {
        }
    }
    // True when the manager took the value; a refusal is no exception here.
    virtual bool setParameterValue(std::string key, std::string text, unsigned char dataSetId) const
    {
        try {
            return cfg_manager_ && cfg_manager_->setParameter(key, text, dataSetId);
        } catch (...) {
            return false;
        }
    }
    virtual unsigned char standardDataSetId() const
    {
        return cfg_manager_ ? SkarnCfgConfigManager::ID_STANDARD : 0;
    }
    virtual unsigned char actualDataSetId() const { return SkarnCfgConfigManager::ID_ACTUAL; }

    LangReader *langReader() const { return lang_reader_; }
    SkarnCfgConfigManager *cfgManager() const { return cfg_manager_; }

private:
    LangReader *lang_reader_;
    SkarnCfgConfigManager *cfg_manager_;
};
