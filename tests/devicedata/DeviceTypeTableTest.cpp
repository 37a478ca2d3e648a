/*
 * Goes through a table of type codes and checks for each one the class of the command set and of
 * the images, the image size, and the channel and protocol types of a new device. Each device is
 * then written as a section and read back, because a device made from a stream can size its images
 * differently. The table keeps its classes as function pointers filled in by row, so a single loop
 * can compare them all.
 */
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
#include "CfgQuilbyDevice.h"
#include "CfgTarnel30ConfigData.h"
#include "CfgTarnel8ConfigData.h"
#include "CfgZirn82ConfigData.h"
#include "CfgZirnConfigData.h"
#include "CfgZirnetConfigData.h"
#include "DeviceLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>
#include <vector>

namespace {

// The exact class, not a derived one (CfgZirnetCmd derives from CfgZirnCmd).
template <class T, class Base> bool exactly(const Base *object)
{
    // On a dereferenced pointer typeid gives the class of the object itself and not that of Base.
    // The null test comes first, since typeid throws for a null pointer dereferenced in this way.
    return object && typeid(*object) == typeid(T);
}

// One row holds the codes that share a command set, an image class and both sizes.
struct TypeRow {
    std::vector<std::int16_t> codes;
    bool (*commandSet)(const CfgQuilbyCmdBase *);
    bool (*data)(const SkarnCfgConfigData *);
    std::uint32_t size;           // made from the type code
    std::uint32_t sizeFromStream; // read from a device section
};

template <class Set, class Data>
TypeRow row(std::vector<std::int16_t> codes, std::uint32_t size, std::uint32_t sizeFromStream = 0)
{
    // A third argument of 0 means that both sizes are the same. Only the row starting with 4961
    // gives one: 88 for a new device, 103 for one read from a section.
    return {std::move(codes), exactly<Set, CfgQuilbyCmdBase>, exactly<Data, SkarnCfgConfigData>, size,
            sizeFromStream ? sizeFromStream : size};
}

// clang-format off
const std::vector<TypeRow> &typeTable()
{
    // Built at the first call and kept, so the returned reference stays valid. A class may stand
    // in several rows: 2304 and 2305 share their image class but differ in the command set.
    static const std::vector<TypeRow> rows = {
        row<CfgQuilby20Cmd, CfgQuilby8ConfigData>({128, 8304}, 894),
        row<CfgQuilby20Cmd, CfgTarnel8ConfigData>({129}, 894),
        row<CfgQuilby20Cmd, CfgQuilby20ConfigData>({528, 544, 768, 784, 800, 816, 832, 848, 864, 880, 896, 912}, 894),
        row<CfgTarnel3XCmd, CfgTarnel30ConfigData>({833, 881, 12800, 30016}, 894),
        row<CfgQuilby80Cmd, CfgQuilby80ConfigData>({1024, 1040, 1104, 2048}, 511),
        row<CfgQuilby90Cmd, CfgQuilby90ConfigData>({2304}, 2048),
        row<CfgQuilby90xCmd, CfgQuilby90ConfigData>({2305}, 2048),
        row<CfgHubbo21Cmd, CfgHubbo21ConfigData>({2560, 2561}, 511),
        row<CfgHubbo30Cmd, CfgHubbo30ConfigData>({2816}, 511),
        row<CfgHubbo30Cmd, CfgHubbo31ConfigData>({3072}, 511),
        row<CfgHubbo200Cmd, CfgHubbo200ConfigData>({3328, 3336}, 64),
        row<CfgQuilby108Cmd, CfgQuilby80ConfigData>({4224}, 511),
        row<CfgQuilby138Cmd, CfgQuilby80ConfigData>({4992}, 511),
        row<CfgQuilby148Cmd, CfgQuilby80ConfigData>({5248, 5249}, 511),
        row<CfgZirnCmd, CfgZirnConfigData>({4370, 4402, 4450, 4658}, 88),
        row<CfgZirnCmd, CfgZirn82ConfigData>({4482}, 103),
        row<CfgZirnetCmd, CfgZirnetConfigData>({4961, 4993, 5040, 5056}, 88, 103),
        row<CfgTarnel3XCmd, CfgGimsa90ConfigData>({6401, 6402}, 894),
        row<CfgPexoBaseDeviceCmd, CfgQuilby300ConfigData>({12288, 12304, 12352, 12416, 13440, 13696}, 8192),
        row<CfgPexoBaseDeviceCmd, CfgQuilby500ConfigData>({20480, 20496, 20544, 20608, 21632, 21888}, 8192),
    };
    return rows;
}
// clang-format on

bool startsOnTheNetwork(std::int16_t code)
{
    // The codes for which the types 1, 1 given to the constructor are replaced by 2, 2.
    for (std::int16_t network : {12352, 12416, 13440, 13696, 20544, 20608, 21632, 21888})
        if (code == network)
            return true;
    return false;
}

} // namespace

class DeviceTypeTable : public DeviceLine {
protected:
    void SetUp() override
    {
        DeviceLine::SetUp();
        // COM1, the default port of a new device, leads nowhere here.
        platform::setComPortPath(1, data.file("no-such-port"));
    }
    void TearDown() override
    {
        platform::setComPortPath(1, "");
        DeviceLine::TearDown();
    }
};

TEST_F(DeviceTypeTable, EveryCodeMakesItsCommandSetAndFiveImagesOfItsClass)
{
    for (const TypeRow &type : typeTable()) {
        for (std::int16_t code : type.codes) {
            // Names the code in a failure message, which otherwise would not tell which of the
            // many devices was meant.
            SCOPED_TRACE(code);
            CfgQuilbyDevice created(code, "n", "v", 1, 1);
            EXPECT_EQ(created.getDeviceType(), 0x1000000u + static_cast<std::uint16_t>(code));
            EXPECT_TRUE(type.commandSet(created.getCommandSet()));
            const bool network = startsOnTheNetwork(code);
            EXPECT_EQ(created.getChannelType(), network ? 2 : 1);
            EXPECT_EQ(created.getProtocolType(), network ? 2 : 1);
            SkarnCfgConfigData *images[] = {created.getActualData(), created.getTemporaryData(),
                                            created.getStandardData(), created.getOldData(),
                                            created.getDeviceData()};
            for (SkarnCfgConfigData *image : images) {
                // A null image fails here without being dereferenced; the assertion after it then
                // ends the test before isValid is called.
                EXPECT_TRUE(type.data(image));
                ASSERT_NE(image, nullptr);
                EXPECT_TRUE(image->isValid());
                EXPECT_EQ(image->getSize(), type.size);
            }

            // From its section: the types stay as written, the images take
            // the size of a device read from a project.
            std::stringstream section;
            created.writeToStream(section);
            // Reads from the stream just written, so the section needs no expected text here.
            CfgQuilbyDevice back(code, section);
            EXPECT_TRUE(type.commandSet(back.getCommandSet()));
            EXPECT_TRUE(type.data(back.getActualData()));
            EXPECT_EQ(back.getChannelType(), created.getChannelType());
            // With code 4961 the standard image has room for 103 bytes, while the actual image
            // below reports the 88 that the section carried. That is why one check uses
            // getImageSize and the other getSize.
            EXPECT_EQ(back.getStandardData()->getImageSize(), type.sizeFromStream);
            // The actual image holds the range of the section.
            EXPECT_EQ(back.getActualData()->getSize(), type.size);
        }
    }
}
