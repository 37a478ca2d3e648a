#pragma once

#include "TarnelGrConfigManager.h"

#include <QPointer>

class TGraphicConfigTarnel8Form;

// The graphic tool of the Tarnel 8 package: the shared graphic tool manager
// with the Tarnel 8 form.
class TGrConfigManagerTarnel8 : public tarnel::GrConfigManager {
public:
    TGrConfigManagerTarnel8() = default;
    ~TGrConfigManagerTarnel8() override;

    // The open form; null once it is gone.
    TGraphicConfigTarnel8Form *GraphicConfigForm() const;

protected:
    void CreateForm() override;

private:
    QPointer<TGraphicConfigTarnel8Form> m_graphicForm;
};
