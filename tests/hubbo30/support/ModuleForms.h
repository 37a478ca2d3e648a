#pragma once

// A module's form and communication-properties dialog on a ModuleFixture,
// and the parameter-change notices the form sends, as the module form
// tests drive them.
#include "ModuleFixture.h"
#include "NotificationMsgBase.h"

#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The keys of the parameter-change notices that collect() was sent, in order.
inline std::vector<std::string> changedKeys;
inline void collect(NotificationMsgBase *message)
{
    if (message->getKind() == NotificationMsgBase::KindParameterChanged)
        changedKeys.push_back(message->getMessageText());
}

// The form built and initialised on the fixture's state images; the test
// owns it, so it is not deleted when it closes.
template <class Form> std::unique_ptr<Form> openModuleForm(ModuleFixture &f)
{
    auto form = std::make_unique<Form>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->SetStateImageList(&f.states);
    form->InitExecute();
    return form;
}

// Runs the step while the dialog that it opens is shown (shown is the
// dialog's instance pointer): act gets the dialog, then the dialog is left
// as act leaves it, and it must be gone afterwards.
template <class Dialog>
void whileShown(Dialog *const &shown, const std::function<void(Dialog &)> &act, const std::function<void()> &open)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = shown != nullptr;
        if (seen)
            act(*shown);
    });
    open();
    QVERIFY(seen);
    QVERIFY(!shown);
}
