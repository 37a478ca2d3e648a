#pragma once

#include "TGraphicConfigModuleForm.h"

#include <QAction>
#include <QTabWidget>

#include <array>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class TVUND_CfgBase;
class TVUND_CfgChar;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

// The graphic configuration of a Hubbo 208i: its Ethernet settings on the
// page Ethernet and its serial host port on the page RS232, each value in a
// parameter-edit component bound by its key, marking an out-of-range value
// red and one that differs from the standard light yellow. A redraw re-reads
// the components and enables the fields the modes use: the host fields by
// the operation mode, the device port by it too, the addresses unless DHCP
// gives them, baud rate and data mode unless the rotary switch decides.
class TGraphicConfigHubbo208Form : public TGraphicConfigModuleForm {
    Q_OBJECT
public:
    explicit TGraphicConfigHubbo208Form(QWidget *owner = nullptr);
    ~TGraphicConfigHubbo208Form() override;

    void InitExecute() override;
    void InitLanguageExecute() override;
    void InitComponentExecute();
    void InitComponentPageEthernetExecute();
    void InitPageRS232Execute();
    void RefreshAndDisplayGUIWithGivenParameterExecute();
    void DisplayPageEthernetExecute();
    void DisplayPageRS232Execute();
    // Any change redraws both pages; the path is not looked at.
    void RefreshPagesForParameter(const std::string &path) override;

    QWidget *Ethernet = nullptr;
    QWidget *RS232 = nullptr;
    QGroupBox *EthernetGroupBox = nullptr;
    QGroupBox *EthernetHostGroupBox = nullptr;
    QGroupBox *TimingGroupBox = nullptr;
    QGroupBox *RS232ModeGroupBox = nullptr;
    QGroupBox *RS232GroupBox = nullptr;
    QLabel *EthernetIPAddressLabel = nullptr;
    QLabel *EthernetGatewayLabel = nullptr;
    QLabel *EthernetNetmaskLabel = nullptr;
    QLabel *EthernetHostAddressLabel = nullptr;
    QLabel *SeparatorCharacterLabel = nullptr;
    QLabel *BaudLabel = nullptr;
    std::array<QLabel *, 3> msLabels{};

    TVUND_CfgCombo *EthernetOpMode = nullptr;
    TVUND_CfgCombo *EthernetDHCPMode = nullptr;
    std::array<TVUND_CfgNumeric *, 4> EthernetIPAddressByte{};
    TVUND_CfgNumeric *EthernetPortNumber = nullptr;
    std::array<TVUND_CfgNumeric *, 4> EthernetGatewayAddressByte{};
    std::array<TVUND_CfgNumeric *, 4> EthernetNetmaskByte{};
    std::array<TVUND_CfgNumeric *, 4> EthernetHostAddressByte{};
    TVUND_CfgNumeric *EthernetHostPortNumber = nullptr;
    TVUND_CfgNumeric *EthernetKeepAliveTimeout = nullptr;
    TVUND_CfgNumeric *EthernetServerResponseTimeout = nullptr;
    TVUND_CfgNumeric *EthernetReConnectTimeout = nullptr;
    TVUND_CfgCombo *RS232StatusAndControlByte = nullptr;
    TVUND_CfgChar *SeparatorCharacter_1 = nullptr;
    TVUND_CfgChar *SeparatorCharacter_2 = nullptr;
    TVUND_CfgCombo *RS232RotarySwichSelection = nullptr;
    TVUND_CfgCombo *RS232Baudrate = nullptr;
    TVUND_CfgCombo *RS232DataMode = nullptr;

    // A page's components with their keys, in the order they are bound.
    struct Bound {
        TVUND_CfgBase *component;
        const char *key;
    };
    const std::vector<Bound> &ethernetComponents() const { return m_ethernet; }
    const std::vector<Bound> &rs232Components() const { return m_rs232; }

private:
    void buildEthernetPage();
    void buildRS232Page();
    void bindPage(const std::vector<Bound> &components);
    // The language's captions and list items fitted, from the design's
    // places each time, so that a shorter language gives the room back.
    void fitEthernetPage();
    void fitRS232Page();

    std::vector<Bound> m_ethernet;
    std::vector<Bound> m_rs232;
};
