#pragma once

#include "FramingDecisions.h"
#include "TGraphicConfigModuleForm.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class ModuleRadioGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TGraphicConfigHubbo30CommunicationPropertiesForm;

// One serial port of a connection module on a page of its graphic
// configuration: baud rate, the data mode in three radio groups, handshake
// and protocol, each on its marked group, the frame monitor and the
// properties button with its dialog. The Hubbo 30's Communication page is
// one; the Hubbo 21's host and device ports are two. What the modules do
// differently is the Variant. Window thread only.
class ModuleSerialPage {
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;
    using MarkedGroup = TGraphicConfigModuleForm::MarkedGroup;
    using Dialog = TGraphicConfigHubbo30CommunicationPropertiesForm;

    struct Variant {
        // The page, and the start of its controls' names.
        QString name;
        // The port's branch below COMMUNICATION ("SERIAL_0").
        const char *port = "SERIAL_0";
        // The language keys of the labels ("communication.serial_0").
        std::string keyPrefix;
        // The device address: its monitor label, its records in the dialog.
        bool withAddress = true;
        // Each display step in a guard of its own: a failing one leaves the
        // others drawn (else the page's redraw ends there).
        bool guardEachDisplay = false;
        // The data mode read as signed 8-bit numbers, a group marked when
        // the value leaves the standard's class of that group (else by the
        // value alone).
        bool markByClasses = false;
        // A data-mode selection that no code stands for writes 6 (else
        // nothing).
        bool unmatchedWritesSix = false;
        // The properties button also enabled when no protocol is chosen.
        bool propertyWithoutProtocol = false;
        // The port's dialog, made for each opening; the page hands it the
        // colours, the images and the values.
        std::function<std::unique_ptr<Dialog>(QWidget *owner)> makeDialog;
        // Told the dialog while it runs and null when it is gone.
        std::function<void(Dialog *)> publishDialog;
    };

    ModuleSerialPage(TGraphicConfigModuleForm &form, QWidget *sheet, Variant variant);

    const Variant &variant() const { return m_variant; }

    // The labels' texts (the caller holds the language reader).
    void initLanguage();
    // The groups in the colour of the group box, the monitor's labels but
    // the block check's hidden.
    void initComponent();
    // Binds the four controls to the port's parameters in the layout.
    void bindParameters();
    // The page redraw: the four controls, the property mark, the monitor
    // and the properties button.
    void display();
    void displayList(QComboBox *list);
    void displayDatabit();
    void displayPropertyState();
    void displayMonitor();
    // The dialog for the port; OK writes its values back, the last with the
    // redraw.
    void displayPropertyPanel();
    // A user's choice in one of the page's lists; false for another sender.
    bool changeList(QComboBox *sender);
    // A user's click in one of the three data-mode groups.
    void changeDatabit();

    QWidget *sheet;
    QGroupBox *groupBox = nullptr;
    QLabel *baudrateLabel = nullptr;
    QLabel *databitLabel = nullptr;
    QLabel *startStopLabel = nullptr;
    QLabel *parityLabel = nullptr;
    QLabel *handshakeLabel = nullptr;
    QLabel *protocolLabel = nullptr;
    QComboBox *baudrate = nullptr;
    ModuleRadioGroup *databit = nullptr;
    ModuleRadioGroup *startStop = nullptr;
    ModuleRadioGroup *parity = nullptr;
    QComboBox *handshake = nullptr;
    QComboBox *protocol = nullptr;
    QPushButton *property = nullptr;
    QGroupBox *monitorGroupBox = nullptr;
    // Prefix, address (null without the address), data, block check,
    // postfix.
    std::array<QLabel *, 5> monitor{};
    // In the order of the page's reset.
    MarkedGroup baudrateGroup, databitGroup, startStopGroup, parityGroup, handshakeGroup, protocolGroup,
        propertyGroup;

private:
    int pageIndex() const;
    QColor colour() const;
    const MarkedGroup &groupOf(const QComboBox *list) const;
    // The port's PROTOCOL, FRAMING and ACKNOWLEDGE members, without the
    // address members where the port has no address.
    modulecfg::SerialFraming framing(const SkarnCfgConfigLayout &layout) const;
    // The port's protocol and its framing and acknowledge values, read once
    // for the property mark and the monitor; none without a manager or when
    // a value is no number.
    struct PortFraming {
        std::optional<std::int32_t> protocol;
        std::vector<modulecfg::NamedRecord> framing;
        std::vector<modulecfg::NamedRecord> acknowledge;
    };
    std::optional<PortFraming> readPortFraming() const;
    void markProperty(const PortFraming &values);
    // Hides the labels, then places those the values give.
    void placeMonitor(const std::optional<PortFraming> &values);

    TGraphicConfigModuleForm &m_form;
    Variant m_variant;
    bool m_databitRedraw = false;
};
