/*
 * Builds the shared Tarnel 3x form from the Tarnel 34 model and adds a hidden label that holds the
 * fieldbus colour.
 */
#include "TGraphicConfigTarnel34Form.h"

#include "TarnelPainterCanvas.h"

#include <QLabel>

namespace {

constexpr tarnel::Colour fieldbusColour = 0xEEE095;

} // namespace

TGraphicConfigTarnel34Form::TGraphicConfigTarnel34Form(QWidget *owner)
    : tarnel::Tarnel3xForm(tarnel::tarnel34Model(), owner)
{
    // The form is its parent and deletes it. The colour sits in the palette's Window role, where
    // it can be read while the label is hidden.
    Tarnel34ProfibusParameterColor = new QLabel(this);
    Tarnel34ProfibusParameterColor->setObjectName(QStringLiteral("Tarnel34ProfibusParameterColor"));
    Tarnel34ProfibusParameterColor->setAutoFillBackground(true);
    QPalette palette = Tarnel34ProfibusParameterColor->palette();
    palette.setColor(QPalette::Window, tarnel::toQColor(fieldbusColour));
    Tarnel34ProfibusParameterColor->setPalette(palette);
    Tarnel34ProfibusParameterColor->hide();
}
