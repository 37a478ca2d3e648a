#pragma once

#include "EigeneExport.h"
#include "TVUND_CfgBase.h"

#include <cstdint>

class QButtonGroup;
class QGroupBox;

// Shows a selection parameter as radio buttons in CmpRadioGroupColumn
// columns, titled with the parameter's name in place of the label. A button
// stands for the value of the item it is named after; a click writes it back.
class EIGENE_EXPORT TVUND_CfgRadioGroup : public TVUND_CfgBase {
    Q_OBJECT
public:
    static constexpr int RADIO_GROUP_OFFSTE_HEIGHT = 1;
    static constexpr int RADIO_GROUP_COLUMN_HEIGHT = 30;
    static constexpr int RADIO_GROUP_ONE_COLUMN_HEIGHT = 40;

    explicit TVUND_CfgRadioGroup(QWidget *owner = nullptr);
    ~TVUND_CfgRadioGroup() override;

    std::int32_t CmpValueActual() const { return actual_; }
    // Nothing at all for the value held; else stores, writes back, then
    // selects its button (none when no button carries it).
    void SetCmpValueActual(std::int32_t value);
    std::int32_t CmpValueStandard() const { return standard_; }
    void SetCmpValueStandard(std::int32_t value) { standard_ = value; }
    std::int32_t CmpValueMinimum() const { return minimum_; }
    void SetCmpValueMinimum(std::int32_t value) { minimum_ = value; }
    std::int32_t CmpValueMaximum() const { return maximum_; }
    void SetCmpValueMaximum(std::int32_t value) { maximum_ = value; }
    int CmpRadioGroupColumn() const { return columns_; }
    // Below 1 counts as 1; a bound component builds its buttons again.
    void SetCmpRadioGroupColumn(int columns);

    void radioGroupClick(QObject *sender);
    void copyStdParaToActPara(QObject *) { SetCmpValueActual(standard_); }

    QGroupBox *radio_group_ = nullptr;

protected:
    void createPropertyPanel() override;

private:
    void init();
    void clear();
    void reInitComponentFromCfgManager();
    void resizeComponent();
    // Selects the button of the value's item (the last item of the value
    // wins); clears the selection when no button carries it.
    void selectValue(const SkarnCfgConfigLayout::Parameter &parameter, std::int32_t value);
    void removeButtons();

    QButtonGroup *buttons_ = nullptr;
    std::int32_t actual_ = -1;
    std::int32_t standard_ = 1;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 1;
    int columns_ = 1;
};
