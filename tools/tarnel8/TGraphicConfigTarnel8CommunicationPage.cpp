// The Communication page of the Tarnel 8 form: the serial host interface's
// four editors, the rating of the framing properties with the button that
// opens their dialog, and the page's frame monitor.
#include "TGraphicConfigQuilby8CommunicationPropertiesForm.h"
#include "TGraphicConfigTarnel8Form.h"

#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

using tarnel::FormFrame;
using tarnel::widgets::WaitCursor;

// Makes one editor row with a fixed left edge of 3 and a height of 27. The label and component
// sizes are set between beginLoading and Loaded, so Loaded finds all three in place.
template <class Editor>
Editor *editor(QWidget *parent, const char *name, int top, int width, int labelSize, int componentSize,
               int componentHeight = 21)
{
    auto *e = new Editor(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(3, top, width, 27);
    e->beginLoading();
    e->SetCmpLabelSize(labelSize);
    e->SetCmpComponentSize(componentSize);
    e->SetCmpComponentHeight(componentHeight);
    e->Loaded();
    return e;
}

} // namespace

// Places everything by fixed coordinates, without a layout. The four editors stand 44 apart (20,
// 64, 108, 152), so the last one ends at 152 + 27 = 179. The monitor box takes 186 to 246 and
// still fits into the group box height of 256; moving one row means checking the others against
// these sums.
void TGraphicConfigTarnel8Form::buildCommunicationPage()
{
    CommunicationGroupBox = new QGroupBox(Communication);
    CommunicationGroupBox->setObjectName(QStringLiteral("CommunicationGroupBox"));
    // Taller than the four editors need, so that the monitor lies below the
    // address.
    CommunicationGroupBox->setGeometry(18, 14, 535, 256);
    QGroupBox *g = CommunicationGroupBox;
    CommunicationBaudrate = editor<TVUND_CfgCombo>(g, "CommunicationBaudrate", 20, 301, 130, 150, 25);
    CommunicationBaudrateUnitLabel = new QLabel(QStringLiteral("Baud"), g);
    CommunicationBaudrateUnitLabel->setObjectName(QStringLiteral("CommunicationBaudrateUnitLabel"));
    // 304 is the right edge of the baud rate editor, 3 + 301, so the unit follows directly after
    // it.
    CommunicationBaudrateUnitLabel->move(304, 30);
    CommunicationDatamode = editor<TVUND_CfgCombo>(g, "CommunicationDatamode", 64, 516, 130, 365);
    CommunicationProtocol = editor<TVUND_CfgCombo>(g, "CommunicationProtocol", 108, 516, 130, 365);
    SerialDeviceAddress = editor<TVUND_CfgNumeric>(g, "SerialDeviceAddress", 152, 191, 130, 40);

    CommunicationMonitorGroupBox = new QGroupBox(g);
    CommunicationMonitorGroupBox->setObjectName(QStringLiteral("CommunicationMonitorGroupBox"));
    CommunicationMonitorGroupBox->setGeometry(9, 186, 513, 60);
    communicationMonitor = tarnel::makeMonitorLabels(CommunicationMonitorGroupBox, {100, 176, 232, 280, 312});
    // These two members point at the captions inside communicationMonitor and are no labels of
    // their own. InitLanguageExecute sets their text through them.
    CommunicationMonitorRXLabel = communicationMonitor.rxCaption;
    CommunicationMonitorTXLabel = communicationMonitor.txCaption;

    // The panel is a child of the page and not of the group box, which ends at 14 + 256 = 270,
    // while the panel starts at 317. It holds the state image (0 to 16) and, right beside it, the
    // button, so that ShowParameterStateMark can treat both as one control.
    CommunicationPropertyErrorPanel = new QWidget(Communication);
    CommunicationPropertyErrorPanel->setObjectName(QStringLiteral("CommunicationPropertyErrorPanel"));
    CommunicationPropertyErrorPanel->setGeometry(415, 317, 117, 23);
    CommunicationPropertyErrorImage = new TarnelImage(CommunicationPropertyErrorPanel);
    CommunicationPropertyErrorImage->setObjectName(QStringLiteral("CommunicationPropertyErrorImage"));
    CommunicationPropertyErrorImage->setGeometry(0, 2, 16, 18);
    CommunicationProperty =
        new QPushButton(QStringLiteral("Eigenschaften ..."), CommunicationPropertyErrorPanel);
    CommunicationProperty->setObjectName(QStringLiteral("CommunicationProperty"));
    CommunicationProperty->setGeometry(16, 1, 100, 21);
    connect(CommunicationProperty, &QPushButton::clicked, this,
            [this] { DisplayCommunicationPropertyPanelExecute(); });
}

