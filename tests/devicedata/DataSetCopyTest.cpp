/*
 * Checks that copying a family's configuration data gives an object that stands on its own. Both
 * tests fill a source, copy it through the copy constructor of its concrete class, delete the
 * source and only then compare, so that a copy still leaning on the source's memory would show.
 * The first test runs over a table of family classes and compares bytes, CRC and numbers; the
 * second looks at the state that a network image must not take over. The command set is the one
 * thing shared, so it has to outlive both objects.
 */
#include "CfgDeviceTypeTable.h"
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
#include "CfgTarnel8ConfigData.h"
#include "CfgZirn82ConfigData.h"
#include "CfgZirnConfigData.h"
#include "CfgZirnetConfigData.h"
#include "KelCRC.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// The cast is not checked at run time: the source must really be a Family, so the code and the
// class of a table row must belong together.
template <class Family> std::unique_ptr<CfgFamilyConfigData> copyAs(const CfgFamilyConfigData &source)
{
    return std::make_unique<Family>(static_cast<const Family &>(source));
}

// The code finds the device type, seeds the random bytes and is expected back from the copy.
struct FamilyRow {
    std::uint16_t code;
    std::unique_ptr<CfgFamilyConfigData> (*copy)(const CfgFamilyConfigData &);
};

// One code of every family class a package copies its actual image into.
const FamilyRow families[] = {
    {128, copyAs<CfgQuilby8ConfigData>},     {129, copyAs<CfgTarnel8ConfigData>},
    {528, copyAs<CfgQuilby20ConfigData>},    {1024, copyAs<CfgQuilby80ConfigData>},
    {2304, copyAs<CfgQuilby90ConfigData>},   {2560, copyAs<CfgHubbo21ConfigData>},
    {2816, copyAs<CfgHubbo30ConfigData>},    {3072, copyAs<CfgHubbo31ConfigData>},
    {3328, copyAs<CfgHubbo200ConfigData>},   {4370, copyAs<CfgZirnConfigData>},
    {4482, copyAs<CfgZirn82ConfigData>},     {4961, copyAs<CfgZirnetConfigData>},
    {12304, copyAs<CfgQuilby300ConfigData>}, {20608, copyAs<CfgQuilby500ConfigData>},
};

// Reads byte by byte through the iterator, whose addresses count from the start of the data and
// not from 0.
std::vector<std::uint8_t> bytesOf(SkarnCfgConfigData &data)
{
    SkarnCfgConfigData::Iterator bytes(data);
    std::vector<std::uint8_t> result(data.getSize());
    for (std::uint32_t i = 0; i < result.size(); ++i)
        result[i] = bytes.read(data.getStart() + i);
    return result;
}

} // namespace

// The package's copy of a device's image holds everything itself: the main
// program may delete its device object's images while the copy lives on.
TEST(DataSetCopy, EveryFamilyCopyStaysWholeAfterItsSourceIsDeleted)
{
    for (const FamilyRow &row : families) {
        SCOPED_TRACE(row.code);
        // The table is searched by a signed 16-bit code. The largest code here is 20608, below
        // 32768, so none turns negative.
        const CfgDeviceType *type = CfgDeviceTypeTable::find(static_cast<std::int16_t>(row.code));
        ASSERT_NE(type, nullptr);
        // Declared before source and copy and therefore destroyed after them, as both refer to it.
        std::unique_ptr<CfgQuilbyCmdBase> commands = type->makeCommandSet();
        std::unique_ptr<CfgFamilyConfigData> source =
            type->makeData(commands.get(), type->imageSize, 0, row.code);

        // Seeded with the code, the generator gives the same bytes on every run and other ones for
        // each family.
        std::mt19937 random(row.code);
        std::vector<std::uint8_t> bytes(type->imageSize);
        for (std::uint8_t &b : bytes)
            b = static_cast<std::uint8_t>(random());
        // The second address is inclusive, hence the size minus 1.
        source->setData(0, type->imageSize - 1, bytes.data(), true, nullptr);
        source->setAuthorityLevel(3);
        // Taken now, because the source is gone when the numbers are compared.
        const std::int32_t sourceSerial = source->serialNumber();

        std::unique_ptr<CfgFamilyConfigData> copy = row.copy(*source);
        source.reset();

        EXPECT_NE(copy->serialNumber(), sourceSerial);
        EXPECT_EQ(copy->getStart(), 0u);
        EXPECT_EQ(copy->getStop(), type->imageSize - 1);
        EXPECT_TRUE(copy->isValid());
        EXPECT_EQ(copy->getAuthorityLevel(), 3u);
        EXPECT_EQ(bytesOf(*copy), bytes);
        // The CRC is bound to the copy's own bytes.
        EXPECT_EQ(copy->getCrc(), KelCRC().compute(bytes.data(), bytes.size(), 0));
        // The command set is shared, not copied; the three numbers are taken over.
        EXPECT_EQ(copy->getCommandSet(), commands.get());
        EXPECT_EQ(copy->getImageSize(), type->imageSize);
        EXPECT_EQ(copy->getConfigDataId(), 0);
        EXPECT_EQ(copy->getTypeCode(), row.code);
    }
}

// The network image's own state starts anew in the copy: its data items
// point into the source's memory, and the names follow the copy's code.
TEST(DataSetCopy, ANetworkCopyResetsItsStateAndTakesItsVariant)
{
    // The flag picks the class to create and to copy with; model and folder are the names expected
    // for the code.
    struct Row {
        std::uint16_t code;
        bool quilby300;
        const char *model;
        const char *folder;
    };
    const Row rows[] = {{12288, true, "300", "quilby300"},
                        {13696, true, "358", "quilby358"},
                        {20480, false, "500", "quilby500"},
                        {21632, false, "548", "quilby548"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        CfgPexoBaseDeviceCmd commands;
        std::unique_ptr<CfgPexoBaseConfigData> source;
        if (row.quilby300)
            source = std::make_unique<CfgQuilby300ConfigData>(&commands, 8192, 0, row.code);
        else
            source = std::make_unique<CfgQuilby500ConfigData>(&commands, 8192, 0, row.code);
        unsigned char item[4] = {1, 2, 3, 4};
        // One item and three foreign names set the source apart from a fresh object; if the copy
        // took over any of them, a check below would fail.
        source->addVirtualDataItem({item, 0, 4, 0});
        source->setFamilyName("Other");
        source->setModelName("999");
        source->setFolderName("elsewhere");

        std::unique_ptr<CfgPexoBaseConfigData> copy;
        // The cast to the concrete class makes its own copy constructor run, as the base pointer
        // alone would not tell which to use.
        if (row.quilby300)
            copy = std::make_unique<CfgQuilby300ConfigData>(static_cast<CfgQuilby300ConfigData &>(*source));
        else
            copy = std::make_unique<CfgQuilby500ConfigData>(static_cast<CfgQuilby500ConfigData &>(*source));
        // Asked while the source still lives: it is the copying that makes the new object the
        // current one, not the deletion of the old.
        EXPECT_EQ(CfgPexoBaseConfigData::current(), copy.get());
        source.reset();

        EXPECT_EQ(copy->virtualDataItemCount(), 0u);
        // The names come from the code again: 13696 gives "358" and "quilby358", not the "999" and
        // "elsewhere" set above.
        EXPECT_EQ(copy->getFamilyName(), "Quilby");
        EXPECT_EQ(copy->getModelName(), row.model);
        EXPECT_EQ(copy->getFolderName(), row.folder);
        EXPECT_EQ(copy->getTypeCode(), row.code);
        EXPECT_EQ(copy->getCommandSet(), &commands);
    }
}
