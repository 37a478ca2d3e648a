#pragma once

#include "EigeneExport.h"
#include "TVUND_CfgBase.h"

#include <cstdint>
#include <string>

class QComboBox;

// How an entry is shown: its name from the language file, or its number.
enum TRadixModeCombo : std::uint8_t { rmbDataDef = 0, rmbDec = 1, rmbHex = 2, rmbOct = 3, rmbBin = 4 };

// Edits one parameter through a drop-down list: the named items of a
// selection (section CONFIGURATION by the items' paths) or the codes of a
// CHARACTER parameter up to 127 (section ASCII). Entries carry texts only: a
// choice is read back from its text, under the Tag busy mark.
class EIGENE_EXPORT TVUND_CfgCombo : public TVUND_CfgBase {
    Q_OBJECT
public:
    explicit TVUND_CfgCombo(QWidget *owner = nullptr);
    ~TVUND_CfgCombo() override;

    TRadixModeCombo CmpRadix() const { return radix_; }
    // Marks the radix; the entries keep their texts until reInitComboBox.
    void SetCmpRadix(TRadixModeCombo radix);
    std::int32_t CmpValueActual() const { return actual_; }
    void SetCmpValueActual(std::int32_t value);
    std::int32_t CmpValueStandard() const { return standard_; }
    void SetCmpValueStandard(std::int32_t value) { standard_ = value; }
    std::int32_t CmpValueMinimum() const { return minimum_; }
    void SetCmpValueMinimum(std::int32_t value) { minimum_ = value; }
    std::int32_t CmpValueMaximum() const { return maximum_; }
    void SetCmpValueMaximum(std::int32_t value) { maximum_ = value; }

    // The entry text of a value in the current radix.
    std::string getRadixValue(std::int32_t value) const;
    // Rebuilds the entries alone in the current radix (bound only).
    void reInitComboBox();
    void comboBoxChange(QObject *sender);
    void copyStdParaToActPara(QObject *) { SetCmpValueActual(standard_); }

    QComboBox *combo_box_ = nullptr;

protected:
    void createPropertyPanel() override;

private:
    void init();
    void clear();
    void reInitComponentFromCfgManager();
    // Gives the list the selection's items or the codes (refilled only when
    // they differ); selects the actual value.
    void fillEntries(const SkarnCfgConfigLayout::Parameter &parameter);

    TRadixModeCombo radix_ = rmbDataDef;
    std::int32_t actual_ = -1;
    std::int32_t standard_ = 1;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 1;
};
