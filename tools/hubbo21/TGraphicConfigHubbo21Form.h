#pragma once

#include "TGraphicConfigModuleForm.h"

#include <QAction>
#include <QTabWidget>

#include <array>
#include <memory>

class ModuleSerialPage;
class QComboBox;

// The graphic configuration of a Hubbo 21: its host port (serial_0) on the
// page Communication and its device port (serial_1), which has no device
// address, on the page DeviceCommunication. Both pages are the module pages'
// serial-port page; the Hubbo 21 keeps a failing display step to itself,
// marks the data-mode groups by the classes of the standard value, writes 6
// for a data-mode selection no code stands for and enables the properties
// button also when no protocol is chosen. Any change under COMMUNICATION
// redraws both pages.
class TGraphicConfigHubbo21Form : public TGraphicConfigModuleForm {
    Q_OBJECT
public:
    explicit TGraphicConfigHubbo21Form(QWidget *owner = nullptr);
    ~TGraphicConfigHubbo21Form() override;

    void InitExecute() override;
    void InitLanguageExecute() override;
    void InitComponentExecute();
    void InitComponentPageCommunicationExecute();
    void InitComponentPageDeviceCommunicationExecute();
    void InitComponentWidthParametersExecute();
    // The binding walk of the port the sheet stands for.
    void InitComponentPageCommunicationWidthParametersExecute(QWidget *sheet);
    void RefreshAndDisplayGUIWithGivenParameterExecute();
    void RefreshPagesForParameter(const std::string &path) override;

    void DisplayPageCommunicationExecute();
    void DisplayPageDeviceCommunicationExecute();
    // The display steps of the page the sheet stands for (the
    // DeviceCommunication sheet; any other sheet, none included: the first
    // page).
    void DisplayBaudrate(QWidget *sheet);
    void DisplayHandshake(QWidget *sheet);
    void DisplayProtocol(QWidget *sheet);
    void DisplayDatabit(QWidget *sheet);
    void DisplayCommunicationMonitorExecute();
    void DisplayDeviceCommunicationMonitorExecute();
    void DisplayCommunicationPropertyStateExecute();
    void DisplayDeviceCommunicationPropertyStateExecute();
    void DisplayCommunicationPropertyPanelExecute();
    void DisplayDeviceCommunicationPropertyPanelExecute();
    // A choice in a list of either page writes that port's parameter.
    void ChangeCommunicationParameterExecute(QComboBox *sender);
    void ChangeDeviceCommunicationParameterExecute(QComboBox *sender);
    void CommunicationDatabitClick();
    void DeviceCommunicationDatabitClick();
    // The data mode of the sheet's page from its three groups; nothing
    // without a sheet.
    void ChangeDatabit(QWidget *sheet);
    // Wired to no control: writes a bound list's index.
    void ChangeCharacterComboBoxExecute(QComboBox *sender);

    QWidget *Communication = nullptr;
    QWidget *DeviceCommunication = nullptr;

    // The two ports' pages: 0 Communication, 1 DeviceCommunication.
    ModuleSerialPage &page(int index) { return *m_pages[static_cast<std::size_t>(index)]; }

private:
    ModuleSerialPage &pageOf(const QWidget *sheet);

    std::array<std::unique_ptr<ModuleSerialPage>, 2> m_pages;
};