// Connects the editors with their parameters and puts the page into its state before the first
// display. The widgets must have been built; values and marks follow in
// DisplayPageCommunicationExecute.
void TGraphicConfigTarnel8Form::InitComponentPageCommunicationExecute()
{
    const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
    const std::pair<TVUND_CfgBase *, const char *> bindings[] = {
        {CommunicationBaudrate, "communication.serial_0.baudrate"},
        {CommunicationDatamode, "communication.serial_0.datamode"},
        {SerialDeviceAddress, "communication.serial_0.ini_soft_address"},
        {CommunicationProtocol, "communication.serial_0.protocol"},
    };
    for (const auto &[e, path] : bindings) {
        // Set outside the try, so an editor has its change handler whether or not the binding
        // succeeds. The try covers one editor at a time, so a failure does not keep the following
        // ones from being bound.
        e->OnComponentChange = changed;
        try {
            bindEditor(e, path);
        } catch (...) {
            // A parameter the layout lacks leaves its editor empty.
        }
    }
    CommunicationPropertyErrorPanel->setAutoFillBackground(false);
    QPalette palette = CommunicationPropertyErrorPanel->palette();
    palette.setColor(QPalette::Window, CommunicationGroupBox->palette().color(QPalette::Window));
    CommunicationPropertyErrorPanel->setPalette(palette);
    CommunicationPropertyErrorImage->hide();
    CommunicationMonitorRXLabel->hide();
    CommunicationMonitorTXLabel->hide();
    // The block check parts are left out of this loop. DisplayCommunicationMonitorExecute calls
    // hideMonitorParts before it shows a frame, so the first display does not depend on what is
    // hidden here.
    for (const auto *row : {&communicationMonitor.rx, &communicationMonitor.tx})
        for (int p = 0; p < tarnel::MonitorPartCount; ++p)
            if (p != tarnel::PartBcc)
                (*row)[p]->hide();
}

// Brings the whole page up to date from the configuration. An exception ends the refresh at that
// point and goes no further than this method, so a caller that refreshes several pages carries on
// with the next one.
void TGraphicConfigTarnel8Form::DisplayPageCommunicationExecute()
{
    try {
        WaitCursor cursor;
        // The tab mark is reset first, because two later steps can set it again: the group check
        // below and the state mark of the framing properties.
        setTabImageIndex(Communication, -1);
        if (const Parameter *group = FindConfigParameter("communication.serial_0"))
            if (GetParameterGroupState(group) & tarnel::stateInvalid)
                setTabImageIndex(Communication, 0);
        // The editors are read again before the property state is worked out, since that state
        // depends on the actual value of the protocol editor.
        for (TVUND_CfgBase *e : std::initializer_list<TVUND_CfgBase *>{
                 CommunicationBaudrate, CommunicationDatamode, SerialDeviceAddress, CommunicationProtocol})
            e->reInitFromCongigManager();
        DisplayCommunicationPropertyStateExecute();
        // The page shows the frame the stored settings give.
        DisplayCommunicationMonitorExecute();
    } catch (...) {
    }
}

// Rates the framing parameters for the protocol now in the editor. framingPropertyState asks for
// group states by path through the callback and gives back both whether the button can be used and
// the state bits for its mark.
void TGraphicConfigTarnel8Form::DisplayCommunicationPropertyStateExecute()
{
    try {
        const tarnel::PropertyState state =
            tarnel::framingPropertyState(CommunicationProtocol->CmpValueActual(), [this](const char *path) {
                return GetParameterGroupState(FindConfigParameter(path));
            });
        CommunicationProperty->setEnabled(state.buttonEnabled);
        ShowParameterStateMark(state.stateBits, Communication, CommunicationPropertyErrorPanel,
                               CommunicationPropertyErrorImage);
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::DisplayCommunicationMonitorExecute()
{
    tarnel::hideMonitorParts(communicationMonitor);
    CommunicationMonitorRXLabel->show();
    CommunicationMonitorTXLabel->show();
    try {
        // The values come from the configuration by path, not from editors, as this page has none
        // for the framing. A path that yields no number leaves its entry untouched and the loop
        // goes on; only an exception ends the attempt.
        tarnel::FramingValues values;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (const std::optional<long long> v = FormFrame::actualNumber(tarnel::framingPaths[i]))
                values[i] = *v;
        tarnel::showMonitor(communicationMonitor, tarnel::monitorTexts(values, tarnel::readerLanguage()));
    } catch (...) {
        // A value that is no number: the parts stay hidden.
        tarnel::hideMonitorParts(communicationMonitor);
    }
}

void TGraphicConfigTarnel8Form::DisplayCommunicationPropertyPanelExecute()
{
    try {
        std::unique_ptr<TGraphicConfigQuilby8CommunicationPropertiesForm> dialog;
        // Declared after the dialog and therefore destroyed before it, on every way out including
        // an exception. The global pointer is null again before the dialog it pointed to is
        // deleted.
        struct Forget {
            ~Forget() { _GraphicConfigQuilby8CommunicationPropertiesForm = nullptr; }
        } forget;
        {
            // The hourglass while the dialog is made, not over it.
            WaitCursor cursor;
            dialog = std::make_unique<TGraphicConfigQuilby8CommunicationPropertiesForm>(this);
            _GraphicConfigQuilby8CommunicationPropertiesForm = dialog.get();
            dialog->SetErrorColor(tarnel::errorColour);
            dialog->SetValueDiffersColor(tarnel::differsColour);
            dialog->FormShow();
        }
        // Only OK leads to a write; after a cancel the dialog is dropped together with what was
        // entered. The dialog must still exist here, because its editors hold the values until
        // SaveActualValuesExecute stores them.
        if (dialog->exec() == QDialog::Accepted) {
            WaitCursor cursor;
            dialog->SaveActualValuesExecute();
        }
    } catch (...) {
    }
}
