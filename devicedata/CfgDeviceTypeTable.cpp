/*
 * Holds one constant row per device-type code and hands the rows out by code or as a whole. A
 * caller first gets a row, then calls the function pointers in it to make a command set and the
 * configuration data that work with it; the two templates below supply those functions, so a row
 * names classes without making any object. The rows are filled by position, so a column added to
 * or moved in CfgDeviceType must be changed in every row in the same way. Trailing columns left
 * out take the defaults of the struct, where -1 or null stands for none.
 */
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

// Each instance of this template is a plain function that fits CommandSetMaker, which lets a row
// hold it as a pointer. Set must be a complete class with a constructor that takes no arguments,
// and must derive from CfgQuilbyCmdBase; this is checked when a row names it. Rows may share the
// function but not the object: Tarnel 34 and Gimsa 90 SSI both use makeSet<CfgTarnel3XCmd>, yet
// every call makes a new command set that belongs to the caller.
template <class Set> std::unique_ptr<CfgQuilbyCmdBase> makeSet()
{
    // The pointer to Set turns into a pointer to CfgQuilbyCmdBase on return, so the object is
    // later deleted through the base class, which therefore needs a virtual destructor. The result
    // is not null: when memory runs out or the constructor of Set throws, the exception goes on to
    // the caller and nothing is left behind.
    return std::make_unique<Set>();
}

// Serves both the makeData and the makeCopy column, because the two have the same signature. The
// rows for Tarnel 34 and 37 use this: their data are made as CfgTarnel30ConfigData, their copy as
// CfgQuilby20ConfigData. The function does not look at the table, so the caller has to pass the
// size and code of the row it took the pointer from. For Zirnet 61 that size is 88 for a device
// made from its type code, but 103 for one read from a project file; in the rows outside the
// Zirnet family both sizes are equal.
template <class Data>
std::unique_ptr<CfgFamilyConfigData> makeData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                              std::int32_t configDataId, std::uint16_t typeCode)
{
    // The arguments go on in the order of DataMaker, and a data class must take them in the same
    // order. The last three are all integers, so two of them exchanged here or in a constructor
    // could still compile and give an image of the wrong size or type. The type code has to be
    // passed because one class serves several types: CfgTarnel30ConfigData is made for 833, 881,
    // 12800 and 30016. The command set is passed on as a bare pointer, neither tested for null nor
    // deleted here.
    return std::make_unique<Data>(commandSet, imageSize, configDataId, typeCode);
}

// These two types changed their layout twice without a file per version.
const CfgDeviceType::VersionedLayout tarnel34Defaults[] = {
    {202, "tarnel34v0202.cfg"}, {200, "tarnel34v0200.cfg"}, {0, "tarnel34v0100.cfg"}};
// Each entry holds from its version up to the one above it, so the order must stay highest first.
// Read from the top, version 150 is below 200 but not below 108 and gets tarnel37v0108.cfg;
// version 107 falls through to the entry for 0 and gets tarnel37v0102.cfg. That last entry catches
// whatever is older than the others, and without it such a version would have no default. The rows
// that use these lists keep defaultName null. A row holds only a span, so the lists must be static
// and stand before the table.
const CfgDeviceType::VersionedLayout tarnel37Defaults[] = {
    {200, "tarnel37v0200.cfg"}, {108, "tarnel37v0108.cfg"}, {0, "tarnel37v0102.cfg"}};

using Doc = CfgDeviceType::DocumentSuffix;

