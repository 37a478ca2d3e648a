#pragma once

#include <QDialog>

class QLabel;

// Shown while a device-tool package loads. Its texts come from the language
// reader, so it cannot be made without one (the constructor throws). It
// closes by itself as soon as another window becomes active.
class TPleaseWaitForm : public QDialog {
    Q_OBJECT
public:
    explicit TPleaseWaitForm(QWidget *parent = nullptr);

    QString mainInfo() const;
    QString subInfo() const;

protected:
    bool event(QEvent *event) override;

private:
    void FormDeactivate();

    QLabel *m_mainInfo;
    QLabel *m_subInfo;
};
