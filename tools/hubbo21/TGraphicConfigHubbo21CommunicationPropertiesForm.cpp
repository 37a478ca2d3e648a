/*
 * Narrows the inherited dialog to this device by overriding its address steps: the format list,
 * the records before opening and the visibility of the rows. Two of them read Tag, so it has to be
 * set before the dialog opens; left alone, it is 0.
 */
#include "TGraphicConfigHubbo21CommunicationPropertiesForm.h"

#include "ModuleEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>

TGraphicConfigHubbo21CommunicationPropertiesForm *GraphicConfigHubbo21CommunicationPropertiesForm = nullptr;

TGraphicConfigHubbo21CommunicationPropertiesForm::TGraphicConfigHubbo21CommunicationPropertiesForm(
    QWidget *owner)
    : TGraphicConfigHubbo30CommunicationPropertiesForm(owner)
{
    setObjectName(QStringLiteral("GraphicConfigHubbo21CommunicationPropertiesForm"));
}

std::vector<std::string> TGraphicConfigHubbo21CommunicationPropertiesForm::addressFormatKeys() const
{
    return {"none", "binary", "ascii_hex"};
}

void TGraphicConfigHubbo21CommunicationPropertiesForm::beforeValuesAtOpen()
{
    // The device port has no address: its records count as valid and
    // unchanged, and show nowhere.
    if (Tag == 1)
        for (Record r : {modulecfg::AddressFormat, modulecfg::IniSoftAddress})
            records[r] = {};
}

void TGraphicConfigHubbo21CommunicationPropertiesForm::addressRowsStep()
{
    if (Tag != 0 && Tag != 1)
        return;
    // Visibility is set both ways, so a dialog used with Tag 1 and then with 0 shows its rows
    // again.
    const bool shown = Tag == 0;
    SerialDeviceAddressModeLabel->setVisible(shown);
    groups[modulecfg::AddressFormat].panel->setVisible(shown);
    SerialDeviceAddressLabel->setVisible(shown);
    groups[modulecfg::IniSoftAddress].panel->setVisible(shown);
}
