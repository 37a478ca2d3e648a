#pragma once

#include <array>
#include <cstdint>
#include <string>

// The init-parameter block: the one record the main program hands to a
// device-tool package's create export. The main program writes it, the
// package reads it through the accessors while its tools exist; neither side
// frees what it points to.
//
// The layout is a contract between separately built modules, so the classes
// are plain data: no virtual functions, members in a fixed order, each group
// below in the order the packages expect. The subclasses add the terminal
// members, the tool-placement members and the extra tab indices as plain
// base groups after TDeviceToolInitParameterBase, which always sits at
// offset 0, so a block passes as a pointer to either class.
//
// The destructors are not virtual: whoever deletes a block deletes it as its
// own class (the main window keeps the deleter of the class it built).
//
// Strings are std::string of the shared build; the block owns copies of them.
// Image lists are the main window's and only read by the packages.

class CfgQuilbyDevice;
class LangReader;
class NotificationMsgBase;
class QApplication;
class QTabWidget;
namespace gui {
class ImageList;
class StatusPanelBar;
} // namespace gui

extern "C" {
// The main program's error callback (reportDeviceToolError).
typedef void (*TDeviceToolErrorCallback)();
// The main program's notification callback (onDeviceToolNotification); the
// sender keeps the message.
typedef void (*TDeviceToolNotificationCallback)(NotificationMsgBase *message);
}

class TDeviceToolInitParameterBase {
public:
    // Registry key paths, in the order of GetRegistryKey1 to 6: the edition's
    // root twice, then root + "Communication", "Communication\SerialDevice",
    // "Protocol", "Protocol\Framing".
    using RegistryKeys = std::array<std::string, 6>;

    TDeviceToolInitParameterBase(CfgQuilbyDevice *device, LangReader *langReader, const std::string &languageFile,
                                 TDeviceToolErrorCallback errorCallback,
                                 TDeviceToolNotificationCallback notificationCallback, QApplication *application,
                                 gui::StatusPanelBar *statusBar, QTabWidget *pageControl,
                                 std::int32_t projectBarHeight, std::int32_t toolsPanelWidth,
                                 std::int32_t buttonWidth, std::int32_t toolbarHeight, std::int32_t buttonHeight,
                                 bool flat, bool showHint, bool showCaptions, const RegistryKeys &registryKeys)
        : device_config_(device), lang_reader_(langReader), language_file_(languageFile),
          error_callback_(errorCallback), notification_callback_(notificationCallback), application_(application),
          status_bar_(statusBar), page_control_(pageControl), project_bar_height_(projectBarHeight),
          tools_panel_width_(toolsPanelWidth), button_width_(buttonWidth), toolbar_height_(toolbarHeight),
          button_height_(buttonHeight), flat_(flat), show_hint_(showHint), show_captions_(showCaptions),
          registry_keys_(registryKeys)
    {
    }
    TDeviceToolInitParameterBase(const TDeviceToolInitParameterBase &) = default;
    TDeviceToolInitParameterBase &operator=(const TDeviceToolInitParameterBase &) = default;
    // Clears the pointers into the main program before the strings go.
    ~TDeviceToolInitParameterBase()
    {
        device_config_ = nullptr;
        lang_reader_ = nullptr;
        error_callback_ = nullptr;
        notification_callback_ = nullptr;
        application_ = nullptr;
        status_bar_ = nullptr;
        page_control_ = nullptr;
    }

