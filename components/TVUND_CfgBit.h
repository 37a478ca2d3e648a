#pragma once

#include "EigeneExport.h"
#include "TVUND_CfgBase.h"

class QCheckBox;

// Edits one boolean parameter with a check box, label on the right: "0" is
// unchecked, every other integer text checked; writes "1" or "0" back. The
// valid state knows no out of range, only differs from standard.
class EIGENE_EXPORT TVUND_CfgBit : public TVUND_CfgBase {
    Q_OBJECT
public:
    explicit TVUND_CfgBit(QWidget *owner = nullptr);
    ~TVUND_CfgBit() override;

    bool CmpValueActual() const { return actual_; }
    // Stores first, sets the box, writes back; evaluates the state always.
    void SetCmpValueActual(bool value);
    bool CmpValueStandard() const { return standard_; }
    void SetCmpValueStandard(bool value) { standard_ = value; }

    // The handlers behind the controls.
    void checkBoxClick(QObject *sender);
    void displayProperty(QObject *) { notifyPropertyPanel(true); }
    void copyStdParaToActPara(QObject *) { SetCmpValueActual(standard_); }

    QCheckBox *check_box_ = nullptr;

protected:
    void createPropertyPanel() override;

private:
    void init();
    void clear();
    void createComponent();
    void createPropertyPopupMenu();
    void resizeComponent();
    void checkValueRange();
    void reInitComponentFromCfgManager();
    void setActualValueToConfigManager();

    bool actual_ = false;
    bool standard_ = false;
};
