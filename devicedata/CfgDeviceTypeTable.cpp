#include "CfgDeviceTypeTable.h"

#include "CfgGimsa90ConfigData.h"
#include "CfgHubbo200ConfigData.h"
#include "CfgHubbo21ConfigData.h"
#include "CfgHubbo30ConfigData.h"
#include "CfgHubbo31ConfigData.h"
#include "CfgQuilby20ConfigData.h"
#include "CfgQuilby300ConfigData.h"
#include "CfgQuilby500ConfigData.h"
#include "CfgQuilby80ConfigData.h"
#include "CfgQuilby8ConfigData.h"
#include "CfgQuilby90ConfigData.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgTarnel30ConfigData.h"
#include "CfgTarnel8ConfigData.h"
#include "CfgZirn82ConfigData.h"
#include "CfgZirnConfigData.h"
#include "CfgZirnetConfigData.h"

#include <array>

namespace {

template <class Set> std::unique_ptr<CfgQuilbyCmdBase> makeSet()
{
    return std::make_unique<Set>();
}

template <class Data>
std::unique_ptr<CfgFamilyConfigData> makeData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                              std::int32_t configDataId, std::uint16_t typeCode)
{
    return std::make_unique<Data>(commandSet, imageSize, configDataId, typeCode);
}

// clang-format off
const CfgDeviceType types[] = {
    {128,   "Quilby 8",        "CfgQuilby8ConfigData",   makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby8ConfigData>, 894, 894, false},
    {8304,  "",                "CfgQuilby8ConfigData",   makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby8ConfigData>, 894, 894, false},
    {129,   "Tarnel 8",        "CfgTarnel8ConfigData",   makeSet<CfgQuilby20Cmd>,       makeData<CfgTarnel8ConfigData>, 894, 894, false},
    {528,   "Quilby 21",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {544,   "Quilby 22",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {768,   "Quilby 30",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {784,   "Quilby 31",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {800,   "Quilby 32",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {816,   "Quilby 33",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {832,   "Quilby 34",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {848,   "Quilby 35",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {864,   "Quilby 36",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {880,   "Quilby 37",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {896,   "Quilby 38",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {912,   "Quilby 39",       "CfgQuilby20ConfigData",  makeSet<CfgQuilby20Cmd>,       makeData<CfgQuilby20ConfigData>, 894, 894, false},
    {833,   "Tarnel 34",       "CfgTarnel30ConfigData",  makeSet<CfgTarnel3XCmd>,       makeData<CfgTarnel30ConfigData>, 894, 894, false},
    {881,   "Tarnel 37",       "CfgTarnel30ConfigData",  makeSet<CfgTarnel3XCmd>,       makeData<CfgTarnel30ConfigData>, 894, 894, false},
    {12800, "Dremo 200",       "CfgTarnel30ConfigData",  makeSet<CfgTarnel3XCmd>,       makeData<CfgTarnel30ConfigData>, 894, 894, false},
    {30016, "Fennik 754",      "CfgTarnel30ConfigData",  makeSet<CfgTarnel3XCmd>,       makeData<CfgTarnel30ConfigData>, 894, 894, false},
    {1024,  "Quilby 40",       "CfgQuilby80ConfigData",  makeSet<CfgQuilby80Cmd>,       makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {1040,  "Quilby 41",       "CfgQuilby80ConfigData",  makeSet<CfgQuilby80Cmd>,       makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {1104,  "Quilby 45",       "CfgQuilby80ConfigData",  makeSet<CfgQuilby80Cmd>,       makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {2048,  "Quilby 80",       "CfgQuilby80ConfigData",  makeSet<CfgQuilby80Cmd>,       makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {2304,  "Quilby 90",       "CfgQuilby90ConfigData",  makeSet<CfgQuilby90Cmd>,       makeData<CfgQuilby90ConfigData>, 2048, 2048, false},
    {2305,  "Quilby 90CAX",    "CfgQuilby90ConfigData",  makeSet<CfgQuilby90xCmd>,      makeData<CfgQuilby90ConfigData>, 2048, 2048, false},
    {2560,  "Hubbo 21",        "CfgHubbo21ConfigData",   makeSet<CfgHubbo21Cmd>,        makeData<CfgHubbo21ConfigData>, 511, 511, false},
    {2561,  "Hubbo 21.100.2",  "CfgHubbo21ConfigData",   makeSet<CfgHubbo21Cmd>,        makeData<CfgHubbo21ConfigData>, 511, 511, false},
    {2816,  "Hubbo 30",        "CfgHubbo30ConfigData",   makeSet<CfgHubbo30Cmd>,        makeData<CfgHubbo30ConfigData>, 511, 511, false},
    {3072,  "Hubbo 31",        "CfgHubbo31ConfigData",   makeSet<CfgHubbo30Cmd>,        makeData<CfgHubbo31ConfigData>, 511, 511, false},
    {3328,  "Hubbo 200i",      "CfgHubbo200ConfigData",  makeSet<CfgHubbo200Cmd>,       makeData<CfgHubbo200ConfigData>, 64, 64, false},
    {3336,  "Hubbo 208i",      "CfgHubbo200ConfigData",  makeSet<CfgHubbo200Cmd>,       makeData<CfgHubbo200ConfigData>, 64, 64, false},
    {4224,  "Quilby 108",      "CfgQuilby80ConfigData",  makeSet<CfgQuilby108Cmd>,      makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {4992,  "Quilby 138",      "CfgQuilby80ConfigData",  makeSet<CfgQuilby138Cmd>,      makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {5248,  "Quilby 148",      "CfgQuilby80ConfigData",  makeSet<CfgQuilby148Cmd>,      makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {5249,  "Quilby 148",      "CfgQuilby80ConfigData",  makeSet<CfgQuilby148Cmd>,      makeData<CfgQuilby80ConfigData>, 511, 511, false},
    {4370,  "Zirnak 12",       "CfgZirnConfigData",      makeSet<CfgZirnCmd>,           makeData<CfgZirnConfigData>, 88, 88, false},
    {4402,  "Zirnak 32",       "CfgZirnConfigData",      makeSet<CfgZirnCmd>,           makeData<CfgZirnConfigData>, 88, 88, false},
    {4450,  "Zirnak 62",       "CfgZirnConfigData",      makeSet<CfgZirnCmd>,           makeData<CfgZirnConfigData>, 88, 88, false},
    {4658,  "Zirnol 32",       "CfgZirnConfigData",      makeSet<CfgZirnCmd>,           makeData<CfgZirnConfigData>, 88, 88, false},
    {4482,  "Zirnak 82",       "CfgZirn82ConfigData",    makeSet<CfgZirnCmd>,           makeData<CfgZirn82ConfigData>, 103, 103, false},
    {4961,  "Zirnet 61",       "CfgZirnetConfigData",    makeSet<CfgZirnetCmd>,         makeData<CfgZirnetConfigData>, 88, 103, false},
    {4993,  "Zirnet 81",       "CfgZirnetConfigData",    makeSet<CfgZirnetCmd>,         makeData<CfgZirnetConfigData>, 88, 103, false},
    {5040,  "Zirnet 100",      "CfgZirnetConfigData",    makeSet<CfgZirnetCmd>,         makeData<CfgZirnetConfigData>, 88, 103, false},
    {5056,  "Zirnet 200",      "CfgZirnetConfigData",    makeSet<CfgZirnetCmd>,         makeData<CfgZirnetConfigData>, 88, 103, false},
    {6401,  "Gimsa 90 SSI",    "CfgGimsa90ConfigData",   makeSet<CfgTarnel3XCmd>,       makeData<CfgGimsa90ConfigData>, 894, 894, false},
    {6402,  "Gimsa 90 PB",     "CfgGimsa90ConfigData",   makeSet<CfgTarnel3XCmd>,       makeData<CfgGimsa90ConfigData>, 894, 894, false},
    {12288, "Quilby 300",      "CfgQuilby300ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby300ConfigData>, 8192, 8192, false},
    {12304, "Quilby 301",      "CfgQuilby300ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby300ConfigData>, 8192, 8192, false},
    {12352, "Quilby 304",      "CfgQuilby300ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby300ConfigData>, 8192, 8192, true},
    {12416, "Quilby 308",      "CfgQuilby300ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby300ConfigData>, 8192, 8192, true},
    {13440, "Quilby 348",      "CfgQuilby300ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby300ConfigData>, 8192, 8192, true},
    {13696, "Quilby 358",      "CfgQuilby300ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby300ConfigData>, 8192, 8192, true},
    {20480, "Quilby 500",      "CfgQuilby500ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby500ConfigData>, 8192, 8192, false},
    {20496, "Quilby 501",      "CfgQuilby500ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby500ConfigData>, 8192, 8192, false},
    {20544, "Quilby 504",      "CfgQuilby500ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby500ConfigData>, 8192, 8192, true},
    {20608, "Quilby 508",      "CfgQuilby500ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby500ConfigData>, 8192, 8192, true},
    {21632, "Quilby 548",      "CfgQuilby500ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby500ConfigData>, 8192, 8192, true},
    {21888, "Quilby 558",      "CfgQuilby500ConfigData", makeSet<CfgPexoBaseDeviceCmd>, makeData<CfgQuilby500ConfigData>, 8192, 8192, true},
};
// clang-format on

} // namespace

const CfgDeviceType *CfgDeviceTypeTable::find(std::int16_t code)
{
    for (const CfgDeviceType &type : types) {
        if (type.code == code)
            return &type;
    }
    return nullptr;
}
