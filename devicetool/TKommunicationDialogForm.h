#pragma once

#include "ComSerialItf.h"
#include "KommControls.h"
#include "KommPortScan.h"
#include "KommProjectDevices.h"
#include "KommRegistryOptions.h"

#include <QDialog>

#include <exception>
#include <string>

class CfgBaseDevice;
class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace gui {
class StatusPanelBar;
}

// The communication settings dialog of a device-tool package. It keeps the
// channel settings in the registry (mode 0, no device object) or in the
// linked device (modes 1 to 3), builds and removes the package's protocol
// stack from them, and shows the active channel in the main window's status
// bar. The window only shows: every handler copies its controls into a
// KommControls, runs the registry, device or stack operation on it and
// shows the result.
//
//     TKommunicationDialogForm dialog(mainWindow);
//     dialog.communicationKey = ...;  dialog.device = device;  dialog.setTag(1);
//     dialog.DeviceCreateLastCommunicationExecute();     // opens the channel
//     dialog.DisplayCommunicationDialogExecute();        // closed while shown
//     if (dialog.ModalResult() == TKommunicationDialogForm::mrOk) ...
//
// Window thread only. Handlers let exceptions pass to the caller.
class TKommunicationDialogForm : public QDialog {
    Q_OBJECT
public:
    enum ModalResultCode { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TKommunicationDialogForm(QWidget *owner = nullptr);
    // FormDestroy: deletes the registry-mode stack.
    ~TKommunicationDialogForm() override;

    std::string communicationKey;
    std::string serialDeviceKey;
    std::string protocolKey;
    std::string framingKey;
    ComSerialItf::ErrorCallback protocolErrorCallback = nullptr;
    gui::StatusPanelBar *statusBar = nullptr;
    CfgBaseDevice *device = nullptr;
    KommProjectDevices project;

    int Tag() const { return m_tag; }
    void setTag(int mode) { m_tag = mode; }
    int ModalResult() const { return m_modalResult; }

    void DisplayCommunicationDialogExecute();
    void CommunicationChannelChange();
    void SerialDeviceSelectedChange();
    void GetExistAndFreeSerialDeviceExecute();
    void DisplayActualSerialDeviceOptionsExecute();
    void SetSerialDeviceToFactoryDefaultExecute();
    void SetCommunicationOptionsToStatusBarExecute();
    void ProjectSaveOptionsExecute();

    void GetRegistryCommunicationOptionsExecute();
    void SetRegistryCommunicationOptionsExecute();
    void GetRegistryCommunicationChannelExecute();
    void SetRegistryCommunicationChannelExecute();
    void GetRegistrySerialDeviceParameterExecute();
    void SetRegistrySerialDeviceParameterExecute();
    void GetRegistrySerialDeviceProtocolExecute();
    void SetRegistrySerialDeviceProtocolExecute();
    void GetRegistrySerialDeviceProtocolFramingExecute();
    void SetRegistrySerialDeviceProtocolFramingExecute();

    void DeviceGetSerialOptionsExecute();
    void DeviceSetSerialOptionsExecute();
    void DeviceGetEthernetOptionsExecute();
    void DeviceSetEthernetOptionsExecute();
    void DeviceGetProtocolFramingOptionsExecute();
    void DeviceSetProtocolFramingOptionsExecute();
    void DeviceDisplayOptionsExecute();
    void DeviceSaveOptionsExecute();
    void DeviceCreateLastCommunicationExecute();

    void CreateProtocolExecute();
    void CreateSerialProtocolExecute();
    void CreateSerialFramingProtocolExecute();
    void CreateLastProtocolExecute();
    void CreateLastSerialProtocolExecute();
    void CreateLastSerialFramingProtocolExecute();
    void DeleteProtocolExecute();
    void DeleteSerialProtocolExecute();
    void DeleteSerialFramingProtocolExecute();
    void DeviceCreateProtocolExecute();
    void DeviceCreateSerialProtocolExecute();
    void DeviceCreateSerialFramingProtocolExecute();
    void DeviceDeleteProtocolExecute();
    void DeviceDeleteSerialProtocolExecute();
    void DeviceDeleteSerialFramingProtocolExecute();

    // What the controls hold now, and showing a state in them.
    KommControls controls() const;
    void showControls(const KommControls &state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setLanguageTexts();
    void FormShow();
    // An entry of the existing ports chosen: its COM number becomes the port;
    // the rate and the other settings stay as they are.
    void choosePortOf(QListWidgetItem *item);
    KommRegistryKeys keys() const;
    // Runs the operation on the controls and shows the result; when it
    // raises, the controls stay as they were.
    template <typename Operation> void onControls(Operation operation);

    int m_tag = 0;
    int m_modalResult = mrNone;
    bool m_formShowPending = false;
    std::exception_ptr m_showFailure;
    std::vector<std::string> m_freePorts;

    QLabel *m_channelLabel = nullptr;
    QComboBox *m_channel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_factoryDefault = nullptr;
    QAction *m_testAction = nullptr;
    QAction *m_searchAction = nullptr;
    QAction *m_factoryDefaultAction = nullptr;

    QTabWidget *m_serialPages = nullptr;
    QTabWidget *m_ethernetPages = nullptr;
    QGroupBox *m_serialGroup = nullptr;
    QLabel *m_portLabel = nullptr;
    QComboBox *m_port = nullptr;
    QLabel *m_existLabel = nullptr;
    QListWidget *m_exist = nullptr;
    QGroupBox *m_configGroup = nullptr;
    QLabel *m_baudLabel = nullptr;
    QComboBox *m_baud = nullptr;
    QLabel *m_timeoutLabel = nullptr;
    QLineEdit *m_timeout = nullptr;
    QGroupBox *m_dataBits = nullptr;
    QGroupBox *m_stopBits = nullptr;
    QGroupBox *m_parity = nullptr;
    QButtonGroup *m_dataBitButtons = nullptr;
    QButtonGroup *m_stopBitButtons = nullptr;
    QButtonGroup *m_parityButtons = nullptr;

    QLabel *m_netLabel = nullptr;
    QComboBox *m_net = nullptr;
    QLabel *m_protocolLabel = nullptr;
    QComboBox *m_protocol = nullptr;
    QGroupBox *m_framingGroup = nullptr;
    QLabel *m_bccLabel = nullptr;
    QComboBox *m_bcc = nullptr;
    QLabel *m_addressModeLabel = nullptr;
    QComboBox *m_addressMode = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_prefixLabels[3] = {};
    QComboBox *m_prefix[3] = {};
    QLabel *m_suffixLabels[3] = {};
    QComboBox *m_suffix[3] = {};
    QGroupBox *m_ackGroup = nullptr;
    QLabel *m_ackLabels[5] = {};

    QGroupBox *m_ethernetGroup = nullptr;
    QLabel *m_ipLabel = nullptr;
    QLineEdit *m_octets[4] = {};
    QComboBox *m_ethernetProtocol = nullptr;
    QLineEdit *m_ethernetPort = nullptr;
    QGroupBox *m_ethernetNetwork = nullptr;
    QLabel *m_ethernetTypeLabel = nullptr;
    QComboBox *m_ethernetType = nullptr;
    QLabel *m_ethernetModeLabel = nullptr;
    QComboBox *m_ethernetMode = nullptr;
    QLabel *m_ethernetAddressLabel = nullptr;
    QLineEdit *m_ethernetAddress = nullptr;
};
