#pragma once

#include "EigeneExport.h"
#include "TVUND_CfgBase.h"

#include <cstdint>
#include <string>

class QComboBox;

// How a character code is shown: its name (section CHARACTER) or a number.
enum TRadixModeChar : std::uint8_t { rmaASCII = 0, rmaDec = 1, rmaHex = 2, rmaOct = 3, rmaBin = 4 };

// Edits one CHARACTER parameter with a drop-down list of the codes from the
// minimum to the maximum (item i stands for code minimum + i), shown by name
// or as numbers. A choice is taken over under the Tag busy mark and written
// back as decimal text.
class EIGENE_EXPORT TVUND_CfgChar : public TVUND_CfgBase {
    Q_OBJECT
public:
    explicit TVUND_CfgChar(QWidget *owner = nullptr);
    ~TVUND_CfgChar() override;

    TRadixModeChar CmpRadix() const { return radix_; }
    // Marks the radix; the list keeps its texts until reInitComboBox.
    void SetCmpRadix(TRadixModeChar radix);
    std::int32_t CmpValueActual() const { return actual_; }
    void SetCmpValueActual(std::int32_t value);
    std::int32_t CmpValueStandard() const { return standard_; }
    void SetCmpValueStandard(std::int32_t value) { standard_ = value; }
    std::int32_t CmpValueMinimum() const { return minimum_; }
    void SetCmpValueMinimum(std::int32_t value) { minimum_ = value; }
    std::int32_t CmpValueMaximum() const { return maximum_; }
    void SetCmpValueMaximum(std::int32_t value) { maximum_ = value; }

    // The text of a code in the current radix.
    std::string getRadixValue(std::int32_t value) const;
    // Rebuilds the list in the current radix (bound only).
    void reInitComboBox();
    // The handlers behind the controls.
    void comboBoxChange(QObject *sender);
    void copyStdParaToActPara(QObject *) { SetCmpValueActual(standard_); }

    QComboBox *combo_box_ = nullptr;

protected:
    void createPropertyPanel() override;

private:
    void init();
    void clear();
    void reInitComponentFromCfgManager();
    std::string codeText(std::int32_t value, bool boundToCharacter) const;
    // The bound CHARACTER parameter, else null.
    const SkarnCfgConfigLayout::Parameter *characterParameter() const;

    TRadixModeChar radix_ = rmaASCII;
    std::int32_t actual_ = -1;
    std::int32_t standard_ = 1;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 1;
};
