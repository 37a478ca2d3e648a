#pragma once

#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "LangReader.h"
#include "ImageList.h"
#include "NotificationQuilby.h"

#include <QPointer>

#include <memory>
#include <string>

// What the tree tests show: a Tarnel 8 device with the real configuration
// manager over a layout built in code, the language reader of one of our
// language files and the module's notification registry.
//
// The layout (address, type, limits; actual = standard unless noted):
//   WORD_A   0 WORD 0..1000, actual 10
//   WORD_NEG 2 WORD signed -1..100, actual 5, standard 7 (differs)
//   HIGH     4 BYTE 0..100, actual 200 (out of range)
//   HIDDEN   5 BYTE, not visible
//   RO       6 BYTE 0..10, read-only, actual 3
//   FLAGS    8 STRUCTURE: BIT0 8.0, BIT3 8.3 (actual 1, standard 0),
//            INNER STRUCTURE: DEEP 9 BYTE 0..50 (actual 60, out of range),
//            SECRET 10 BYTE, not visible
//   MODE     12 BYTE_SELECTION OFF 0, ON 1, AUTO 2, AUTO2 2 (actual 2), colour 0x00FF00
//   LETTER   13 CHARACTER 0..127, actual 74
//   DW       16 DWORD signed -1000..100000, actual 255
//   NAME     20 STRING of 8, length 2..6, actual "ab"
class TreeFixture {
public:
    explicit TreeFixture(const std::string &languageFile = "language_eng.txt", bool withManager = true);
    // The same device with a manager made over another layout; every value
    // is 0 until stored.
    TreeFixture(std::unique_ptr<CfgQuilbyConfigManager> ownManager, const std::string &languageFile);
    ~TreeFixture();

    static SkarnCfgConfigLayout layout();
    // A visible parameter with signed limits (for a STRING the length).
    static std::unique_ptr<SkarnCfgConfigLayout::Parameter>
    parameter(const std::string &name, std::uint32_t type, std::uint32_t address, std::int32_t minimum,
              std::int32_t maximum, std::uint32_t addition = 0, SkarnCfgConfigLayout::ParameterList members = {});
    static std::string languageFolder();

    // Writes the value text straight into the data set (0 actual, 2 standard).
    void store(const std::string &key, const std::string &text, unsigned char id = 0);

    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::unique_ptr<LangReader> reader;
    NotificationQuilby notifications;

private:
    void start();
};

class TTreeConfigForm;

// A tree window over a device (none: no rows), with the status pictures
// the manager hands in and the global TreeConfigForm set; shown when asked,
// which builds it.
struct TreeWindow {
    explicit TreeWindow(CfgQuilbyDevice *device, bool show);
    ~TreeWindow();

    gui::ImageList statusImages{16};
    QPointer<TTreeConfigForm> form;
};
