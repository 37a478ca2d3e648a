#include "TGraphicConfigHubbo21Form.h"

#include "GuiBoundary.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ModuleSerialPage.h"
#include "TGraphicConfigHubbo21CommunicationPropertiesForm.h"

#include <QComboBox>

namespace {

QString text(const char *section, const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}

// A port of the Hubbo 21; the dialog learns the port from its Tag.
ModuleSerialPage::Variant port(const char *page, const char *name, const char *keyPrefix, int tag)
{
    ModuleSerialPage::Variant v;
    v.name = QString::fromLatin1(page);
    v.port = name;
    v.keyPrefix = keyPrefix;
    v.withAddress = tag == 0;
    v.guardEachDisplay = true;
    v.markByClasses = true;
    v.unmatchedWritesSix = true;
    v.propertyWithoutProtocol = true;
    v.makeDialog = [tag](QWidget *owner) -> std::unique_ptr<ModuleSerialPage::Dialog> {
        auto dialog = std::make_unique<TGraphicConfigHubbo21CommunicationPropertiesForm>(owner);
        dialog->Tag = tag;
        return dialog;
    };
    v.publishDialog = [](ModuleSerialPage::Dialog *dialog) {
        GraphicConfigHubbo21CommunicationPropertiesForm =
            static_cast<TGraphicConfigHubbo21CommunicationPropertiesForm *>(dialog);
    };
    return v;
}

} // namespace

TGraphicConfigHubbo21Form::TGraphicConfigHubbo21Form(QWidget *owner)
    : TGraphicConfigModuleForm(owner, QSize(585, 489), QRect(12, 74, 560, 401))
{
    setObjectName(QStringLiteral("GraphicConfigHubbo21Form"));
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    Communication = new QWidget;
    Communication->setObjectName(QStringLiteral("Communication"));
    DeviceCommunication = new QWidget;
    DeviceCommunication->setObjectName(QStringLiteral("DeviceCommunication"));
    GraphicConfigPageControl->addTab(Communication, QStringLiteral("Communication"));
    GraphicConfigPageControl->addTab(DeviceCommunication, QStringLiteral("Device Communication"));
    GraphicConfigPageControl->setCurrentWidget(Communication);
    m_pages[0] = std::make_unique<ModuleSerialPage>(
        *this, Communication, port("Communication", "SERIAL_0", "communication.serial_0", 0));
    m_pages[1] = std::make_unique<ModuleSerialPage>(
        *this, DeviceCommunication, port("DeviceCommunication", "SERIAL_1", "communication.serial_1", 1));
}

TGraphicConfigHubbo21Form::~TGraphicConfigHubbo21Form() = default;

ModuleSerialPage &TGraphicConfigHubbo21Form::pageOf(const QWidget *sheet)
{
    return sheet && sheet == DeviceCommunication ? *m_pages[1] : *m_pages[0];
}

void TGraphicConfigHubbo21Form::InitExecute()
{
    UpdatingScope updating(*this);
    InitLanguageExecute();
    InitComponentExecute();
    InitComponentWidthParametersExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
}

void TGraphicConfigHubbo21Form::InitLanguageExecute()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo21Form::InitLanguageExecute", [this] {
        KelSingleInstance<LangReader>::User reader;
        setWindowTitle(text("GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_21_name"));
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(Communication),
                                             text("CONFIGURATION", "communication.serial_0"));
        m_pages[0]->initLanguage();
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(DeviceCommunication),
                                             text("CONFIGURATION", "communication.serial_1"));
        m_pages[1]->initLanguage();
    });
}

void TGraphicConfigHubbo21Form::InitComponentExecute()
{
    InitComponentPageCommunicationExecute();
    InitComponentPageDeviceCommunicationExecute();
}

void TGraphicConfigHubbo21Form::InitComponentPageCommunicationExecute()
{
    m_pages[0]->initComponent();
}

void TGraphicConfigHubbo21Form::InitComponentPageDeviceCommunicationExecute()
{
    m_pages[1]->initComponent();
}

void TGraphicConfigHubbo21Form::InitComponentWidthParametersExecute()
{
    InitComponentPageCommunicationWidthParametersExecute(Communication);
    InitComponentPageCommunicationWidthParametersExecute(DeviceCommunication);
}

