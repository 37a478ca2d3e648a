// The device dialogues themselves: a member of each family (the block
// families, the Zirn modules, the Quilby 90 command groups and the network
// readers on a serial line) runs a load, a store or the version query over
// the real framed channel on a pseudo-terminal, and every telegram it sends
// is answered with the next reply of the input (replies are separated by
// LF; once they are used up the device is silent). A load that fails leaves
// the image, or the network items, exactly as they were.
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
#include "FramedSerialChannel.h"
#include "FuzzSupport.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Two factories for one device type. The image made by the second works with the command object
// through a plain pointer, so the caller keeps the command object alive for longer.
struct Member {
    std::function<std::unique_ptr<CfgQuilbyCmdBase>()> commands;
    std::function<std::unique_ptr<CfgFamilyConfigData>(CfgQuilbyCmdBase *)> make;
};

template <class Data, class Commands> Member member(std::uint16_t code, std::uint32_t size)
{
    // Code and size are captured by value because the factories are kept in the static table long
    // after this call has returned.
    return {[] { return std::make_unique<Commands>(); },
            [code, size](CfgQuilbyCmdBase *c) { return std::make_unique<Data>(c, size, 0, code); }};
}

const std::vector<Member> &members()
{
    // The position in this table is what an input's first byte selects, so inserting or reordering
    // entries changes what existing inputs exercise.
    static const std::vector<Member> all = {
        member<CfgTarnel8ConfigData, CfgQuilby20Cmd>(129, 894),
        member<CfgQuilby8ConfigData, CfgQuilby20Cmd>(128, 894),
        member<CfgQuilby20ConfigData, CfgQuilby20Cmd>(528, 894),
        member<CfgQuilby80ConfigData, CfgQuilby80Cmd>(2048, 511),
        member<CfgGimsa90ConfigData, CfgTarnel3XCmd>(6401, 894),
        member<CfgTarnel30ConfigData, CfgTarnel3XCmd>(833, 894),
        member<CfgHubbo200ConfigData, CfgHubbo200Cmd>(3336, 64),
        member<CfgHubbo21ConfigData, CfgHubbo21Cmd>(2561, 511),
        member<CfgHubbo30ConfigData, CfgHubbo30Cmd>(2816, 511),
        member<CfgHubbo31ConfigData, CfgHubbo30Cmd>(3072, 511),
        member<CfgZirnConfigData, CfgZirnCmd>(4370, 88),
        member<CfgZirnConfigData, CfgZirnCmd>(4658, 88),
        member<CfgZirn82ConfigData, CfgZirnCmd>(4482, 103),
        member<CfgZirnetConfigData, CfgZirnetCmd>(5040, 88),
        member<CfgQuilby90ConfigData, CfgQuilby90Cmd>(2304, 2048),
        member<CfgQuilby500ConfigData, CfgPexoBaseDeviceCmd>(0x5000, 8192),
        member<CfgQuilby300ConfigData, CfgPexoBaseDeviceCmd>(12288, 8192),
    };
    return all;
}

// The pending replies of the current input, filled by the fuzz entry point and drained by the
// channel's responder, each holding the mutex while it touches the queue.
struct Script {
    std::mutex mutex;
    std::deque<std::string> replies;
} g_script;

// Built once and reused for all inputs, since the channel and the shortened waits apply to the
// whole process.
struct Line {
    Line() : channel(PtkQuilbyFrame::FramingParameter(), 9)
    {
        const auto &folder = fuzzFolder();
        std::error_code ignored;
        std::filesystem::copy(std::filesystem::path(KEL_FIXTURE_DIR) / "cfg_data", folder / "cfg_data",
                              std::filesystem::copy_options::recursive, ignored);
        // A silent device is an ordinary case here, so the waits are cut to 10 ms and the pauses
        // to zero to keep each input fast.
        CfgBlockConfigData::setWaitOverride(10ms);
        CfgBlockConfigData::setPauseOverride(0ms);
        CfgPexoBaseConfigData::setTimings(10ms, 0ms, 0ms);
        PtkQuilbyFrame::setSendPause(0us);
        channel.device().setResponder([](const std::string &) {
            std::lock_guard guard(g_script.mutex);
            // Only a used-up queue gives silence; an empty reply in the queue still goes through
            // frame.
            if (g_script.replies.empty())
                return std::string();
            std::string reply = SimulatedDevice::frame(g_script.replies.front());
            g_script.replies.pop_front();
            return reply;
        });
    }
    FramedSerialChannel channel;
};

