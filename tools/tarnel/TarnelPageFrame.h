#pragma once

#include "SkarnCfgConfigLayout.h"

#include <string>

class QWidget;
class TVUND_CfgBase;

namespace tarnel {

// What the pages of a positioning form ask of the form they stand on. Each
// page class derives from it virtually, so a form with several pages gives
// each operation once. Window thread only.
class PageFrame {
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    virtual ~PageFrame() = default;

    virtual const Parameter *FindConfigParameter(const std::string &name) const = 0;
    virtual int GetParameterGroupState(const Parameter *parameter) const = 0;
    virtual void ShowParameterStateMark(int stateBits, QWidget *tabSheet, QWidget *control,
                                        QWidget *image) = 0;
    virtual void SetConfigParameterValue(const Parameter *parameter, const std::string &text) = 0;
    virtual void setTabImageIndex(QWidget *tabSheet, int index) = 0;
    virtual int versionNumber() const = 0;
    virtual QWidget *formWindow() = 0;
    // Fits the form around its page control again (after the pages grew).
    virtual void FormResize() = 0;
    virtual void ComponentChangeActualValueExecute(TVUND_CfgBase *sender) = 0;
};

} // namespace tarnel
