#pragma once

#include "EigeneExport.h"
#include "TVUND_CfgBase.h"

#include <cstdint>
#include <string>

class QKeyEvent;
class QLineEdit;

// How the text is shown: its characters, or every byte as two hexadecimal
// digits and a blank.
enum TRadixModeString : std::uint8_t { rmsString = 0, rmsAsciiHex = 1 };

// Edits one STRING parameter in an edit. In ASCII-Hex mode the edit works
// byte by byte: the selection snaps to whole bytes, a byte is typed as two
// digits and committed with its second, Backspace and Delete remove whole
// bytes. Enter or leaving the edit commits, cut to CmpValueSize under
// rcCoerce; the text is written back as its characters (bytes, Latin-1).
class EIGENE_EXPORT TVUND_CfgString : public TVUND_CfgBase {
    Q_OBJECT
public:
    static constexpr int EDIT_OFFSTE_HEIGHT = 4;
    static constexpr int EDIT_OFFSTE_POST = 2;

    explicit TVUND_CfgString(QWidget *owner = nullptr);
    ~TVUND_CfgString() override;

    TRadixModeString CmpRadix() const { return radix_; }
    void SetCmpRadix(TRadixModeString radix);
    const std::string &CmpValueActual() const { return actual_; }
    // Shows the text uncut, writes it back when it changed, evaluates the
    // state in every case.
    void SetCmpValueActual(const std::string &value);
    const std::string &CmpValueStandard() const { return standard_; }
    void SetCmpValueStandard(const std::string &value) { standard_ = value; }
    std::int32_t CmpValueSize() const { return size_; }
    // Stores only: the edit's limit follows at the next mode change or re-read.
    void SetCmpValueSize(std::int32_t size) { size_ = size; }
    // Characters the edit takes by typing (0 no limit).
    int EditMaxLength() const { return edit_max_length_; }

    // The text in the current mode.
    std::string getRadixValue(const std::string &value) const;
    // The ASCII-Hex text of a value: "41 42 " for AB.
    static std::string asciiHex(const std::string &value);

    void stringChange(QObject *sender);
    void copyStdParaToActPara(QObject *) { SetCmpValueActual(standard_); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void createPropertyPanel() override;

private:
    void init();
    void clear();
    void resizeComponent();
    void reInitComponentFromCfgManager();
    void setActualValueToConfigManager();
    void checkValueRange();
    // The edit shows a formatted value in the font of the mode and content.
    void showText(const std::string &formatted, const std::string &value);
    void setEditMaxLength();
    // Key press of a character; true when the event is used up.
    bool stringKeyPressed(QKeyEvent *event);
    // Keys after the edit has handled them (caret moved, text deleted).
    void stringKeyUp(QKeyEvent *event);
    // Selects the bytes under the caret or the selection.
    void stringGetFokus();
    void removeByte(std::size_t byte, int caret);

    QLineEdit *edit_ = nullptr;
    TRadixModeString radix_ = rmsString;
    std::string actual_;
    std::string standard_;
    std::int32_t size_ = 0;
    std::string hex_text_;
    std::int32_t hex_digit_count_ = 0;
    int edit_max_length_ = 0;
};
