#pragma once

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The modal dialog of the tree's columns and of the display format in which
// the tree is built and redisplayed as a whole. Lives and dies with the tree
// window; the tree reads the boxes and the format choice directly.
class TTreeConfigOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TTreeConfigOptionsForm(QWidget *owner = nullptr);
    ~TTreeConfigOptionsForm() override;

    // Shows the dialog; OK rebuilds the tree when a column changed, else
    // redisplays its rows; anything else sets the boxes and the format back.
    void DisplayTreeConfigOptionsExecute(QObject *sender = nullptr);
    void InitFormWithActualLanguageExecute(QObject *sender = nullptr);

    // The format choice: 0 to 4, -1 for none (counts as 4).
    int formatIndex() const;
    void setFormatIndex(int index);

    QGroupBox *ColumnsGroupBox;
    QCheckBox *Format;
    QCheckBox *Address;
    QCheckBox *ActualParameter;
    QCheckBox *StandardParameter;
    QCheckBox *MinValue;
    QCheckBox *MaxValue;
    QGroupBox *FormatOptionsRadioGroup;
    QButtonGroup *FormatButtons;
    QRadioButton *FormatItems[5];
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;

protected:
    void showEvent(QShowEvent *event) override;
};

extern QPointer<TTreeConfigOptionsForm> TreeConfigOptionsForm;
