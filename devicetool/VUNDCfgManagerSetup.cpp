/*
 * Swaps or clears the one pair that TVUND_CfgBase points to, deleting whatever was installed there
 * before. Exceptions end inside both functions.
 */
#include "VUNDCfgManagerSetup.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "SkarnCfgConfigManager.h"
#include "TVUND_CfgBase.h"
#include "VUNDCfgManager.h"

#include <memory>

namespace devicetool {

void createVUNDCfgManager()
{
    try {
        if (!KelSingleInstance<LangReader>::instanceExists() ||
            !KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return;
        KelSingleInstance<LangReader>::User reader;
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        // Built before the old pair is deleted, so a constructor that throws leaves the installed
        // one in place.
        auto pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
        delete TVUND_CfgBase::GetVUNDComponentConfigManagerPtr();
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.release());
    } catch (...) {
    }
}

void deleteVUNDCfgManager()
{
    try {
        VUNDCfgManager *installed = TVUND_CfgBase::GetVUNDComponentConfigManagerPtr();
        // Cleared first, so that nothing finds the pair through this pointer while its destructor
        // runs.
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        delete installed;
    } catch (...) {
    }
}

} // namespace devicetool
