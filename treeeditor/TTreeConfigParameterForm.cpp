#include "TTreeConfigParameterForm.h"

QPointer<TTreeConfigParameterForm> TreeConfigParameterForm;

TTreeConfigParameterForm::TTreeConfigParameterForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TreeConfigParameterForm"));
}

TTreeConfigParameterForm::~TTreeConfigParameterForm() = default;

void TTreeConfigParameterForm::DisplayParameterForChangesExecute(QObject *) {}
