#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The tool-bar options dialog: large and flat tool-bar buttons. OK is
// enabled exactly while a check state differs from the one it was shown with.
class TDisplayModeForm : public QDialog {
    Q_OBJECT
public:
    explicit TDisplayModeForm(QWidget *parent = nullptr);

    QCheckBox *LargeToolbarButtonsCheckBox;
    QCheckBox *FlatToolbarButtonsCheckBox;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void LargeToolbarButtonsCheckBoxClick();

    bool m_largeShown = false;
    bool m_flatShown = false;
};
