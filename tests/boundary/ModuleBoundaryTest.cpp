// A device package that links the component library, loaded with dlopen by
// a program that links neither: the components show the package's values
// and texts and write into the package's manager, through the package's own
// link; unloading leaves nothing of either mapped.
#include "ComponentPackage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <dlfcn.h>

#include <fstream>
#include <string>

namespace {

// Looks for the name as a substring of the process's own memory map, which Linux offers as a text
// file, so part of a path is enough.
bool mapped(const std::string &name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

// dlsym gives null for a name the module does not export; the caller has to check before calling.
template <class T> T symbol(void *module, const char *name)
{
    return reinterpret_cast<T>(dlsym(module, name));
}

} // namespace

class ModuleBoundaryTest : public QObject {
    Q_OBJECT
private slots:
    void thePackagesComponentsWorkOnThePackagesObjects()
    {
        // Were the library already in the process, the final check for its unloading would prove
        // nothing.
        QVERIFY(!mapped("eigene.so"));
        // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
        // keeps the package's symbols from serving modules loaded later.
        void *module = dlopen(KEL_COMPONENT_PACKAGE, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(module, dlerror());
        QVERIFY(mapped("eigene.so"));
        auto create = symbol<ComponentPackageCreateFn>(module, "componentPackageCreate");
        auto value = symbol<ComponentPackageValueFn>(module, "componentPackageValue");
        auto changes = symbol<ComponentPackageChangesFn>(module, "componentPackageChanges");
        auto destroy = symbol<ComponentPackageDestroyFn>(module, "componentPackageDestroy");
        QVERIFY(create && value && changes && destroy);
        {
            // The inner block makes the order certain: destroy() runs first, then the form goes
            // with its remaining widgets, and dlclose comes last. Widgets outliving the module
            // would have their code unmapped under them.
            QWidget form;
            QVERIFY(create(&form, KEL_FIXTURE_DIR "/lang/components_english.txt"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto *edit = form.findChild<QLineEdit *>(QStringLiteral("edit_"));
            QVERIFY(edit);
            QCOMPARE(edit->text(), QStringLiteral("321"));
            QList<QLabel *> labels = form.findChildren<QLabel *>(QStringLiteral("component_label_"));
            QStringList captions;
            for (QLabel *label : labels)
                captions << label->text();
            QVERIFY(captions.contains(QStringLiteral("Coloured word")));
            QVERIFY(captions.contains(QStringLiteral("Fourth flag")));
            QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("check_box_"))->isChecked());

            edit->setFocus();
            // With the text selected, the typed 77 replaces 321 instead of being added to it;
            // Return then commits the value.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("77"));
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(std::string(value("COLOURED")), std::string("77"));
            QCOMPARE(changes(), 1);
            // The box starts out checked, so one click clears the flag and must count as one more
            // change.
            QTest::mouseClick(form.findChild<QCheckBox *>(QStringLiteral("check_box_")), Qt::LeftButton);
            QCOMPARE(std::string(value("FLAGS.BIT3")), std::string("0"));
            QCOMPARE(changes(), 2);
            destroy();
        }
        // A result of 0 means only that the handle was released; the memory map shows whether the
        // code has really gone.
        QCOMPARE(dlclose(module), 0);
        QVERIFY(!mapped("component_package"));
        QVERIFY(!mapped("eigene.so"));
    }
};

QTEST_MAIN(ModuleBoundaryTest)
#include "ModuleBoundaryTest.moc"
