#pragma once

#include "CfgPexoBaseConfigData.h"

// Configuration data of the Quilby 500 network reader models: the network
// image with the family "Quilby" and the model and standard-parameter folder
// of its device-type code.
class CfgQuilby500ConfigData : public CfgPexoBaseConfigData {
public:
    CfgQuilby500ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                           std::uint16_t typeCode);
    // The base copy, then model and folder of the copy's device-type code.
    CfgQuilby500ConfigData(const CfgQuilby500ConfigData &other);

    // Folder and model name by the device-type code.
    void selectVariant();
};
