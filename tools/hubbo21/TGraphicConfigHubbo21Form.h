#pragma once

#include "TGraphicConfigModuleForm.h"

#include <QAction>
#include <QTabWidget>

// The graphic configuration of a Hubbo 21: its host port on the page
// Communication and its device port on the page DeviceCommunication.
class TGraphicConfigHubbo21Form : public TGraphicConfigModuleForm {
    Q_OBJECT
public:
    explicit TGraphicConfigHubbo21Form(QWidget *owner = nullptr);
    ~TGraphicConfigHubbo21Form() override;

    void InitExecute() override;
    void InitLanguageExecute() override;
    void RefreshPagesForParameter(const std::string &path) override;

    QWidget *Communication = nullptr;
    QWidget *DeviceCommunication = nullptr;
};