    CfgQuilbyDevice *GetDevice() const { return device_config_; }
    LangReader *GetLangReader() const { return lang_reader_; }
    std::string GetLanguageFile() const { return language_file_; }
    TDeviceToolErrorCallback GetErrorCallback() const { return error_callback_; }
    TDeviceToolNotificationCallback GetNotificationCallback() const { return notification_callback_; }
    QApplication *GetApplication() const { return application_; }
    gui::StatusPanelBar *GetStatusBar() const { return status_bar_; }
    QTabWidget *GetPageControl() const { return page_control_; }
    std::int32_t GetProjectBarHeight() const { return project_bar_height_; }
    std::int32_t GetToolsPanelWidth() const { return tools_panel_width_; }
    std::int32_t GetToolBarButtonWidth() const { return button_width_; }
    std::int32_t GetToolBarHeight() const { return toolbar_height_; }
    std::int32_t GetToolBarButtonHeight() const { return button_height_; }
    bool GetToolBarFlat() const { return flat_; }
    bool GetToolBarShowHint() const { return show_hint_; }
    bool GetToolBarShowCaptions() const { return show_captions_; }
    std::string GetRegistryKey1() const { return registry_keys_[0]; }
    std::string GetRegistryKey2() const { return registry_keys_[1]; }
    std::string GetRegistryKey3() const { return registry_keys_[2]; }
    std::string GetRegistryKey4() const { return registry_keys_[3]; }
    std::string GetRegistryKey5() const { return registry_keys_[4]; }
    std::string GetRegistryKey6() const { return registry_keys_[5]; }

private:
    CfgQuilbyDevice *device_config_;
    LangReader *lang_reader_;
    std::string language_file_;
    TDeviceToolErrorCallback error_callback_;
    TDeviceToolNotificationCallback notification_callback_;
    QApplication *application_;
    gui::StatusPanelBar *status_bar_;
    QTabWidget *page_control_;
    std::int32_t project_bar_height_;
    std::int32_t tools_panel_width_;
    std::int32_t button_width_;
    std::int32_t toolbar_height_;
    std::int32_t button_height_;
    bool flat_;
    bool show_hint_;
    bool show_captions_;
    RegistryKeys registry_keys_;
};

// The terminal members, which every block has after the base members.
class TDeviceToolInitParameterTerminal {
public:
    // GetTerminalOptionsTerminalKey, ...ReceiveKey, ...TransmitKey, GetTerminalKey.
    using TerminalKeys = std::array<std::string, 4>;

    TDeviceToolInitParameterTerminal(const gui::ImageList *terminalImageList, const gui::ImageList *terminalImageListSmall,
                                     std::int32_t terminalTabImageIndex, std::int32_t terminalMenuGroupIndex,
                                     const TerminalKeys &terminalKeys, const std::string &pcArrowCaption,
                                     const std::string &deviceArrowCaption)
        : terminal_image_list_(terminalImageList), terminal_image_list_small_(terminalImageListSmall),
          terminal_settings_{terminalTabImageIndex, terminalMenuGroupIndex}, terminal_keys_(terminalKeys),
          pc_arrow_caption_(pcArrowCaption), device_arrow_caption_(deviceArrowCaption)
    {
    }

    const gui::ImageList *GetTerminalImageList() const { return terminal_image_list_; }
    const gui::ImageList *GetTerminalImageList1616() const { return terminal_image_list_small_; }
    std::int32_t GetTerminalTabImageIndex() const { return terminal_settings_[0]; }
    std::int32_t GetTerminalMenuGroupIndex() const { return terminal_settings_[1]; }
    std::string GetTerminalOptionsTerminalKey() const { return terminal_keys_[0]; }
    std::string GetTerminalOptionsReceiveKey() const { return terminal_keys_[1]; }
    std::string GetTerminalOptionsTransmitKey() const { return terminal_keys_[2]; }
    std::string GetTerminalKey() const { return terminal_keys_[3]; }
    std::string GetTransmitArrowCaption() const { return pc_arrow_caption_; }
    std::string GetReceiveArrowCaption() const { return device_arrow_caption_; }

private:
    const gui::ImageList *terminal_image_list_;
    const gui::ImageList *terminal_image_list_small_;
    std::array<std::int32_t, 2> terminal_settings_;
    TerminalKeys terminal_keys_;
    std::string pc_arrow_caption_;
    std::string device_arrow_caption_;
};

// The tool-placement members of every device block.
class TDeviceToolInitParameterPlacement {
public:
    TDeviceToolInitParameterPlacement(const gui::ImageList *treeConfigImageList, const gui::ImageList *treeConfigImageListSmall,
                                      const gui::ImageList *generalImageList, std::int32_t treeConfigTabImageIndex,
                                      std::int32_t treeConfigMenuGroupIndex, std::int32_t grConfigTabImageIndex)
        : tree_config_image_list_(treeConfigImageList), tree_config_image_list_small_(treeConfigImageListSmall),
          general_image_list_(generalImageList),
          tree_config_settings_{treeConfigTabImageIndex, treeConfigMenuGroupIndex, grConfigTabImageIndex}
    {
    }

