#pragma once

#include "TGraphicConfigTarnel37Form.h"
#include "TarnelFormManager.h"

// The graphic tool of the Tarnel 37 package: the shared graphic tool manager
// with the Tarnel 37 form.
class TGrConfigManagerTarnel37 : public tarnel::FormGrConfigManager<TGraphicConfigTarnel37Form> {};
