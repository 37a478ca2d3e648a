#pragma once

#include "TGraphicConfigModuleForm.h"

#include <QAction>
#include <QTabWidget>

// The graphic configuration of a Hubbo 208i: its Ethernet settings on the
// page Ethernet and its serial host port on the page RS232.
class TGraphicConfigHubbo208Form : public TGraphicConfigModuleForm {
    Q_OBJECT
public:
    explicit TGraphicConfigHubbo208Form(QWidget *owner = nullptr);
    ~TGraphicConfigHubbo208Form() override;

    void InitExecute() override;
    void InitLanguageExecute() override;
    void RefreshPagesForParameter(const std::string &path) override;

    QWidget *Ethernet = nullptr;
    QWidget *RS232 = nullptr;
};
