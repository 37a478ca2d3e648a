/*
 * Sets up and takes down all that a component test binds to. The constructor fixes the look,
 * registers a callback, optionally builds the language reader and the manager with its device, and
 * last installs the pair in the components' static pointer; the destructor takes the pointer and
 * the callback out again. Change messages reach the tests through one static list, since the
 * callback is a plain function that knows no fixture. The list and the pointer are shared by the
 * whole process, so two fixtures must not live at the same time.
 */
#include "ComponentFixture.h"

#include "ComWinNTDirectSerialItf.h"
#include "NotificationItem.h"
#include "SerialPort.h"
#include "NotificationMsgQuilby.h"
#include "TVUND_CfgBase.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <chrono>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = SkarnCfgConfigLayout::Parameter;

// Builds a parameter without children. The limits come in signed but are stored as unsigned bit
// patterns, so -100 becomes 0xFFFFFF9C. The meaning of addition depends on the type: the bit
// number for BIT, the value for SELECTION_ITEM, the length for STRING.
std::unique_ptr<Parameter> parameter(const std::string &name, std::uint32_t type, std::uint32_t address,
                                     std::int32_t minimum, std::int32_t maximum, std::uint32_t addition = 0)
{
    auto p = std::make_unique<Parameter>(name, type, address, addition, 0, Layout::ParameterList{}, nullptr, true,
                                         false, false, 0, 0, 1);
    p->SetMinimum(static_cast<std::uint32_t>(minimum));
    p->SetMaximum(static_cast<std::uint32_t>(maximum));
    return p;
}

// Keeps the message text as the changed key and drops messages of other kinds.
void collect(NotificationMsgBase *message)
{
    if (message->isKind(NotificationMsgBase::KindParameterChanged))
        ComponentFixture::changes().push_back({16, message->getMessageText()});
}

} // namespace

std::vector<ComponentFixture::Changed> &ComponentFixture::changes()
{
    // Created on the first call and kept until the program ends; callers get a reference, so
    // clearing it clears it for everyone.
    static std::vector<Changed> all;
    return all;
}

SkarnCfgConfigLayout ComponentFixture::layout()
{
    Layout layout;
    layout.addParameter(parameter("BYTE_U", Layout::BYTE, 0, 0, 200));
    auto byteS = parameter("BYTE_S", Layout::BYTE, 1, -100, 100);
    // The helper leaves the signed flag alone, so it has to be set here, before the move empties
    // the pointer.
    byteS->SetSigned(true);
    layout.addParameter(std::move(byteS));
    layout.addParameter(parameter("MAX_254", Layout::BYTE, 2, 0, 254));
    layout.addParameter(parameter("MAX_255", Layout::BYTE, 3, 0, 255));
    layout.addParameter(parameter("MAX_65534", Layout::WORD, 4, 0, 65534));
    layout.addParameter(parameter("MAX_65535", Layout::WORD, 6, 0, 65535));
    auto dword = parameter("DWORD_S", Layout::DWORD, 8, -1000000, 1000000);
    dword->SetSigned(true);
    layout.addParameter(std::move(dword));
    auto coloured = parameter("COLOURED", Layout::WORD, 12, 0, 1000);
    coloured->SetColour(0x0000FF);
    layout.addParameter(std::move(coloured));
    auto hidden = parameter("HIDDEN", Layout::BYTE, 14, 0, 10);
    hidden->SetVisible(false);
    layout.addParameter(std::move(hidden));
    // Both bits share address 16 and differ only in their bit number, 0 and 3. The structure
    // around them carries its member count, 2, as addition.
    Layout::ParameterList bits;
    bits.push_back(parameter("BIT0", Layout::BIT, 16, 0, 1, 0));
    bits.push_back(parameter("BIT3", Layout::BIT, 16, 0, 1, 3));
    layout.addParameter(std::make_unique<Parameter>("FLAGS", Layout::STRUCTURE, 16, 2, 0, bits, nullptr, true,
                                                    false, false, 0, 0, 1));
    // Two structures of one name make the array: they differ in the index i and in the address, 20
    // and 21. The flag that is false for the other parameters is true here.
    for (std::uint32_t i = 0; i < 2; ++i) {
        Layout::ParameterList members;
        members.push_back(parameter("VALUE", Layout::BYTE, 20 + i, 0, 100));
        layout.addParameter(std::make_unique<Parameter>("ARRAY", Layout::STRUCTURE, 20 + i, 1, i, members,
                                                        nullptr, true, false, true, 0, 0, 1));
    }
    layout.addParameter(parameter("CHAR_A", Layout::CHARACTER, 24, 0, 127));
    layout.addParameter(parameter("CHAR_W", Layout::CHARACTER, 25, 32, 200));
    layout.addParameter(parameter("CHAR_HEX", Layout::CHARACTER, 26, 0, 255));
    // Makes one item parameter per pair, at the selection's own address and with its value as
    // addition. The selection's addition is the item count and its maximum the value of the last
    // item, so items must not be empty and must end with the largest value. MODE gets addition 7
    // and maximum 5.
    auto selection = [&](const char *name, std::uint32_t type, std::uint32_t address,
                         const std::vector<std::pair<std::string, std::uint32_t>> &items) {
        Layout::ParameterList list;
        for (const auto &[itemName, value] : items)
            list.push_back(parameter(itemName, Layout::SELECTION_ITEM, address, 0, 0, value));
        auto p = std::make_unique<Parameter>(name, type, address, static_cast<std::uint32_t>(list.size()), 0, list,
                                             nullptr, true, false, false, 0, 0, 1);
        p->SetMinimum(0);
        p->SetMaximum(items.back().second);
        return p;
    };
    // Two items of one value (2) and two of one name (SAME, SAME2: "Same").
    auto mode = selection("MODE", Layout::BYTE_SELECTION, 27,
                          {{"OFF", 0}, {"ON", 1}, {"AUTO", 2}, {"AUTO2", 2}, {"SAME", 3}, {"SAME2", 4}, {"LAST", 5}});
    mode->SetColour(0x00FF00);
    layout.addParameter(std::move(mode));
    std::vector<std::pair<std::string, std::uint32_t>> many;
    for (std::uint32_t i = 0; i < 128; ++i)
        many.push_back({"ITEM" + std::to_string(i), i});
    layout.addParameter(selection("BIG", Layout::WORD_SELECTION, 28, many));
    // A string's length is given twice, as maximum and as addition. The addresses follow from it:
    // 40 + 4 = 44, 44 + 10 = 54.
    layout.addParameter(parameter("NAME", Layout::STRING, 40, 0, 4, 4));
    layout.addParameter(parameter("TEXT10", Layout::STRING, 44, 0, 10, 10));
    layout.addParameter(parameter("SHORT3", Layout::STRING, 54, 0, 3, 3));
    // SEL_n has n items and lies at 29 + n: SEL_3 is at 32 with the values 0 to 2. SEL_1 has the
    // single value 0, so its minimum equals its maximum.
    for (std::uint32_t n = 1; n <= 5; ++n) {
        std::vector<std::pair<std::string, std::uint32_t>> items;
        for (std::uint32_t i = 0; i < n; ++i)
            items.push_back({"V" + std::to_string(i), i});
        layout.addParameter(selection(("SEL_" + std::to_string(n)).c_str(), Layout::BYTE_SELECTION, 29 + n, items));
    }
    return layout;
}

