#pragma once

#include "Tarnel3xForm.h"

// The graphic configuration of a Tarnel 37: the positioning frame with the
// Tarnel 37's pages (Output, no Communication), its version gates (velocity
// pages from 108, tape correction from 200), captions and Control page.
class TGraphicConfigTarnel37Form : public tarnel::Tarnel3xForm {
    Q_OBJECT
public:
    explicit TGraphicConfigTarnel37Form(QWidget *owner = nullptr);

    void InitComponentPageControlExecute() { InitComponentPageControl(); }
};