    const gui::ImageList *GetTreeConfigImageList() const { return tree_config_image_list_; }
    const gui::ImageList *GetTreeConfigImageList1616() const { return tree_config_image_list_small_; }
    const gui::ImageList *GetStateImageList() const { return general_image_list_; }
    std::int32_t GetTreeConfigTabImageIndex() const { return tree_config_settings_[0]; }
    std::int32_t GetTreeConfigMenuGroupIndex() const { return tree_config_settings_[1]; }
    std::int32_t GetGrConfigTabImageIndex() const { return tree_config_settings_[2]; }

private:
    const gui::ImageList *tree_config_image_list_;
    const gui::ImageList *tree_config_image_list_small_;
    const gui::ImageList *general_image_list_;
    std::array<std::int32_t, 3> tree_config_settings_;
};

// The firmware-download and value-viewer tab indices of the positioning and
// Dremo blocks.
class TDeviceToolInitParameterExtra {
public:
    TDeviceToolInitParameterExtra(std::int32_t bootTabImageIndex, std::int32_t viewerTabImageIndex)
        : extra_settings_{bootTabImageIndex, viewerTabImageIndex}
    {
    }

    std::int32_t GetBootTabImageIndex() const { return extra_settings_[0]; }
    std::int32_t GetViewerTabImageIndex() const { return extra_settings_[1]; }

private:
    std::array<std::int32_t, 2> extra_settings_;
};

// The project block: base and terminal members.
class TDeviceToolInitParameterProject : public TDeviceToolInitParameterBase,
                                        public TDeviceToolInitParameterTerminal {
public:
    TDeviceToolInitParameterProject(const TDeviceToolInitParameterBase &base,
                                    const TDeviceToolInitParameterTerminal &terminal)
        : TDeviceToolInitParameterBase(base), TDeviceToolInitParameterTerminal(terminal)
    {
    }
};

// A device block: base, terminal and placement members; with the extra tab
// indices for the positioning and Dremo devices. One distinct class per
// package (the tag), each deriving directly from the base.
template <class Tag>
class TDeviceToolInitParameterDevice : public TDeviceToolInitParameterBase,
                                       public TDeviceToolInitParameterTerminal,
                                       public TDeviceToolInitParameterPlacement {
public:
    TDeviceToolInitParameterDevice(const TDeviceToolInitParameterBase &base,
                                   const TDeviceToolInitParameterTerminal &terminal,
                                   const TDeviceToolInitParameterPlacement &placement)
        : TDeviceToolInitParameterBase(base), TDeviceToolInitParameterTerminal(terminal),
          TDeviceToolInitParameterPlacement(placement)
    {
    }
};

template <class Tag>
class TDeviceToolInitParameterDeviceExtra : public TDeviceToolInitParameterBase,
                                            public TDeviceToolInitParameterTerminal,
                                            public TDeviceToolInitParameterPlacement,
                                            public TDeviceToolInitParameterExtra {
public:
    TDeviceToolInitParameterDeviceExtra(const TDeviceToolInitParameterBase &base,
                                        const TDeviceToolInitParameterTerminal &terminal,
                                        const TDeviceToolInitParameterPlacement &placement,
                                        const TDeviceToolInitParameterExtra &extra)
        : TDeviceToolInitParameterBase(base), TDeviceToolInitParameterTerminal(terminal),
          TDeviceToolInitParameterPlacement(placement), TDeviceToolInitParameterExtra(extra)
    {
    }
};

namespace devicetoolblock {
struct Hubbo30;
struct Hubbo21;
struct Hubbo208;
struct Tarnel34;
struct Tarnel37;
struct Tarnel8;
struct Dremo200;
} // namespace devicetoolblock

using TDeviceToolInitParameterHubbo30 = TDeviceToolInitParameterDevice<devicetoolblock::Hubbo30>;
using TDeviceToolInitParameterHubbo21 = TDeviceToolInitParameterDevice<devicetoolblock::Hubbo21>;
using TDeviceToolInitParameterHubbo208 = TDeviceToolInitParameterDevice<devicetoolblock::Hubbo208>;
using TDeviceToolInitParameterTarnel34 = TDeviceToolInitParameterDeviceExtra<devicetoolblock::Tarnel34>;
using TDeviceToolInitParameterTarnel37 = TDeviceToolInitParameterDeviceExtra<devicetoolblock::Tarnel37>;
using TDeviceToolInitParameterTarnel8 = TDeviceToolInitParameterDeviceExtra<devicetoolblock::Tarnel8>;
using TDeviceToolInitParameterDremo200 = TDeviceToolInitParameterDeviceExtra<devicetoolblock::Dremo200>;
