#pragma once

#include "TGraphicConfigTarnel8Form.h"
#include "TarnelFormManager.h"

// The graphic tool of the Tarnel 8 package: the shared graphic tool manager
// with the Tarnel 8 form.
class TGrConfigManagerTarnel8 : public tarnel::FormGrConfigManager<TGraphicConfigTarnel8Form> {};
