#pragma once

#include "TarnelFrameMonitor.h"
#include "TarnelMonitorLabels.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class TVUND_CfgBase;
class TVUND_CfgChar;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

// The framing of the serial host interface for the framed protocols 4 and
// 5: address format and address, per direction the block check and three
// prefix and postfix characters, and with acknowledge its two times. The
// editors read the configuration but keep what the user enters to
// themselves; only SaveActualValuesExecute (after OK) lets them write, each
// editor whose value differs from the stored one once. A frame monitor shows
// the telegrams while the user edits. Window thread only.
class TGraphicConfigQuilby8CommunicationPropertiesForm : public QDialog {
    Q_OBJECT
public:
    explicit TGraphicConfigQuilby8CommunicationPropertiesForm(QWidget *owner = nullptr);
    ~TGraphicConfigQuilby8CommunicationPropertiesForm() override;

    void SetErrorColor(std::uint32_t colour) { m_errorColour = colour; }
    void SetValueDiffersColor(std::uint32_t colour) { m_differsColour = colour; }

    // Lays the dialog out for the protocol and binds it; the opener calls it
    // before exec. Throws when the protocol cannot be read.
    void FormShow();
    void InitExecute();
    void InitFormExecute();
    void InitLanguageExecute();
    void DisplayCommunicationMonitorExecute();
    void SaveActualValuesExecute();
    void ComponentChangeActualValueExecute(TVUND_CfgBase *sender);

    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;
    QGroupBox *SerialDeviceProtocolFramingGroupBox = nullptr,
              *SerialDeviceProtocolFramingRXGroupBox = nullptr,
              *SerialDeviceProtocolFramingTXGroupBox = nullptr,
              *SerialDeviceProtocolFramingACKNAKGroupBox = nullptr, *CommunicationMonitorGroupBox = nullptr;
    TVUND_CfgCombo *SerialDeviceAddressMode = nullptr, *SerialDeviceRXProtocolBCC = nullptr,
                   *SerialDeviceTXProtocolBCC = nullptr;
    TVUND_CfgNumeric *SerialDeviceAddress = nullptr, *SerialDeviceProtocolFramingTimeoutACK = nullptr,
                     *SerialDeviceProtocolFramingDelayAfterNAK = nullptr;
    // Prefix 1 to 3 and postfix 1 to 3 of each direction.
    std::array<TVUND_CfgChar *, 3> SerialDeviceRXPrefix{}, SerialDeviceRXPostfix{}, SerialDeviceTXPrefix{},
        SerialDeviceTXPostfix{};
    QLabel *SerialDeviceProtocolFramingTimeoutACKUnit = nullptr,
           *SerialDeviceProtocolFramingDelayAfterNAKUnit = nullptr;
    tarnel::MonitorLabels monitor;

    // The eighteen editors in the order of tarnel::framingPaths.
    std::array<TVUND_CfgBase *, tarnel::FramingValueCount> editors() const;
    // The protocol read at FormShow.
    std::int64_t protocol() const { return m_protocol; }

private:
    std::int64_t readProtocol() const;

    std::uint32_t m_errorColour;
    std::uint32_t m_differsColour;
    std::int64_t m_protocol = -1;
    // Which editors their parameter could be bound to.
    std::array<bool, tarnel::FramingValueCount> m_bound{};
};

// The dialog while it is open, else null.
extern TGraphicConfigQuilby8CommunicationPropertiesForm *_GraphicConfigQuilby8CommunicationPropertiesForm;
