#include "TGraphicConfigHubbo30Form.h"

#include "FramingDecisions.h"
#include "GuiBoundary.h"
#include "KelAsciiTable.h"
#include "KelSingleInstance.h"
#include "KommStatusTexts.h"
#include "LangReader.h"
#include "ListTexts.h"
#include "ModuleRadioGroup.h"
#include "ModuleSerialPage.h"
#include "SkarnCfgConfigManager.h"
#include "TGraphicConfigHubbo30CommunicationPropertiesForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

QString text(const char *section, const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}

} // namespace

TGraphicConfigHubbo30Form::TGraphicConfigHubbo30Form(QWidget *owner)
    : TGraphicConfigModuleForm(owner, QSize(585, 489), QRect(12, 74, 560, 401))
{
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);

    Communication = new QWidget;
    Communication->setObjectName(QStringLiteral("Communication"));
    LoomnetMaster = new QWidget;
    LoomnetMaster->setObjectName(QStringLiteral("LoomnetMaster"));
    GraphicConfigPageControl->addTab(Communication, QStringLiteral("Communication"));
    GraphicConfigPageControl->addTab(LoomnetMaster, QStringLiteral("Loomnet-Master"));
    GraphicConfigPageControl->setCurrentWidget(Communication);

    ModuleSerialPage::Variant host;
    host.name = QStringLiteral("Communication");
    host.keyPrefix = "communication.serial_0";
    host.makeDialog = [this](QWidget *parent) -> std::unique_ptr<ModuleSerialPage::Dialog> {
        auto dialog = std::make_unique<TGraphicConfigHubbo30CommunicationPropertiesForm>(parent);
        dialog->modelFlag = is_hubbo31_ ? 1 : 0;
        return dialog;
    };
    host.publishDialog = [](ModuleSerialPage::Dialog *dialog) {
        GraphicConfigHubbo30CommunicationPropertiesForm = dialog;
    };
    m_communication = std::make_unique<ModuleSerialPage>(*this, Communication, std::move(host));
    ModuleSerialPage &page = *m_communication;
    CommunicationGroupBox = page.groupBox;
    CommunicationBaudrateLabel = page.baudrateLabel;
    CommunicationDatabitLabel = page.databitLabel;
    CommunicationStartStopLabel = page.startStopLabel;
    CommunicationParityLabel = page.parityLabel;
    CommunicationHandshakeLabel = page.handshakeLabel;
    CommunicationProtocolLabel = page.protocolLabel;
    CommunicationBaudrate = page.baudrate;
    CommunicationDatabit = page.databit;
    CommunicationStartStop = page.startStop;
    CommunicationParity = page.parity;
    CommunicationHandshake = page.handshake;
    CommunicationProtocol = page.protocol;
    CommunicationProperty = page.property;
    CommunicationMonitorGroupBox = page.monitorGroupBox;
    CommunicationMonitorPrefixLabel = page.monitor[0];
    CommunicationMonitorAddressLabel = page.monitor[1];
    CommunicationMonitorDataLabel = page.monitor[2];
    CommunicationMonitorBCCLabel = page.monitor[3];
    CommunicationMonitorPostfixLabel = page.monitor[4];
    baudrateGroup = page.baudrateGroup;
    databitGroup = page.databitGroup;
    startStopGroup = page.startStopGroup;
    parityGroup = page.parityGroup;
    handshakeGroup = page.handshakeGroup;
    protocolGroup = page.protocolGroup;
    propertyGroup = page.propertyGroup;

    LoomnetMasterGroupBox = new QGroupBox(LoomnetMaster);
    LoomnetMasterGroupBox->setObjectName(QStringLiteral("LoomnetMasterGroupBox"));
    LoomnetMasterGroupBox->setGeometry(10, 6, 532, 352);
    buildLoomnetPage();
}

TGraphicConfigHubbo30Form::~TGraphicConfigHubbo30Form() = default;

void TGraphicConfigHubbo30Form::InitExecute()
{
    UpdatingScope updating(*this);
    InitLanguageExecute();
    InitComponentExecute();
    InitComponentWidthParametersExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
}

void TGraphicConfigHubbo30Form::InitLanguageExecute()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::InitLanguageExecute", [this] {
        KelSingleInstance<LangReader>::User reader;
        setWindowTitle(text("GR_CFG_MAIN_WINDOW",
                            is_hubbo31_ ? "gr_cfg_window_hubbo_31_name" : "gr_cfg_window_hubbo_30_name"));
        gui::setTabText(GraphicConfigPageControl, GraphicConfigPageControl->indexOf(Communication),
                        text("CONFIGURATION", "communication"));
        m_communication->initLanguage();
        loomnetTexts();
    });
}

void TGraphicConfigHubbo30Form::InitComponentExecute()
{
    InitComponentPageCommunicationExecute();
    InitComponentPageLoomnetMasterExecute();
}

void TGraphicConfigHubbo30Form::InitComponentPageCommunicationExecute()
{
    m_communication->initComponent();
}

void TGraphicConfigHubbo30Form::InitComponentWidthParametersExecute()
{
    InitComponentPageCommunicationWidthParametersExecute();
    InitComponentPageLoomnetMasterWidthParametersExecute();
}

void TGraphicConfigHubbo30Form::InitComponentPageCommunicationWidthParametersExecute()
{
    m_communication->bindParameters();
}

void TGraphicConfigHubbo30Form::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    UpdatingScope updating(*this);
    DisplayPageCommunicationExecute();
    DisplayPageLoomnetExecute();
}

void TGraphicConfigHubbo30Form::RefreshPagesForParameter(const std::string &path)
{
    if (path.find("COMMUNICATION") != std::string::npos)
        DisplayPageCommunicationExecute();
    for (const char *word : {"LOOMNET", "PLUREX", "COLLECT_MODE", "SYSTEM"})
        if (path.find(word) != std::string::npos) {
            DisplayPageLoomnetExecute();
            break;
        }
}

void TGraphicConfigHubbo30Form::DisplayPageCommunicationExecute()
{
    m_communication->display();
}

void TGraphicConfigHubbo30Form::DisplayCommunicationPropertyStateExecute()
{
    m_communication->displayPropertyState();
}

void TGraphicConfigHubbo30Form::DisplayCommunicationMonitorExecute()
{
    m_communication->displayMonitor();
}

void TGraphicConfigHubbo30Form::DisplayCommunicationPropertyPanelExecute()
{
    m_communication->displayPropertyPanel();
}

void TGraphicConfigHubbo30Form::ChangeCommunicationParameterExecute(QComboBox *sender)
{
    m_communication->changeList(sender);
}

void TGraphicConfigHubbo30Form::CommunicationDatabitClick(QObject *)
{
    m_communication->changeDatabit();
}
