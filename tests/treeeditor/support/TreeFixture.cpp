/*
 * Builds what the tree tests run on: a parameter layout, a configuration manager with preset
 * values, a device without a working port, and a form on top. The fixture's constructor creates
 * the language reader first, then the manager from layout(), and start() creates the device and
 * initializes the manager. Only then does store() write values, since it needs the manager's data
 * sets. TreeWindow hands the raw device pointer to a new form, so the fixture must outlive the
 * window.
 */
#include "TreeFixture.h"

#include "ComWinNTDirectSerialItf.h"
#include "SerialPort.h"
#include "TTreeConfigForm.h"

#include <chrono>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

} // namespace

// The limits are taken as signed numbers but kept as 32-bit patterns, so -1 becomes 0xFFFFFFFF. A
// caller with a negative limit must also call SetSigned(true), as WORD_NEG and DW do.
std::unique_ptr<Parameter> TreeFixture::parameter(const std::string &name, std::uint32_t type,
                                                  std::uint32_t address, std::int32_t minimum, std::int32_t maximum,
                                                  std::uint32_t addition, Layout::ParameterList members)
{
    auto p = std::make_unique<Parameter>(name, type, address, addition, 0, members, nullptr, true, false, false, 0,
                                         0, 1);
    p->SetMinimum(static_cast<std::uint32_t>(minimum));
    p->SetMaximum(static_cast<std::uint32_t>(maximum));
    return p;
}

std::string TreeFixture::languageFolder()
{
    return std::string(KEL_FIXTURE_DIR) + "/../../app/language/";
}

SkarnCfgConfigLayout TreeFixture::layout()
{
    Layout layout;
    layout.addParameter(parameter("WORD_A", Layout::WORD, 0, 0, 1000));
    auto negative = parameter("WORD_NEG", Layout::WORD, 2, -1, 100);
    negative->SetSigned(true);
    layout.addParameter(std::move(negative));
    layout.addParameter(parameter("HIGH", Layout::BYTE, 4, 0, 100));
    auto hidden = parameter("HIDDEN", Layout::BYTE, 5, 0, 10);
    // Invisible parameters stay in the layout but get no row in the tree. SECRET does the same
    // inside a structure.
    hidden->SetVisible(false);
    layout.addParameter(std::move(hidden));
    auto readOnly = parameter("RO", Layout::BYTE, 6, 0, 10);
    readOnly->SetReadOnly(true);
    layout.addParameter(std::move(readOnly));
    Layout::ParameterList inner;
    inner.push_back(parameter("DEEP", Layout::BYTE, 9, 0, 50));
    auto secret = parameter("SECRET", Layout::BYTE, 10, 0, 10);
    secret->SetVisible(false);
    inner.push_back(std::move(secret));
    Layout::ParameterList flags;
    flags.push_back(parameter("BIT0", Layout::BIT, 8, 0, 1, 0));
    flags.push_back(parameter("BIT3", Layout::BIT, 8, 0, 1, 3));
    flags.push_back(parameter("INNER", Layout::STRUCTURE, 9, 0, 0, 2, std::move(inner)));
    layout.addParameter(parameter("FLAGS", Layout::STRUCTURE, 8, 0, 0, 3, std::move(flags)));
    Layout::ParameterList items;
    // An item carries its value in the addition argument. AUTO and AUTO2 both have 2, so the tests
    // can tell which name is shown.
    for (auto [name, value] : {std::pair{"OFF", 0}, {"ON", 1}, {"AUTO", 2}, {"AUTO2", 2}})
        items.push_back(parameter(name, Layout::SELECTION_ITEM, 12, 0, 0, static_cast<std::uint32_t>(value)));
    auto mode = parameter("MODE", Layout::BYTE_SELECTION, 12, 0, 2, 4, std::move(items));
    mode->SetColour(0x00FF00);
    layout.addParameter(std::move(mode));
    layout.addParameter(parameter("LETTER", Layout::CHARACTER, 13, 0, 127));
    auto dword = parameter("DW", Layout::DWORD, 16, -1000, 100000);
    dword->SetSigned(true);
    layout.addParameter(std::move(dword));
    layout.addParameter(parameter("NAME", Layout::STRING, 20, 2, 6, 8));
    return layout;
}

TreeFixture::TreeFixture(const std::string &languageFile, bool withManager)
{
    if (!languageFile.empty())
        reader = std::make_unique<LangReader>(languageFolder() + languageFile, 0);
    // Without a manager, start() is skipped as well, so the device stays null.
    if (!withManager)
        return;
    manager = std::make_unique<CfgQuilbyConfigManager>(layout(), nullptr, 0);
    start();
    const std::pair<const char *, const char *> values[] = {
        {"WORD_A", "10"}, {"WORD_NEG", "5"}, {"HIGH", "200"}, {"RO", "3"},     {"FLAGS.BIT3", "1"},
        {"FLAGS.INNER.DEEP", "60"}, {"MODE", "2"}, {"LETTER", "74"}, {"DW", "255"}, {"NAME", "ab"}};
    for (const auto &[key, text] : values) {
        store(key, text, 0);
        store(key, text, 2);
    }
    // The loop gave both data sets the same values. These two lines make just two rows differ: 5
    // against 7, and 1 against 0.
    store("WORD_NEG", "7", 2);
    store("FLAGS.BIT3", "0", 2);
}

// Takes over a ready manager, which must not be null, and leaves its values as they are.
TreeFixture::TreeFixture(std::unique_ptr<CfgQuilbyConfigManager> ownManager, const std::string &languageFile)
    : manager(std::move(ownManager))
{
    reader = std::make_unique<LangReader>(languageFolder() + languageFile, 0);
    start();
}

void TreeFixture::start()
{
    // No settling time and a port path that should not exist keep the tests quick and away from
    // real hardware.
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    platform::setComPortPath(1, "/nonexistent/tty-of-the-tree-tests");
    device = std::make_unique<CfgQuilbyDevice>(129, "Halle 2", "Tarnel8-V105", 1, 1);
    device->setChannelText("");
    try {
        manager->initialize("", device.get(), &CfgQuilbyDevice::onProtocolError);
    } catch (...) {
        // No channel in these tests: the data sets are set all the same.
    }
}

TreeFixture::~TreeFixture() = default;

// Id 2 selects the standard data, any other id the actual data. The key must name a parameter of
// the layout, with members written as a path such as FLAGS.BIT3.
void TreeFixture::store(const std::string &key, const std::string &text, unsigned char id)
{
    const Parameter *p = manager->getLayout().findParameter(key);
    SkarnCfgConfigData *data = id == 2 ? manager->getStandard() : manager->getActual();
    manager->writeValue(*data, p->GetType(), p->GetAddress(), p->GetAddition(), text, p->GetBitMask(),
                        p->IsSigned());
}

TreeWindow::TreeWindow(CfgQuilbyDevice *device, bool show)
{
    // The order matters: status 0, out of range, takes the first picture and status 1, different
    // from standard, the second.
    statusImages.add(gui::paintedIcon(QStringLiteral("!"), Qt::red, 16));
    statusImages.add(gui::paintedIcon(QStringLiteral("~"), Qt::yellow, 16));
    form = new TTreeConfigForm;
    TreeConfigForm = form;
    form->StatusImageList = &statusImages;
    form->DeviceConfig = device;
    if (show)
        form->show();
}

TreeWindow::~TreeWindow()
{
    // Does nothing if a test has already deleted the form, because the guarded pointer is then
    // null.
    delete form.data();
}