// code, model, data class, command set, data, image size (made, read), network,
// the manager's copy, layout files, version characters;
// then what the layers above show: tree picture and text, document and its
// suffix, new-device entries (Tarnel, Zirn, other editions) and files,
// properties entry and files, package
// clang-format off
const CfgDeviceType types[] = {
    {128,    "Quilby 8",        "CfgQuilby8ConfigData",    makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby8ConfigData>,    894,   894,   false,  makeData<CfgQuilby8ConfigData>,    {"quilby8", "quilby8v", "quilby8v0100.cfg"},  4,
        {16, " Quilby 8 ", "Quilby8_", Doc::TwoLetter, {{}, {}, {0, 0}}, nullptr, -1, nullptr, nullptr, 10}},
    {8304,   "",                "CfgQuilby8ConfigData",    makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby8ConfigData>,    894,   894,   false,  makeData<CfgQuilby8ConfigData>,    {"korvel7", "korvel7v", "korvel7v0100.cfg"},  4,
        {.transferPicture = 16}},
    {129,    "Tarnel 8",        "CfgTarnel8ConfigData",    makeSet<CfgQuilby20Cmd>,        makeData<CfgTarnel8ConfigData>,    894,   894,   false,  makeData<CfgTarnel8ConfigData>,    {"tarnel8", "tarnel8v", "tarnel8v0100.cfg"},  4,
        {16, "Tarnel 8", "Tarnel8", Doc::None, {{0, 2}, {}, {}}, ".\\parastd\\tarnel8\\TARNEL8V*.std", 28, ".\\parastd\\tarnel8\\TARNEL8*.std", "tarnel8", 10}},
    {528,    "Quilby 21",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"quilby21", "quilby21v", "quilby21v0301.cfg"},  4,
        {4, " Quilby 21 ", "Quilby21_22", Doc::None, {{}, {}, {0, 1}}, nullptr, -1, nullptr, nullptr, 0}},
    {544,    "Quilby 22",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"quilby22", "quilby22v", "quilby22v0301.cfg"},  4,
        {4, " Quilby 22 ", "Quilby21_22", Doc::None, {{}, {}, {0, 2}}, nullptr, -1, nullptr, nullptr, 0}},
    {768,    "Quilby 30",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {784,    "Quilby 31",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"quilby31", "quilby31v", "quilby31v0100.cfg"},  4,
        {5, " Quilby 31 ", "Quilby31_32", Doc::TwoLetterNotGerman, {{}, {}, {0, 3}}, nullptr, -1, nullptr, nullptr, 1}},
    {800,    "Quilby 32",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"quilby32", "quilby32v", "quilby32v0100.cfg"},  4,
        {5, " Quilby 32 ", "Quilby31_32", Doc::TwoLetterNotGerman, {{}, {}, {0, 4}}, nullptr, -1, nullptr, nullptr, 1}},
    {816,    "Quilby 33",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {832,    "Quilby 34",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"quilby34", "quilby34v", "quilby34v0100.cfg"},  4,
        {5, " Quilby 34 ", "Quilby34", Doc::None, {{}, {}, {0, 5}}, nullptr, -1, nullptr, nullptr, 1}},
    {848,    "Quilby 35",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {864,    "Quilby 36",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {880,    "Quilby 37",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {896,    "Quilby 38",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {912,    "Quilby 39",       "CfgQuilby20ConfigData",   makeSet<CfgQuilby20Cmd>,        makeData<CfgQuilby20ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {}},
    {833,    "Tarnel 34",       "CfgTarnel30ConfigData",   makeSet<CfgTarnel3XCmd>,        makeData<CfgTarnel30ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"tarnel34", "tarnel34v", nullptr, tarnel34Defaults},  4,
        {5, " Tarnel 34 ", "Tarnel34", Doc::None, {{0, 0}, {}, {}}, ".\\parastd\\tarnel34\\TARNEL34V*.std", 26, ".\\parastd\\tarnel34\\TARNEL34*.std", "tarnel34", 1}},
    {881,    "Tarnel 37",       "CfgTarnel30ConfigData",   makeSet<CfgTarnel3XCmd>,        makeData<CfgTarnel30ConfigData>,   894,   894,   false,  makeData<CfgQuilby20ConfigData>,   {"tarnel37", "tarnel37v", nullptr, tarnel37Defaults},  4,
        {5, " Tarnel 37 ", "Tarnel37", Doc::None, {{0, 1}, {}, {}}, ".\\parastd\\tarnel37\\TARNEL37V*.std", 27, ".\\parastd\\tarnel37\\TARNEL37*.std", "tarnel37", 1}},
    {12800,  "Dremo 200",       "CfgTarnel30ConfigData",   makeSet<CfgTarnel3XCmd>,        makeData<CfgTarnel30ConfigData>,   894,   894,   false,  nullptr,                           {"dremo200", "dremo200v", "dremo200v0100.cfg"},  4,
        {18, " Dremo 200 ", "Dremo200", Doc::None, {{1, 0}, {}, {}}, ".\\parastd\\dremo200\\DREMO200V*.std", 29, ".\\parastd\\dremo200\\DREMO200*.std", "dremo200"}},
    {30016,  "Fennik 754",      "CfgTarnel30ConfigData",   makeSet<CfgTarnel3XCmd>,        makeData<CfgTarnel30ConfigData>,   894,   894,   false,  nullptr,                           {},  4,
        {28, " Fennik 754", "TD_Fennik754B_", Doc::TwoLetter, {{}, {}, {2, 0}}, nullptr, -1, nullptr, "fennik754"}},
    {1024,   "Quilby 40",       "CfgQuilby80ConfigData",   makeSet<CfgQuilby80Cmd>,        makeData<CfgQuilby80ConfigData>,   511,   511,   false,  makeData<CfgQuilby80ConfigData>,   {"quilby40", "quilby40v", "quilby40v5101.cfg"},  4,
        {5, " Quilby 40 ", "Quilby40", Doc::None, {{}, {}, {0, 6}}, nullptr, -1, nullptr, nullptr, 1}},
    {1040,   "Quilby 41",       "CfgQuilby80ConfigData",   makeSet<CfgQuilby80Cmd>,        makeData<CfgQuilby80ConfigData>,   511,   511,   false,  makeData<CfgQuilby80ConfigData>,   {"quilby41", "quilby41v", "quilby41v5101.cfg"},  4,
        {5, " Quilby 41 ", "Quilby40", Doc::None, {{}, {}, {0, 7}}, nullptr, -1, nullptr, nullptr, 1}},
    {1104,   "Quilby 45",       "CfgQuilby80ConfigData",   makeSet<CfgQuilby80Cmd>,        makeData<CfgQuilby80ConfigData>,   511,   511,   false,  nullptr,                           {"quilby45", "quilby45v", "quilby45v5132.cfg"},  4,
        {5, nullptr, nullptr, Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 1}},
    {2048,   "Quilby 80",       "CfgQuilby80ConfigData",   makeSet<CfgQuilby80Cmd>,        makeData<CfgQuilby80ConfigData>,   511,   511,   false,  makeData<CfgQuilby80ConfigData>,   {"quilby80", "quilby80v", "quilby80v5101.cfg"},  4,
        {6, " Quilby 80 ", "Quilby80", Doc::None, {{}, {}, {0, 8}}, nullptr, -1, nullptr, nullptr, 2}},
    {2304,   "Quilby 90",       "CfgQuilby90ConfigData",   makeSet<CfgQuilby90Cmd>,        makeData<CfgQuilby90ConfigData>,   2048,  2048,  false,  makeData<CfgQuilby90ConfigData>,   {"quilby90", "quilby90", "QUILBY90T122_0002.cfg"},          3,
        {14, " Quilby 90 ", "Quilby90", Doc::None, {{}, {}, {0, 9}}, nullptr, -1, nullptr, nullptr, 8}},
    {2305,   "Quilby 90CAX",    "CfgQuilby90ConfigData",   makeSet<CfgQuilby90xCmd>,       makeData<CfgQuilby90ConfigData>,   2048,  2048,  false,  makeData<CfgQuilby90ConfigData>,   {"quilby90cax", "quilby90cax", "QUILBY90CAX134_0000.cfg"},  3,
        {15, " Quilby 90CAX ", "Quilby90CAX", Doc::None, {{}, {}, {0, 10}}, nullptr, -1, nullptr, nullptr, 9}},
    {2560,   "Hubbo 21",        "CfgHubbo21ConfigData",    makeSet<CfgHubbo21Cmd>,         makeData<CfgHubbo21ConfigData>,    511,   511,   false,  makeData<CfgHubbo21ConfigData>,    {"hubbo21", "hubbo21v", "hubbo21v0114.cfg"},  4,
        {10, " Hubbo 21 ", "Hubbo21_", Doc::TwoLetter, {{2, 0}, {1, 0}, {1, 0}}, ".\\parastd\\hubbo21\\HUBBO21*.std", 0, ".\\parastd\\hubbo21\\HUBBO21V*.std", "hubbo21", 7}},
    {2561,   "Hubbo 21.100.2",  "CfgHubbo21ConfigData",    makeSet<CfgHubbo21Cmd>,         makeData<CfgHubbo21ConfigData>,    511,   511,   false,  makeData<CfgHubbo21ConfigData>,    {"hubbo21", "hubbo21v", "hubbo21v0114.cfg"},  4,
        {10, "Hubbo 21.100.2", "Hubbo21_100_2_", Doc::TwoLetter, {{}, {1, 3}, {}}, ".\\parastd\\HUBBO21_100_2\\HUBBO21*.std", -1, nullptr, "hubbo21", 7}},
    {2816,   "Hubbo 30",        "CfgHubbo30ConfigData",    makeSet<CfgHubbo30Cmd>,         makeData<CfgHubbo30ConfigData>,    511,   511,   false,  makeData<CfgHubbo30ConfigData>,    {"hubbo30", "hubbo30v", "hubbo30v0113.cfg"},  4,
        {11, " Hubbo 30", "Hubbo30_31_", Doc::OneLetter, {{2, 1}, {1, 1}, {1, 1}}, ".\\parastd\\hubbo30\\HUBBO30*.std", 1, ".\\parastd\\hubbo30\\HUBBO30V*.std", "hubbo30", 6}},
    {3072,   "Hubbo 31",        "CfgHubbo31ConfigData",    makeSet<CfgHubbo30Cmd>,         makeData<CfgHubbo31ConfigData>,    511,   511,   false,  makeData<CfgHubbo31ConfigData>,    {"hubbo31", "hubbo31v", "hubbo31v0113.cfg"},  4,
        {10, " Hubbo 31 ", "Hubbo30_31_", Doc::OneLetter, {{2, 2}, {1, 2}, {1, 2}}, ".\\parastd\\hubbo31\\HUBBO31*.std", 2, ".\\parastd\\hubbo31\\HUBBO31*.std", "hubbo30", 7}},
    {3328,   "Hubbo 200i",      "CfgHubbo200ConfigData",   makeSet<CfgHubbo200Cmd>,        makeData<CfgHubbo200ConfigData>,   64,    64,    false,  makeData<CfgHubbo200ConfigData>,   {"hubbo200", "hubbo200v", "hubbo200v0100.cfg"},  4,
        {10, " Hubbo 200i ", "Hubbo200_", Doc::TwoLetter, {{}, {}, {}}, nullptr, -1, nullptr, nullptr}},
    {3336,   "Hubbo 208i",      "CfgHubbo200ConfigData",   makeSet<CfgHubbo200Cmd>,        makeData<CfgHubbo200ConfigData>,   64,    64,    false,  makeData<CfgHubbo200ConfigData>,   {"hubbo208", "hubbo208v", "hubbo208v0100.cfg"},  4,
        {10, " Hubbo 208i ", "TD_Hubbo_208i_", Doc::TwoLetter, {{2, 3}, {1, 4}, {1, 3}}, ".\\parastd\\HUBBO208\\HUBBO208*.std", 3, ".\\parastd\\hubbo208\\HUBBO208*.std", "hubbo208", 19}},
    {4224,   "Quilby 108",      "CfgQuilby80ConfigData",   makeSet<CfgQuilby108Cmd>,       makeData<CfgQuilby80ConfigData>,   511,   511,   false,  nullptr,                           {"quilby108", "quilby108v", "quilby108v5101.cfg"},  4,
        {7, nullptr, nullptr, Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 3}},
    {4992,   "Quilby 138",      "CfgQuilby80ConfigData",   makeSet<CfgQuilby138Cmd>,       makeData<CfgQuilby80ConfigData>,   511,   511,   false,  nullptr,                           {"quilby138", "quilby138v", "quilby138v5101.cfg"},  4,
        {8, nullptr, nullptr, Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 4}},
    {5248,   "Quilby 148",      "CfgQuilby80ConfigData",   makeSet<CfgQuilby148Cmd>,       makeData<CfgQuilby80ConfigData>,   511,   511,   false,  makeData<CfgQuilby80ConfigData>,   {"quilby148", "quilby148v", "quilby148v5101.cfg"},  4,
        {9, " Quilby 148 ", "Quilby148", Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 5}},
    {5249,   "Quilby 148",      "CfgQuilby80ConfigData",   makeSet<CfgQuilby148Cmd>,       makeData<CfgQuilby80ConfigData>,   511,   511,   false,  nullptr,                           {"quilby148_1", "quilby148_1v", "quilby148_1v5101.cfg"},  4,
        {9, nullptr, nullptr, Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 5}},
    {4370,   "Zirnak 12",       "CfgZirnConfigData",       makeSet<CfgZirnCmd>,            makeData<CfgZirnConfigData>,       88,    88,    false,  makeData<CfgZirnConfigData>,       {"zirnak12", "zirnak12v", "zirnak12v0100.cfg"},  4,
        {19, "Zirnak 12", "TD_Zirnak_System_", Doc::TwoLetter, {{}, {0, 0}, {}}, nullptr, -1, nullptr, nullptr}},
    {4402,   "Zirnak 32",       "CfgZirnConfigData",       makeSet<CfgZirnCmd>,            makeData<CfgZirnConfigData>,       88,    88,    false,  makeData<CfgZirnConfigData>,       {"zirnak32", "zirnak32v", "zirnak32v2029.cfg"},  4,
        {20, "Zirnak 32", "TD_Zirnak_System_", Doc::TwoLetter, {{}, {0, 1}, {}}, nullptr, -1, nullptr, nullptr}},
    {4450,   "Zirnak 62",       "CfgZirnConfigData",       makeSet<CfgZirnCmd>,            makeData<CfgZirnConfigData>,       88,    88,    false,  makeData<CfgZirnConfigData>,       {"zirnak62", "zirnak62v", "zirnak62v0100.cfg"},  4,
        {21, "Zirnak 62", "TD_Zirnak_System_", Doc::TwoLetter, {{}, {0, 2}, {}}, nullptr, -1, nullptr, nullptr}},
    {4658,   "Zirnol 32",       "CfgZirnConfigData",       makeSet<CfgZirnCmd>,            makeData<CfgZirnConfigData>,       88,    88,    false,  makeData<CfgZirnConfigData>,       {"zirnol32", "zirnol32v", "zirnol32v0100.cfg"},  4,
        {20, "Zirnol 32", "Zirnol32", Doc::None, {{}, {0, 3}, {}}, nullptr, -1, nullptr, nullptr}},
    {4482,   "Zirnak 82",       "CfgZirn82ConfigData",     makeSet<CfgZirnCmd>,            makeData<CfgZirn82ConfigData>,     103,   103,   false,  makeData<CfgZirn82ConfigData>,     {"zirnak82", "zirnak82v", "zirnak82v0100.cfg"},  4,
        {22, "Zirnak 82", "Zirnak82", Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr}},
    {4961,   "Zirnet 61",       "CfgZirnetConfigData",     makeSet<CfgZirnetCmd>,          makeData<CfgZirnetConfigData>,     88,    103,   false,  makeData<CfgZirnetConfigData>,     {"zirnet61", "zirnet61v", "zirnet61v0100.cfg"},  4,
        {25, "Zirnet 61", "TD_Zirnet_System_", Doc::TwoLetter, {{}, {0, 4}, {}}, nullptr, -1, nullptr, nullptr}},
    {4993,   "Zirnet 81",       "CfgZirnetConfigData",     makeSet<CfgZirnetCmd>,          makeData<CfgZirnetConfigData>,     88,    103,   false,  makeData<CfgZirnetConfigData>,     {"zirnet81", "zirnet81v", "zirnet81v0100.cfg"},  4,
        {26, "Zirnet 81", "TD_Zirnet_System_", Doc::TwoLetter, {{}, {0, 5}, {}}, nullptr, -1, nullptr, nullptr}},
    {5040,   "Zirnet 100",      "CfgZirnetConfigData",     makeSet<CfgZirnetCmd>,          makeData<CfgZirnetConfigData>,     88,    103,   false,  makeData<CfgZirnetConfigData>,     {},  4,
        {}},
    {5056,   "Zirnet 200",      "CfgZirnetConfigData",     makeSet<CfgZirnetCmd>,          makeData<CfgZirnetConfigData>,     88,    103,   false,  makeData<CfgZirnetConfigData>,     {},  4,
        {}},
    {6401,   "Gimsa 90 SSI",    "CfgGimsa90ConfigData",    makeSet<CfgTarnel3XCmd>,        makeData<CfgGimsa90ConfigData>,    894,   894,   false,  nullptr,                           {"gimsa90ssi", "gimsa90ssiv", "gimsa90ssiv0100.cfg"},  4,
        {5, " Gimsa 90 SSI ", "Gimsa90", Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 11}},
    {6402,   "Gimsa 90 PB",     "CfgGimsa90ConfigData",    makeSet<CfgTarnel3XCmd>,        makeData<CfgGimsa90ConfigData>,    894,   894,   false,  nullptr,                           {"gimsa90pb", "gimsa90pbv", "gimsa90pbv0100.cfg"},  4,
        {5, " Gimsa 90 PB ", "Gimsa90", Doc::None, {{}, {}, {}}, nullptr, -1, nullptr, nullptr, 11}},
    {12288,  "Quilby 300",      "CfgQuilby300ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby300ConfigData>,  8192,  8192,  false,  makeData<CfgQuilby300ConfigData>,  {"quilby300", "quilby300v", "quilby300v0103.cfg"},  4,
        {}},
    {12304,  "Quilby 301",      "CfgQuilby300ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby300ConfigData>,  8192,  8192,  false,  makeData<CfgQuilby300ConfigData>,  {"quilby300", "quilby300v", "quilby300v0103.cfg"},  4,
        {}},
    {12352,  "Quilby 304",      "CfgQuilby300ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby300ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby300ConfigData>,  {"quilby300", "quilby300v", "quilby300v0103.cfg"},  4,
        {}},
    {12416,  "Quilby 308",      "CfgQuilby300ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby300ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby300ConfigData>,  {"quilby300", "quilby300v", "quilby300v0103.cfg"},  4,
        {}},
    {13440,  "Quilby 348",      "CfgQuilby300ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby300ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby300ConfigData>,  {"quilby300", "quilby300v", "quilby300v0103.cfg"},  4,
        {}},
    {13696,  "Quilby 358",      "CfgQuilby300ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby300ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby300ConfigData>,  {"quilby300", "quilby300v", "quilby300v0103.cfg"},  4,
        {}},
    {20480,  "Quilby 500",      "CfgQuilby500ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby500ConfigData>,  8192,  8192,  false,  makeData<CfgQuilby500ConfigData>,  {"quilby500", "quilby500v", "quilby500v0105.cfg"},  4,
        {}},
    {20496,  "Quilby 501",      "CfgQuilby500ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby500ConfigData>,  8192,  8192,  false,  makeData<CfgQuilby500ConfigData>,  {"quilby500", "quilby500v", "quilby500v0105.cfg"},  4,
        {}},
    {20544,  "Quilby 504",      "CfgQuilby500ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby500ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby500ConfigData>,  {"quilby500", "quilby500v", "quilby500v0105.cfg"},  4,
        {}},
    {20608,  "Quilby 508",      "CfgQuilby500ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby500ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby500ConfigData>,  {"quilby500", "quilby500v", "quilby500v0105.cfg"},  4,
        {}},
    {21632,  "Quilby 548",      "CfgQuilby500ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby500ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby500ConfigData>,  {"quilby500", "quilby500v", "quilby500v0105.cfg"},  4,
        {}},
    {21888,  "Quilby 558",      "CfgQuilby500ConfigData",  makeSet<CfgPexoBaseDeviceCmd>,  makeData<CfgQuilby500ConfigData>,  8192,  8192,  true,   makeData<CfgQuilby500ConfigData>,  {"quilby500", "quilby500v", "quilby500v0105.cfg"},  4,
        {}},
};
// clang-format on

} // namespace

// For callers that need to go through the types, such as a layer that builds its own list from the
// Shown columns. The order is not by code: 833 stands after 912, and 4370 after 5249, so a binary
// search by code would fail. Nor is the model a key, since 5248 and 5249 are both "Quilby 148" and
// 8304 has an empty model. Callers must also expect gaps: Quilby 30 has no makeCopy and no layout
// folder, and Quilby 45 has a tree picture but no tree text.
std::span<const CfgDeviceType> CfgDeviceTypeTable::all()
{
    // The span takes its length from the array type, so a new row is included without a count or
    // an end marker to keep up. It refers to the table itself and copies nothing; as the table has
    // static storage, the span and pointers to its rows stay valid until the program ends. The
    // rows are const and shared by all callers, so whatever changes for a single device has to be
    // kept in that device's own objects.
    return types;
}

// Only the exact code counts, since neighbouring codes may belong to different families: 4992 is
// Quilby 138 with an image of 511 bytes, 4993 is Zirnet 81 with 88 or 103. Rounding a code or
// falling back to the nearest one would pick the wrong command set and data class. The codes in
// the table are all positive. A 16-bit value above 32767 that is converted to the signed parameter
// arrives as a negative number and finds no row.
const CfgDeviceType *CfgDeviceTypeTable::find(std::int16_t code)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // to a local object that is gone when the method ends. As the rows are not sorted, the search
    // cannot stop at the first greater code. For 129 it passes 128 and then 8304 before it reaches
    // the row of Tarnel 8, and for 833 it passes 912. An unknown code therefore costs one
    // comparison with each row.
    for (const CfgDeviceType &type : types) {
        // The first match wins, so a second row with the same code would never be found here,
        // though all() would still show it. The codes are distinct now, and a new row must keep
        // them so; the compiler does not check this. Types that share nearly everything still need
        // their own rows: 12304 and 12352 have the same classes, sizes and layout files, but only
        // the second has network set.
        if (type.code == code)
            return &type;
    }
    // Null means that the code itself is unknown, and the caller must test for it before reading a
    // column. It is not the same as a row with empty columns: 768 is found, and its null makeCopy
    // and null layout folder say that this known type has no copy and no layouts. There is no row
    // for unknown types to fall back on, so what to do with such a code is left to the caller.
    return nullptr;
}
