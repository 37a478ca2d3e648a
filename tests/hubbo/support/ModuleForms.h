#pragma once

// A module's form and communication-properties dialog on a ModuleFixture,
// the parameter-change notices the form sends and its frame monitor, as the
// module form tests drive them.
#include "ModuleFixture.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <array>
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

// collect() registered with the fixture's notifications while it lives,
// from no keys on; also a failed check unregisters it.
class CollectedChanges {
public:
    explicit CollectedChanges(ModuleFixture &f) : m_f(f)
    {
        changedKeys.clear();
        m_f.notifications->registerItem(NotificationItem(name, &collect));
    }
    ~CollectedChanges() { m_f.notifications->unregisterItem(NotificationItem(name, &collect)); }
    CollectedChanges(const CollectedChanges &) = delete;
    CollectedChanges &operator=(const CollectedChanges &) = delete;

private:
    static constexpr const char *name = "ModuleFormTest";
    ModuleFixture &m_f;
};

// Stores each "name=value" of the list under the key prefix, as it is.
inline void storeEach(ModuleFixture &f, const std::string &prefix, const QStringList &values)
{
    for (const QString &v : values) {
        const QStringList kv = v.split('=');
        f.store(prefix + kv[0].toStdString(), kv[1].toStdString());
    }
}

// A user's choice of the list's entry.
inline void choose(QComboBox *list, int index)
{
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
}

// A frame monitor's labels (prefix, address, data, block check, postfix; a
// port without an address has none) against the texts expected of them: a
// label shows when its text is not empty, and the shown ones stand in a
// row from x 5 with 5 pixels between them.
inline void verifyMonitor(const std::array<QLabel *, 5> &labels, const QStringList &expected)
{
    int x = 5;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i])
            continue;
        const bool shown = !expected[int(i)].isEmpty();
        QCOMPARE(!labels[i]->isHidden(), shown);
        if (!shown)
            continue;
        QCOMPARE(labels[i]->text(), expected[int(i)]);
        QCOMPARE(labels[i]->x(), x);
        x += labels[i]->width() + 5;
    }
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
