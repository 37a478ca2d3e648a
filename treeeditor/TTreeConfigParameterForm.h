#pragma once

#include "SkarnCfgConfigLayout.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// The modal dialog that changes the value of the tree window's current row:
// the parameter's name, address, limits and standard value, and an editor by
// its type (a text edit for a STRING, a number edit with radix letter and
// arrows for numbers, a list for bits, selections and characters). OK writes
// the new value into the actual data set; the configuration manager's
// notification then refreshes the row. A value outside its limits or refused
// by the configuration manager gets a message box and the dialog stays open.
//
// The dialog keeps no pointer to the parameter: every handler reads the
// current row of TreeConfigForm again. One instance lives with the tree
// window; its radix choice and its edit text carry over between openings.
class TTreeConfigParameterForm : public QDialog {
    Q_OBJECT
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    explicit TTreeConfigParameterForm(QWidget *owner = nullptr);
    ~TTreeConfigParameterForm() override;

    // Opens the dialog on the current row of the tree window; nothing
    // happens without a parameter there or when it cannot be read.
    void DisplayParameterForChangesExecute(QObject *sender = nullptr);
    void FormShow();
    void InitFormWithActualLanguageExecute(QObject *sender = nullptr);
    // Shows the held value in the checked radix (number types only).
    void DisplayControlParameterActualExecute(QObject *sender = nullptr);
    void decClick(QObject * = nullptr) { switchRadix(0); }
    void hexClick(QObject * = nullptr) { switchRadix(1); }
    void octClick(QObject * = nullptr) { switchRadix(2); }
    void binClick(QObject * = nullptr) { switchRadix(3); }
    // Reads what the user typed into the held value, pulled into the limits.
    void ParameterActValueMaskEditChange(QObject *sender = nullptr);
    // Sets key to 0 when the number edit must not take it.
    void ParameterActValueMaskEditKeyPress(QObject *sender, char32_t &key);
    void ChangeValueControlArrowUpExecute(QObject *sender = nullptr);
    void ChangeValueControlArrowDownExecute(QObject *sender = nullptr);
    void ParameterActValueComboBoxChange(QObject *sender = nullptr);
    // Appends the chosen extra character to a STRING's text.
    void ParameterExtraCharComboBoxDblClick(QObject *sender = nullptr);
    void ParameterActValueMaskEditRadixLabelMouseUp();

    // What OK writes for a number or list type, and its limits.
    std::int32_t heldValue() const { return ParameterValue; }
    std::int32_t heldMinimum() const { return ParameterMinimum; }
    std::int32_t heldMaximum() const { return ParameterMaximum; }
    std::int32_t radixDigits() const { return RadixDigits; }
    std::uint32_t radixMask() const { return RadixMask; }
    // The checked radix: 0 decimal, 1 hexadecimal, 2 octal, 3 binary.
    int checkedRadix() const;
    // The point at which the radix menu opens.
    QPoint radixMenuPoint() const;

    QLabel *ParameterName;
    QGroupBox *ParameterGroupBox;
    QLabel *ParameterActValueLabel;
    QComboBox *ParameterActValueComboBox;
    QFrame *ParameterActValueMaskEditPanel;
    QFrame *ParameterActValueMaskEditRadix;
    QLabel *ParameterActValueMaskEditRadixLabel;
    QToolButton *ParameterActValueMaskEditRadixBitBtnUP;
    QToolButton *ParameterActValueMaskEditRadixBitBtnDOWN;
    QLineEdit *ParameterActValueMaskEdit;
    QLabel *ParameterExtraCharLabel;
    QComboBox *ParameterExtraCharComboBox;
    QPushButton *ParameterExtarCharInsertBtn;
    QLabel *ParameterStdValueLabel;
    QLabel *ParameterMaxValueLabel;
    QLabel *ParameterMinValueLabel;
    QLabel *ParameterAddressLabel;
    QLabel *ParameterStdValue;
    QLabel *ParameterMaxValue;
    QLabel *ParameterMinValue;
    QLabel *ParameterAddress;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;
    QMenu *RadixPopupMenu;
    QAction *RadixItems[4];
    QAction *InitFormWithActualLanguage;
    QAction *DisplayParameterForChanges;
    QAction *DisplayControlParameterActual;
    QAction *ChangeValueControlArrowUp;
    QAction *ChangeValueControlArrowDown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const Parameter *currentParameter() const;
    void switchRadix(int radix);
    // The value label and the editors shown.
    void showEditors(bool list, bool editPanel, bool extraCharacter);
    void placeListEditor();
    void placeNumberEditor();
    void placeStringEditor();
    void fillByType(const Parameter &parameter, int row, const std::string &actualText,
                    const std::string &standardText);
    // OK: checks and writes by type; false keeps the dialog open.
    bool writeByType();
    bool writeValue(const std::string &key, const std::string &text);
    void refuse(const std::string &text);
    // How many characters the text edit takes by typing; 0 has no limit.
    void setEditMaxLength(int length);

    std::int32_t ParameterValue = 0;
    std::int32_t ParameterMinimum = 0;
    std::int32_t ParameterMaximum = 0;
    // An unsigned parameter's limits are 32-bit patterns: the upper limit
    // 0xFFFFFFFF of a parameter without limits is no limit, not -1.
    bool m_unsignedLimits = false;
    std::int64_t limitValue(std::int32_t value) const;
    std::int32_t ArrowStep = 1;
    std::int32_t RadixDigits = 3;
    std::uint32_t RadixMask = 0xFF;
    // The limit on typing as the edit's maximum length means it (0 none);
    // a text the dialog shows itself is never cut to it.
    int m_editMaxLength = 0;
};

extern QPointer<TTreeConfigParameterForm> TreeConfigParameterForm;
