// What the connection-module packages find in the staged data folder: the
// standard sets of the Hubbo 30, 31, 21 (both editions) and 208i by the
// new-device dialog's patterns and by the device objects, every value of them within its limits, and in every
// language file a text for each key the graphic configuration asks for,
// the parameters and items of both layouts included.
#include "CfgDeviceTypeTable.h"
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "DeviceCatalog.h"
#include "LangContainer.h"
#include "LangReader.h"
#include "SerialPort.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Layout = SkarnCfgConfigLayout;

// The modules, each with the version of our standard set.
const std::pair<std::uint16_t, const char *> modules[] = {
    {2816, "HUBBO30V0113"}, {3072, "HUBBO31V0113"},  {2560, "HUBBO21V0114"},
    {2561, "HUBBO21V0114"}, {3336, "HUBBO208V0100"},
};

// The keys the frames and the pages ask for, besides the parameters' own
// paths.
const std::pair<const char *, const char *> formKeys[] = {
    {"GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_30_name"},
    {"GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_31_name"},
    {"GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_21_name"},
    {"GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_21_100_2_name"},
    {"GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_208_name"},
    {"CONFIGURATION", "communication.serial_0"},
    {"CONFIGURATION", "communication.serial_1"},
    {"CONFIGURATION", "communication"},
    {"COMMUNICATION_DIALOG", "label_serial_databits"},
    {"COMMUNICATION_DIALOG", "label_serial_start_stop"},
    {"COMMUNICATION_DIALOG", "label_serial_parity"},
    {"COMMUNICATION_DIALOG", "label_serial_par_none"},
    {"COMMUNICATION_DIALOG", "label_serial_par_even"},
    {"COMMUNICATION_DIALOG", "label_serial_par_odd"},
    {"BUTTONS", "properties"},
    {"MAIN_FORM", "tool_graphik_cfg"},
    {"MAIN_FORM", "tool_terminal"},
    {"MAIN_FORM", "tool_tree_cfg"},
    {"TERMINAL", "action_cmd_factory_def"},
    {"TERMINAL", "action_cmd_reset"},
    {"TERMINAL", "action_cmd_version"},
    {"TERMINAL", "action_cmd_activation"},
    {"TERMINAL", "action_cmd_deactivation"},
    {"EXCEPTIONS", "warning.cmd_factory_default"},
    {"CONFIGURATION", "loomnet"},
    {"CONFIGURATION", "system.vexo3_operate_mode.loomnet_master"},
    {"CONFIGURATION", "system.vexo3_operate_mode.collector"},
};

// A missing section, a missing key and an empty text all count as no text. The order of the checks
// keeps null pointers from being followed.
bool hasText(const LangReader &reader, const std::string &section, const std::string &key)
{
    const LangContainer *panel = reader.getPanel(section);
    return panel && panel->getItem(key) && !panel->getItem(key)->getText().empty();
}

} // namespace

class ShippedModuleDataTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, which rely on the folder and port set here.
    void initTestCase()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        // The devices below are created with port 1. Its path names nothing that exists, so the
        // test does not depend on a serial line of the machine it runs on.
        platform::setComPortPath(1, "/nonexistent/tty-of-the-shipped-data-test");
        // KEL_STAGE_DATA comes from the build and must be a string literal or something that
        // converts like one. The layout choice and the file search below work on this folder.
        platform::setDataFolder(KEL_STAGE_DATA);
    }

    // Collects the parameter paths of all modules first and then holds each language file against
    // the whole list, so a language file is read once. Two modules share a version, so paths may
    // repeat, which only costs time.
    void everyShownTextIsInEveryLanguage()
    {
        std::vector<std::string> paths;
        for (const auto &[code, version] : modules) {
            std::unique_ptr<Layout> layout;
            // Caught here so that a failure names the module's version and the cause. QFAIL leaves
            // the slot at once, so layout is set wherever the walk below is reached.
            try {
                layout = std::make_unique<Layout>(CfgLayoutFileChoice::chooseLayoutFile(code, version));
            } catch (const Layout::EX_NoConfigLayoutCreated &e) {
                QFAIL(qPrintable(QString("%1: %2").arg(version, QString::fromStdString(e.cause()))));
            }
            // The walk visits structures and selection items as well, since they need a text too.
            // next() returns null at the end.
            Layout::SerialIterator walk(*layout);
            while (const Layout::Parameter *p = walk.next())
                paths.push_back(Layout::getParameterPath(p));
        }
        // Without this, layouts that came out nearly empty would let the loops below pass with
        // hardly anything checked.
        QVERIFY(paths.size() > 200);
        for (const char *language : {"de", "eng", "fr"}) {
            const LangReader reader(
                std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg", 1);
            // Section and key are both given here, while the parameter paths below are all looked
            // up in CONFIGURATION.
            for (const auto &[section, key] : formKeys)
                QVERIFY2(hasText(reader, section, key),
                         qPrintable(QString("%1: %2 %3").arg(language, section, key)));
            for (const std::string &path : paths)
                QVERIFY2(hasText(reader, "CONFIGURATION", path),
                         qPrintable(QString("%1: %2").arg(language).arg(QString::fromStdString(path))));
        }
    }

    // Follows a standard set along both ways it is reached, by file pattern and by device object,
    // and then checks the values read from it.
    void theStandardSetsAreFoundAndHoldValidValues()
    {
        for (const auto &[code, versionText] : modules) {
            const std::string version = versionText;
            CfgQuilbyDevice device(code, "Hall 5", version, 1, 1);
            // The new-device dialog's and the properties dialog's patterns
            // for the type find the set...
            const CfgDeviceType *type = CfgDeviceTypeTable::find(static_cast<std::int16_t>(code));
            // A type must have a pattern for new devices. The one for the properties dialog may be
            // null, which the loop skips.
            QVERIFY(type && type->shown.newDeviceFiles);
            for (const char *pattern : {type->shown.newDeviceFiles, type->shown.propertiesFiles}) {
                if (!pattern)
                    continue;
                const std::vector<std::string> files = devicecatalog::findFiles(pattern);
                // The match is on the whole file name, such as HUBBO30V0113.std, so a pattern that
                // finds only other versions fails.
                QVERIFY2(std::find(files.begin(), files.end(), version + ".std") != files.end(), pattern);
            }
            // ...and the device object reads it.
            QVERIFY(device.getInitialised());
            const std::string layoutFile = CfgLayoutFileChoice::chooseLayoutFile(code, version);
            // A manager of its own gives the test access to the layout and the values. The same
            // layout file goes to the constructor and to initialize().
            CfgQuilbyConfigManager manager(layoutFile, nullptr, 0);
            // An exception from initialize() does not end the test here. The reads below decide,
            // as each parameter must still deliver its standard value.
            try {
                manager.initialize(layoutFile, &device, &CfgQuilbyDevice::onProtocolError);
            } catch (...) {
            }
            Layout::SerialIterator walk(manager.getLayout());
            while (const Layout::Parameter *p = walk.next()) {
                // Only the remaining kinds are held against limits; structures and selection items
                // are passed over.
                if (p->GetType() == Layout::STRUCTURE || p->GetType() == Layout::SELECTION_ITEM)
                    continue;
                std::string text;
                const std::string key = Layout::getParameterKey(p);
                // ID_STANDARD asks for the value of the standard set, and the text is filled in
                // only through the reference, so the result is checked before it is used.
                QVERIFY(manager.getParameter(key, text, SkarnCfgConfigManager::ID_STANDARD));
                // std::stoi throws on a text that does not begin with a number, so such a value
                // cannot slip through as 0.
                const int value = std::stoi(text);
                // Both limits are allowed values. The key is printed on failure, as the loop
                // covers many parameters.
                QVERIFY2(value >= p->GetMinValue() && value <= p->GetMaxValue(), key.c_str());
            }
        }
    }
};

QTEST_MAIN(ShippedModuleDataTest)
#include "ShippedModuleDataTest.moc"
