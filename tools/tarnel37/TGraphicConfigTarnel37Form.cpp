/*
 * Builds the shared Tarnel 3x form from the Tarnel 37 model.
 */
#include "TGraphicConfigTarnel37Form.h"

TGraphicConfigTarnel37Form::TGraphicConfigTarnel37Form(QWidget *owner)
    : tarnel::Tarnel3xForm(tarnel::tarnel37Model(), owner)
{
}