void TGraphicConfigHubbo21Form::InitComponentPageCommunicationWidthParametersExecute(QWidget *sheet)
{
    pageOf(sheet).bindParameters();
}

void TGraphicConfigHubbo21Form::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    UpdatingScope updating(*this);
    DisplayPageCommunicationExecute();
    DisplayPageDeviceCommunicationExecute();
}

void TGraphicConfigHubbo21Form::RefreshPagesForParameter(const std::string &path)
{
    if (path.find("COMMUNICATION") == std::string::npos)
        return;
    DisplayPageCommunicationExecute();
    DisplayPageDeviceCommunicationExecute();
}

void TGraphicConfigHubbo21Form::DisplayPageCommunicationExecute()
{
    m_pages[0]->display();
}

void TGraphicConfigHubbo21Form::DisplayPageDeviceCommunicationExecute()
{
    m_pages[1]->display();
}

void TGraphicConfigHubbo21Form::DisplayBaudrate(QWidget *sheet)
{
    gui::guarded("TGraphicConfigHubbo21Form::DisplayBaudrate",
                 [&] { pageOf(sheet).displayList(pageOf(sheet).baudrate); });
}

void TGraphicConfigHubbo21Form::DisplayHandshake(QWidget *sheet)
{
    gui::guarded("TGraphicConfigHubbo21Form::DisplayHandshake",
                 [&] { pageOf(sheet).displayList(pageOf(sheet).handshake); });
}

void TGraphicConfigHubbo21Form::DisplayProtocol(QWidget *sheet)
{
    gui::guarded("TGraphicConfigHubbo21Form::DisplayProtocol",
                 [&] { pageOf(sheet).displayList(pageOf(sheet).protocol); });
}

void TGraphicConfigHubbo21Form::DisplayDatabit(QWidget *sheet)
{
    gui::guarded("TGraphicConfigHubbo21Form::DisplayDatabit", [&] { pageOf(sheet).displayDatabit(); });
}

void TGraphicConfigHubbo21Form::DisplayCommunicationMonitorExecute()
{
    m_pages[0]->displayMonitor();
}

void TGraphicConfigHubbo21Form::DisplayDeviceCommunicationMonitorExecute()
{
    m_pages[1]->displayMonitor();
}

void TGraphicConfigHubbo21Form::DisplayCommunicationPropertyStateExecute()
{
    m_pages[0]->displayPropertyState();
}

void TGraphicConfigHubbo21Form::DisplayDeviceCommunicationPropertyStateExecute()
{
    m_pages[1]->displayPropertyState();
}

void TGraphicConfigHubbo21Form::DisplayCommunicationPropertyPanelExecute()
{
    m_pages[0]->displayPropertyPanel();
}

void TGraphicConfigHubbo21Form::DisplayDeviceCommunicationPropertyPanelExecute()
{
    m_pages[1]->displayPropertyPanel();
}

void TGraphicConfigHubbo21Form::ChangeCommunicationParameterExecute(QComboBox *sender)
{
    for (const auto &p : m_pages)
        if (p->changeList(sender))
            return;
}

void TGraphicConfigHubbo21Form::ChangeDeviceCommunicationParameterExecute(QComboBox *sender)
{
    ChangeCommunicationParameterExecute(sender);
}

void TGraphicConfigHubbo21Form::CommunicationDatabitClick()
{
    ChangeDatabit(Communication);
}

void TGraphicConfigHubbo21Form::DeviceCommunicationDatabitClick()
{
    ChangeDatabit(DeviceCommunication);
}

void TGraphicConfigHubbo21Form::ChangeDatabit(QWidget *sheet)
{
    if (sheet)
        pageOf(sheet).changeDatabit();
}

void TGraphicConfigHubbo21Form::ChangeCharacterComboBoxExecute(QComboBox *sender)
{
    Parameter *p = boundParameter(sender);
    if (!p || updating())
        return;
    gui::guarded("TGraphicConfigHubbo21Form::ChangeCharacterComboBoxExecute",
                 [&] { SetParameterValue(p, std::to_string(sender->currentIndex()), true); });
}
