#pragma once

#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "VUNDCfgManager.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the component tests bind to: a Tarnel 8 device with a configuration
// manager over a layout built in code, a language reader of a fixture file,
// a notification registry that keeps the kind-16 messages, and the pair
// installed through the components' static pointer. Style and font fixed.
//
// The layout (address, type, limits):
//   BYTE_U 0 BYTE 0..200       BYTE_S 1 BYTE signed -100..100
//   MAX_254 2 BYTE 0..254      MAX_255 3 BYTE 0..255
//   MAX_65534 4 WORD 0..65534  MAX_65535 6 WORD 0..65535
//   DWORD_S 8 DWORD signed -1000000..1000000
//   COLOURED 12 WORD 0..1000, colour 0x0000FF   HIDDEN 14 BYTE, not visible
//   FLAGS.BIT0 16 BIT 0        FLAGS.BIT3 16 BIT 3
//   ARRAY#0.VALUE 20 / ARRAY#1.VALUE 21 BYTE 0..100 (a top-level array)
//   CHAR_A 24 CHARACTER 0..127   CHAR_W 25 32..200   CHAR_HEX 26 0..255
//   MODE 27 BYTE_SELECTION: OFF 0, ON 1, AUTO 2, AUTO2 2, SAME 3, SAME2 4,
//        LAST 5 (SAME and SAME2 named alike), colour 0x00FF00
//   BIG 28 WORD_SELECTION: ITEM0 0 ... ITEM127 127
//   NAME 40 STRING of 4, TEXT10 44 STRING of 10, SHORT3 54 STRING of 3
//   SEL_1 ... SEL_5 30..34 BYTE_SELECTION of 1 to 5 items V0 0, V1 1, ...
class ComponentFixture {
public:
    // The real manager; refuse makes it turn writes down the way it turns
    // down a text its type cannot take, for the paths every type shares.
    class Manager : public CfgQuilbyConfigManager {
    public:
        using CfgQuilbyConfigManager::CfgQuilbyConfigManager;
        bool setParameter(const std::string &key, const std::string &text, unsigned char id) override
        {
            return !refuse && CfgQuilbyConfigManager::setParameter(key, text, id);
        }
        bool refuse = false;
    };

    struct Changed {
        std::uint32_t kind;
        std::string key;
    };

    // languageFile: a fixture name below lang/, or empty for no reader.
    explicit ComponentFixture(const std::string &languageFile = "components_english.txt",
                              bool withManager = true);
    ~ComponentFixture();

    static SkarnCfgConfigLayout layout();
    // Fixes style and font, so that the widgets' heights are the same on
    // every machine.
    static void fixStyle();

    // Writes the value text straight into the data set (0 actual, 2 standard).
    void store(const std::string &key, const std::string &text, unsigned char id = 0);
    std::string value(const std::string &key, unsigned char id = 0);

    static std::vector<Changed> &changes();

    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<Manager> manager;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<VUNDCfgManager> pair;
    QWidget form;

private:
    NotificationQuilby m_notifications;
};
