/*
 * Creates the Tarnel 8 graphic form, hands it its surroundings and the device, initialises it, and
 * then docks and shows it.
 */
#include "TGrConfigManagerTarnel8.h"

#include "TGraphicConfigTarnel8Form.h"

TGrConfigManagerTarnel8::~TGrConfigManagerTarnel8() = default;

TGraphicConfigTarnel8Form *TGrConfigManagerTarnel8::GraphicConfigForm() const
{
    return m_graphicForm;
}

void TGrConfigManagerTarnel8::CreateForm()
{
    try {
        auto *form = new TGraphicConfigTarnel8Form;
        m_graphicForm = form;
        // Adopted before the setup begins, so that closeForm in the catch deals with a form that
        // failed halfway.
        adoptForm(form);
        form->setObjectName(QStringLiteral("DeviceGraphicalConfig"));
        form->SetCloseAction(TGrConfigActionCloseNotification);
        form->SetPageControl(m_dock.environment().pageControl);
        form->SetTabSheet(m_dock.tabSheet());
        form->SetStateImageList(m_stateImageList);
        form->SetAvailableHeight(availableHeight());
        form->SetAvailableWidth(availableWidth());
        form->SetDevice(m_dock.environment().device);
        // Runs after the setters above, which supply the device, page control and sizes.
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
