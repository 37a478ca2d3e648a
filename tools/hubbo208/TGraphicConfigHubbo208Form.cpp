#include "TGraphicConfigHubbo208Form.h"

#include "GuiBoundary.h"
#include "KelSingleInstance.h"
#include "LangReader.h"

#include <QTabWidget>

namespace {

QString text(const char *section, const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}

} // namespace

TGraphicConfigHubbo208Form::TGraphicConfigHubbo208Form(QWidget *owner)
    : TGraphicConfigModuleForm(owner, QSize(585, 489), QRect(17, 74, 560, 401))
{
    setObjectName(QStringLiteral("GraphicConfigHubbo208Form"));
    Ethernet = new QWidget;
    Ethernet->setObjectName(QStringLiteral("Ethernet"));
    RS232 = new QWidget;
    RS232->setObjectName(QStringLiteral("RS232"));
    GraphicConfigPageControl->addTab(Ethernet, QStringLiteral("Ethernet"));
    GraphicConfigPageControl->addTab(RS232, QStringLiteral("RS232"));
    GraphicConfigPageControl->setCurrentWidget(Ethernet);
}

TGraphicConfigHubbo208Form::~TGraphicConfigHubbo208Form() = default;

void TGraphicConfigHubbo208Form::InitExecute()
{
    InitLanguageExecute();
}

void TGraphicConfigHubbo208Form::InitLanguageExecute()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo208Form::InitLanguageExecute", [this] {
        KelSingleInstance<LangReader>::User reader;
        setWindowTitle(text("GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_208_name"));
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(Ethernet),
                                             text("CONFIGURATION", "communication.ethernet"));
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(RS232),
                                             text("CONFIGURATION", "communication.rs232"));
    });
}

void TGraphicConfigHubbo208Form::RefreshPagesForParameter(const std::string &) {}
