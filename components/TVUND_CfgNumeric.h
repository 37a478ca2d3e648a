#pragma once

#include "EigeneExport.h"
#include "TVUND_CfgBase.h"

#include <cstdint>
#include <string>

class QLineEdit;
class QToolButton;

// Display radix of the numeric component; its letter is on the radix panel.
enum TRadixModeNumeric : std::uint8_t { rmcDec = 0, rmcHex = 1, rmcOct = 2, rmcBin = 3 };

// Edits one integer parameter in an edit with two arrow buttons, shown and
// typed in decimal, hexadecimal, octal or binary; the digit count follows the
// maximum. Typing alone changes nothing: Enter, leaving the edit or an arrow
// commits, clamped into the limits under rcCoerce. Every change of the actual
// value is written back as decimal text and the valid state is shown.
class EIGENE_EXPORT TVUND_CfgNumeric : public TVUND_CfgBase {
    Q_OBJECT
public:
    static constexpr int ARROW_BUTTON_OFFSET = 0;
    static constexpr int ARROW_BUTTON_HEIGHT = 11;
    static constexpr int ARROW_BUTTON_WIDTH = 11;
    static constexpr int EDIT_OFFSTE_HEIGHT = 4;
    static constexpr int EDIT_OFFSTE_POST = 2;

    explicit TVUND_CfgNumeric(QWidget *owner = nullptr);
    ~TVUND_CfgNumeric() override;

    TRadixModeNumeric CmpRadix() const { return radix_; }
    void SetCmpRadix(TRadixModeNumeric radix);
    std::int32_t CmpValueActual() const { return actual_; }
    // Shows the value unclamped, writes it back when it changed and
    // evaluates the valid state in every case.
    void SetCmpValueActual(std::int32_t value);
    std::int32_t CmpValueStandard() const { return standard_; }
    void SetCmpValueStandard(std::int32_t value) { standard_ = value; }
    std::int32_t CmpValueMinimum() const { return minimum_; }
    void SetCmpValueMinimum(std::int32_t value) { minimum_ = value; }
    std::int32_t CmpValueMaximum() const { return maximum_; }
    void SetCmpValueMaximum(std::int32_t value) { maximum_ = value; }
    std::int32_t CmpValueIncrement() const { return increment_; }
    void SetCmpValueIncrement(std::int32_t value) { increment_ = value; }
    bool CmpIncDecArrowsVisible() const { return arrows_visible_; }
    void SetCmpIncDecArrowsVisible(bool visible);

    // How many characters the edit takes by typing (0 no limit). A text set
    // from code may be longer: a number is never cut.
    int EditMaxLength() const { return edit_max_length_; }
    // The value in the current radix; sets the edit's maximum length.
    std::string getRadixValue(std::int32_t value);

    // The handlers behind the controls (also for forms and tests).
    void numericKeyPressed(QObject *sender, char &key);
    void numericChange(QObject *sender);
    void buttonUpClick(QObject *sender);
    void buttonDownClick(QObject *sender);
    void displayProperty(QObject *) { notifyPropertyPanel(true); }
    void copyStdParaToActPara(QObject *) { SetCmpValueActual(standard_); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void createPropertyPanel() override;

private:
    void init();
    void clear();
    void initButtonGraphiks();
    void createComponent();
    void nameArrowButtons();
    void createRadixPopupMenu();
    void createPropertyPopupMenu();
    void resizeComponent();
    void checkValueRange();
    void reInitComponentFromCfgManager();
    void setActualValueToConfigManager();
    // Handles a typed character of the edit; true when the event is used up.
    bool filterKey(QKeyEvent *event);

    QLineEdit *edit_ = nullptr;
    QToolButton *button_up_ = nullptr;
    QToolButton *button_down_ = nullptr;
    TRadixModeNumeric radix_ = rmcDec;
    std::int32_t actual_ = -1;
    std::int32_t standard_ = 1;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 1;
    std::int32_t increment_ = 1;
    bool arrows_visible_ = true;
    int edit_max_length_ = 0;

    static QImage arrow_image_up_;
    static QImage arrow_image_down_;
};
