#pragma once

#include "TarnelGrConfigManager.h"

#include <QPointer>
#include <QTabWidget>

namespace tarnel {

// The graphic tool manager of a positioning package with its own form
// class: the form named "DeviceGraphicalConfig", given the close action,
// the page control, the tab sheet, the state images, the available size and
// the device, initialised, sized 3000 x 2000, docked, enabled and shown.
template <class Form> class FormGrConfigManager : public GrConfigManager {
public:
    // The open form; null once it is gone.
    Form *GraphicConfigForm() const { return m_graphicForm; }

protected:
    void CreateForm() override
    {
        try {
            auto *form = new Form;
            m_graphicForm = form;
            adoptForm(form);
            form->setObjectName(QStringLiteral("DeviceGraphicalConfig"));
            form->SetCloseAction(TGrConfigActionCloseNotification);
            form->SetPageControl(m_dock.environment().pageControl);
            form->SetTabSheet(m_dock.tabSheet());
            form->SetStateImageList(m_stateImageList);
            form->SetAvailableHeight(availableHeight());
            form->SetAvailableWidth(availableWidth());
            form->SetDevice(m_dock.environment().device);
            form->InitExecute();
            form->resize(3000, 2000);
            m_dock.dockWindow(form, false);
            form->setEnabled(true);
            m_dock.showWindow();
            form->FormShow();
        } catch (...) {
            closeForm();
        }
    }

private:
    QPointer<Form> m_graphicForm;
};

} // namespace tarnel
