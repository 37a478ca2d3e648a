#pragma once

#include "TGraphicConfigHubbo30CommunicationPropertiesForm.h"

// The framing and acknowledge dialog of the Hubbo 21, for either of its
// ports: the Hubbo 30's dialog with three address formats (none, binary,
// ASCII hex) and the port chosen by Tag: 0 the host port with its address
// rows, 1 the device port, which has no address (rows hidden, its address
// records cleared); any other Tag leaves rows and records as they are.
class TGraphicConfigHubbo21CommunicationPropertiesForm
    : public TGraphicConfigHubbo30CommunicationPropertiesForm {
    Q_OBJECT
public:
    explicit TGraphicConfigHubbo21CommunicationPropertiesForm(QWidget *owner = nullptr);

    int Tag = 0;

protected:
    std::vector<std::string> addressFormatKeys() const override;
    void beforeValuesAtOpen() override;
    void addressRowsStep() override;
};

// The dialog while a properties button runs it; null otherwise.
extern TGraphicConfigHubbo21CommunicationPropertiesForm *GraphicConfigHubbo21CommunicationPropertiesForm;
