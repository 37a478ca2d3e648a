// The Tarnel 8 form's digital I/O mode, which shows and hides the Sensor and
// Switch pages (the pages themselves are tarnel::SensorPageControls and
// tarnel::SwitchPageControls).
#include "TGraphicConfigTarnel8Form.h"

#include "TVUND_CfgCombo.h"
#include "TarnelFormWidgets.h"
#include "TarnelPageRules.h"

#include <QGroupBox>
#include <QTabWidget>

// --- Sensor page: the Tarnel 8's digital I/O mode ---

void TGraphicConfigTarnel8Form::displaySensorDigitalIo()
{
    SensorSystemDigitalIOMode->reInitFromCongigManager();
    SwitchSystemDigitalIOMode->reInitFromCongigManager();
    if (const auto layout = tarnel::digitalIoLayout(SwitchSystemDigitalIOMode->CmpValueActual()))
        applyDigitalIoLayout(*layout);
}

void TGraphicConfigTarnel8Form::applyDigitalIoLayout(const tarnel::DigitalIoLayout &layout)
{
    tarnel::widgets::setTabShown(GraphicConfigPageControl, Sensor, layout.sensorTab);
    tarnel::widgets::setTabShown(GraphicConfigPageControl, Switch1, layout.switchTab);
    SensorGroupBox->setVisible(layout.sensorGroup);
    Switch1GroupBox->setVisible(layout.switchGroup);
}

void TGraphicConfigTarnel8Form::Sensor1LinkToControlPageImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(Control);
}