void ComponentFixture::fixStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the screen's resolution, as one in points would.
    font.setPixelSize(12);
    QApplication::setFont(font);
}

ComponentFixture::ComponentFixture(const std::string &languageFile, bool withManager)
{
    fixStyle();
    // Drops what an earlier fixture left in the static list.
    changes().clear();
    m_notifications.registerItem(NotificationItem("ComponentTest", &collect));
    if (!languageFile.empty())
        reader = std::make_unique<LangReader>(std::string(KEL_FIXTURE_DIR) + "/lang/" + languageFile, 0);
    if (withManager) {
        // The device looks for its default port at once: none here, no waits.
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-component-tests");
        device = std::make_unique<CfgQuilbyDevice>(129, "Halle 2", "Tarnel8-V105", 1, 1);
        // No channel: these tests never talk to a device.
        device->setChannelText("");
        manager = std::make_unique<Manager>(layout(), nullptr, 0);
        try {
            manager->initialize("", device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel in these tests: the data sets are set all the same.
        }
        // Gives these parameters the standard value 10, which lies within the limits of each.
        for (const char *key : {"BYTE_U", "MAX_254", "MAX_255", "MAX_65534", "MAX_65535", "COLOURED"})
            store(key, "10", 2);
    }
    // Either pointer is null when its part was not asked for.
    pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
    TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.get());
    form.resize(600, 400);
    // Setting up may itself have caused messages; a test starts with an empty list.
    changes().clear();
}

// The static pointer is cleared first, as the pair is destroyed with the members right after this
// body and the pointer would otherwise dangle. The item to unregister is built from the same name
// and function as the registered one.
ComponentFixture::~ComponentFixture()
{
    TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
    m_notifications.unregisterItem(NotificationItem("ComponentTest", &collect));
}

// Goes past setParameter, so refuse has no effect here. Any id other than 2 means the actual data
// set. The key must be in the layout and the fixture must have a manager, since both are used
// without a check.
void ComponentFixture::store(const std::string &key, const std::string &text, unsigned char id)
{
    const Parameter *p = manager->getLayout().findParameter(key);
    SkarnCfgConfigData *data = id == 2 ? manager->getStandard() : manager->getActual();
    manager->writeValue(*data, p->GetType(), p->GetAddress(), p->GetAddition(), text, p->GetBitMask(),
                        p->IsSigned());
}

// Reads through the manager, which must exist; a text that getParameter leaves untouched comes
// back empty.
std::string ComponentFixture::value(const std::string &key, unsigned char id)
{
    std::string text;
    manager->getParameter(key, text, id);
    return text;
}
