#pragma once

#include <QDialog>
#include <QPointer>

// The dialog that changes the value of the tree's current row.
class TTreeConfigParameterForm : public QDialog {
    Q_OBJECT
public:
    explicit TTreeConfigParameterForm(QWidget *owner = nullptr);
    ~TTreeConfigParameterForm() override;

    // Opens the dialog on the current row of the tree window.
    void DisplayParameterForChangesExecute(QObject *sender = nullptr);
};

extern QPointer<TTreeConfigParameterForm> TreeConfigParameterForm;