// Copies the image over its full size, so a comparison also notices changes outside the range a
// dialogue was meant to touch.
std::vector<std::uint8_t> bytesOf(SkarnCfgConfigData &data)
{
    SkarnCfgConfigData::Iterator it(data);
    std::vector<std::uint8_t> bytes(data.getImageSize());
    for (std::uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = it.read(i);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static Line line;
    // The first byte picks both member and operation. With 17 members, 40 gives 40 % 17 = 6, the
    // CfgHubbo200ConfigData entry, and 40 / 17 = 2, the version query.
    const Member &m = members()[data[0] % members().size()];
    const int operation = (data[0] / members().size()) % 3;
    {
        std::lock_guard guard(g_script.mutex);
        g_script.replies.clear();
        std::string reply;
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] == '\n') {
                g_script.replies.push_back(reply);
                reply.clear();
            } else {
                reply.push_back(static_cast<char>(data[i]));
            }
        }
        // The piece after the last LF counts as a reply too, even when empty: "ab\ncd" queues "ab"
        // and "cd", while an input of one byte queues a single empty reply.
        g_script.replies.push_back(reply);
    }

    // Declared before the image so that it is destroyed after it.
    const auto commands = m.commands();
    const auto image = m.make(commands.get());
    image->setValid();
    {
        SkarnCfgConfigData::Iterator it(*image);
        // The pattern wraps at 256 (index 36 gives 255, index 37 gives 6) and repeats only after
        // 256 bytes, so shifted or stray writes show up in the comparison.
        for (std::uint32_t i = 0; i < image->getImageSize(); ++i)
            it.write(i, static_cast<std::uint8_t>(i * 7 + 3));
    }
    // The network readers move items of the tool, not the image.
    std::vector<unsigned char> items(16, 0x5A);
    // The items take up the first 13 of the 16 bytes; the last three belong to none, so a write
    // just past the final item is noticed. The items point into the vector, which must not be
    // resized from here on.
    if (auto *network = dynamic_cast<CfgPexoBaseConfigData *>(image.get())) {
        network->addVirtualDataItem({items.data(), 0, 4, 0});
        network->addVirtualDataItem({items.data() + 4, 4, 2, 0});
        network->addVirtualDataItem({items.data() + 6, 40, 6, 1});
        network->addVirtualDataItem({items.data() + 12, 46, 1, 0});
    }
    const std::vector<std::uint8_t> before = bytesOf(*image);
    const std::vector<unsigned char> itemsBefore = items;
    // Refusals by the dialogue are expected and caught below; an exception of another type leaves
    // the function and ends the run as a crash.
    try {
        switch (operation) {
        case 0:
            image->loadAll();
            break;
        case 1:
            image->storeAll();
            break;
        default:
            (void)image->buildStandardFileName();
            break;
        }
    } catch (const EX_Base &) {
        // Only a load promises to leave the data alone on failure, so the other operations are not
        // compared.
        if (operation == 0 && (bytesOf(*image) != before || items != itemsBefore))
            std::abort(); // a failed load changed what the user edits
    } catch (const CfgFamilyError &) {
        if (operation == 0 && (bytesOf(*image) != before || items != itemsBefore))
            std::abort();
    }
    // Holds for each operation, whether it succeeded or failed: the image was set valid before the
    // dialogue and has to be valid after it.
    if (!image->isValid())
        std::abort();
    return 0;
}
