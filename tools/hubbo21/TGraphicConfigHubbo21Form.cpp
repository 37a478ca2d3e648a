#include "TGraphicConfigHubbo21Form.h"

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

TGraphicConfigHubbo21Form::TGraphicConfigHubbo21Form(QWidget *owner)
    : TGraphicConfigModuleForm(owner, QSize(585, 489), QRect(12, 74, 560, 401))
{
    setObjectName(QStringLiteral("GraphicConfigHubbo21Form"));
    Communication = new QWidget;
    Communication->setObjectName(QStringLiteral("Communication"));
    DeviceCommunication = new QWidget;
    DeviceCommunication->setObjectName(QStringLiteral("DeviceCommunication"));
    GraphicConfigPageControl->addTab(Communication, QStringLiteral("Communication"));
    GraphicConfigPageControl->addTab(DeviceCommunication, QStringLiteral("Device Communication"));
    GraphicConfigPageControl->setCurrentWidget(Communication);
}

TGraphicConfigHubbo21Form::~TGraphicConfigHubbo21Form() = default;

void TGraphicConfigHubbo21Form::InitExecute()
{
    UpdatingScope updating(*this);
    InitLanguageExecute();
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
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(DeviceCommunication),
                                             text("CONFIGURATION", "communication.serial_1"));
    });
}

void TGraphicConfigHubbo21Form::RefreshPagesForParameter(const std::string &) {}
