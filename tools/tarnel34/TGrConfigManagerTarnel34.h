#pragma once

#include "TGraphicConfigTarnel34Form.h"
#include "TarnelFormManager.h"

// The graphic tool of the Tarnel 34 package: the shared graphic tool manager
// with the Tarnel 34 form.
class TGrConfigManagerTarnel34 : public tarnel::FormGrConfigManager<TGraphicConfigTarnel34Form> {};
