#pragma once

#include <QLineEdit>

// A number edit of the module pages and dialogs: at most maxLength
// characters; with digitsOnly nothing but digits gets in, typed, pasted,
// dropped or pasted with the middle button. committed is sent on Enter,
// which keeps the focus, and on leaving the edit.
class ModuleEdit : public QLineEdit {
    Q_OBJECT
public:
    ModuleEdit(int maxLength, bool digitsOnly, QWidget *parent = nullptr);

signals:
    void committed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_digitsOnly;
};
