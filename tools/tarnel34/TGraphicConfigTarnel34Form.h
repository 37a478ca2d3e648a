#pragma once

#include "Tarnel3xForm.h"

class QLabel;

// The graphic configuration of a Tarnel 34: the positioning frame with the
// Tarnel 34's pages (no Output, no Communication), its version gates
// (velocity pages from 200, tape correction from 202), captions and Control
// page; its refresh returns to the page the user looked at. The invisible
// label carries the colour of parameters the fieldbus sets.
class TGraphicConfigTarnel34Form : public tarnel::Tarnel3xForm {
    Q_OBJECT
public:
    explicit TGraphicConfigTarnel34Form(QWidget *owner = nullptr);

    void InitComponentPagePositionControlExecute() { InitComponentPageControl(); }

    QLabel *Tarnel34ProfibusParameterColor = nullptr;
};
