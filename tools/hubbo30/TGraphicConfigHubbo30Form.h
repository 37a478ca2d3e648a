#pragma once

#include "TGraphicConfigModuleForm.h"

#include <map>
#include <memory>
#include <vector>

class ModuleEdit;
class ModuleSerialPage;
class ModuleRadioGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

// The graphic configuration of a Hubbo 30 or Hubbo 31: the host serial port
// on the page Communication (baud rate, the data mode in three radio
// groups, handshake, protocol, the frame monitor and the properties button)
// and the Loomnet master settings on the page LoomnetMaster.
class TGraphicConfigHubbo30Form : public TGraphicConfigModuleForm {
    Q_OBJECT
public:
    explicit TGraphicConfigHubbo30Form(QWidget *owner = nullptr);
    ~TGraphicConfigHubbo30Form() override;

    // false: Hubbo 30, true: Hubbo 31; it chooses the window title.
    bool is_hubbo31_ = false;

    void InitExecute() override;
    void InitLanguageExecute() override;
    void InitComponentExecute();
    void InitComponentPageCommunicationExecute();
    void InitComponentPageLoomnetMasterExecute();
    void InitComponentWidthParametersExecute();
    void InitComponentPageCommunicationWidthParametersExecute();
    void InitComponentPageLoomnetMasterWidthParametersExecute();
    void RefreshAndDisplayGUIWithGivenParameterExecute();
    void RefreshPagesForParameter(const std::string &path) override;

    void DisplayPageCommunicationExecute();
    void DisplayCommunicationPropertyStateExecute();
    void DisplayCommunicationMonitorExecute();
    void DisplayCommunicationPropertyPanelExecute();
    void ChangeCommunicationParameterExecute(QComboBox *sender);
    void CommunicationDatabitClick(QObject *sender);
    void DisplayPageLoomnetExecute();
    void ChangeLoomnetParameterExecute(QLineEdit *sender);
    void LoomnetMasterLastSlaveAddressKeyPress();
    void LoomnetMasterOperateModeWithoutAdditionalFunctionsClick(QCheckBox *sender);
    void ChangeCheckboxStateExecute(QCheckBox *sender);
    void ChangeCharacterComboBoxExecute(QComboBox *sender);

    QGroupBox *LoomnetMasterOperateModeGroupBox = nullptr;
    QGroupBox *LoomnetMasterPropertyGroupBox = nullptr;
    QGroupBox *LoomnetMasterPlurexGroupBox = nullptr;
    QGroupBox *LoomnetMasterCollectorGroupBox = nullptr;
    QCheckBox *LoomnetMasterOperateModeWithoutAdditionalFunctions = nullptr;
    QCheckBox *LoomnetMasterOperateModePlurexMaster = nullptr;
    QCheckBox *LoomnetMasterOperateModeCollectorMode = nullptr;
    ModuleEdit *LoomnetMasterLastSlaveAddress = nullptr;
    QCheckBox *LoomnetMasterPlurexOutputAfterDecodeOff = nullptr;
    QComboBox *LoomnetMasterPlurexDecodeMessageCharackter = nullptr;
    ModuleEdit *LoomnetMasterPlurexLastSlaveAdress = nullptr;
    ModuleEdit *LoomnetMasterPlurexUltraTimeout = nullptr;
    QCheckBox *LoomnetMasterCollectorWordMode = nullptr;
    QCheckBox *LoomnetMasterCollectorMultipleAnswerPerSlave = nullptr;
    QCheckBox *LoomnetMasterCollectorTelegrammLengthOutput = nullptr;
    QCheckBox *LoomnetMasterCollectorBlockLengthOutput = nullptr;
    QComboBox *LoomnetMasterCollectorWordAlignCharacter = nullptr;
    QComboBox *LoomnetMasterCollectorSeparatorCharacter = nullptr;
    ModuleEdit *LoomnetMasterCollectorMaxTelegrammLength = nullptr;
    ModuleEdit *LoomnetMasterCollectorNumberOfDigits = nullptr;
    ModuleEdit *LoomnetMasterPlurexDuration = nullptr;
    // The labels of the page by control name ("<control>Label").
    std::map<QString, QLabel *> loomnetLabels;
    // The 17 marked groups of the page in the order of its redraw: the
    // three operate-mode boxes, the last slave address, the Plurex
    // controls, the collect-mode controls.
    std::vector<MarkedGroup> loomnetGroups;

    QWidget *Communication = nullptr;
    QWidget *LoomnetMaster = nullptr;
    QGroupBox *CommunicationGroupBox = nullptr;
    QGroupBox *LoomnetMasterGroupBox = nullptr;
    QLabel *CommunicationBaudrateLabel = nullptr;
    QLabel *CommunicationDatabitLabel = nullptr;
    QLabel *CommunicationStartStopLabel = nullptr;
    QLabel *CommunicationParityLabel = nullptr;
    QLabel *CommunicationHandshakeLabel = nullptr;
    QLabel *CommunicationProtocolLabel = nullptr;
    QComboBox *CommunicationBaudrate = nullptr;
    ModuleRadioGroup *CommunicationDatabit = nullptr;
    ModuleRadioGroup *CommunicationStartStop = nullptr;
    ModuleRadioGroup *CommunicationParity = nullptr;
    QComboBox *CommunicationHandshake = nullptr;
    QComboBox *CommunicationProtocol = nullptr;
    QPushButton *CommunicationProperty = nullptr;
    QGroupBox *CommunicationMonitorGroupBox = nullptr;
    QLabel *CommunicationMonitorPrefixLabel = nullptr;
    QLabel *CommunicationMonitorAddressLabel = nullptr;
    QLabel *CommunicationMonitorDataLabel = nullptr;
    QLabel *CommunicationMonitorBCCLabel = nullptr;
    QLabel *CommunicationMonitorPostfixLabel = nullptr;

    // The marked groups of the Communication page, in the order of its
    // reset: baud rate, data bits, start/stop, parity, handshake, protocol,
    // properties.
    MarkedGroup baudrateGroup, databitGroup, startStopGroup, parityGroup, handshakeGroup, protocolGroup,
        propertyGroup;

    // The host port's page; the members above are its controls.
    ModuleSerialPage &communicationPage() { return *m_communication; }

private:
    void buildLoomnetPage();
    void loomnetTexts();
    void loomnetValue(SkarnCfgConfigManager &manager, const MarkedGroup &group, int page,
                      const QColor &colour);
    QColor loomnetColour() const;
    int loomnetPage() const;

    std::unique_ptr<ModuleSerialPage> m_communication;
    // The 128 character texts, shown by the page's three character lists.
    QStringListModel *m_characters = nullptr;
};
