// The parameter tree with a large layout (a program of its own, as the
// window needs an application): 5,000 parameters in nested structures (50
// structures of 10 structures of 10 members), built, redisplayed after a
// kind-64 message, filtered for errors, and one row redisplayed after a
// kind-16 message; each beside a bare QTreeWidget doing the same with the
// same rows and texts.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tree_bench
#include "BenchRatio.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TTreeConfigForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

QApplication &application()
{
    static int argc = 1;
    static char name[] = "kel_tree_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never freed: Qt's exit handlers do not survive an application that
    // goes down among the static objects.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

std::unique_ptr<Parameter> parameter(const std::string &name, std::uint32_t type, std::uint32_t address,
                                     std::int32_t minimum, std::int32_t maximum, std::uint32_t addition = 0,
                                     const Layout::ParameterList &members = {})
{
    auto p = std::make_unique<Parameter>(name, type, address, addition, 0, members, nullptr, true, false, false, 0,
                                         0, 1);
    p->SetMinimum(static_cast<std::uint32_t>(minimum));
    p->SetMaximum(static_cast<std::uint32_t>(maximum));
    return p;
}

// Tops of 10 structures of 10 members each: words, bytes, bits, selections
// and texts over the 894 bytes of a Tarnel 8's memory.
Layout layoutOf(int members)
{
    Layout layout;
    int n = 0;
    for (int top = 0; top < members / 100; ++top) {
        Layout::ParameterList groups;
        for (int group = 0; group < 10; ++group) {
            Layout::ParameterList leaves;
            for (int leaf = 0; leaf < 10; ++leaf, ++n) {
                const auto address = static_cast<std::uint32_t>((n * 2) % 860);
                const std::string name = "value_" + std::to_string(leaf);
                switch (leaf % 5) {
                case 0:
                    leaves.push_back(parameter(name, Layout::WORD, address, 0, 40000));
                    break;
                case 1:
                    leaves.push_back(parameter(name, Layout::BYTE, address, 0, 100));
                    break;
                case 2:
                    leaves.push_back(parameter(name, Layout::BIT, address, 0, 1, static_cast<std::uint32_t>(n % 8)));
                    break;
                case 3: {
                    Layout::ParameterList items;
                    for (int item = 0; item < 4; ++item)
                        items.push_back(parameter("item_" + std::to_string(item), Layout::SELECTION_ITEM, address,
                                                  0, 0, static_cast<std::uint32_t>(item)));
                    leaves.push_back(parameter(name, Layout::BYTE_SELECTION, address, 0, 3, 4, items));
                    break;
                }
                default:
                    leaves.push_back(parameter(name, Layout::STRING, address, 0, 8, 8));
                    break;
                }
            }
            groups.push_back(parameter("group_" + std::to_string(group), Layout::STRUCTURE, 0, 0, 0, 10, leaves));
        }
        layout.addParameter(parameter("block_" + std::to_string(top), Layout::STRUCTURE, 0, 0, 0, 10, groups));
    }
    return layout;
}

// The tree window over the configuration manager of such a layout, built
// and shown; actual and standard differ in a few bytes, a few are out of
// their limits.
struct TreeSetUp {
    explicit TreeSetUp(int members)
    {
        application();
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tree-bench");
        reader = std::make_unique<LangReader>(std::string(KEL_SOURCE_DIR) + "/app/language/language_eng.txt", 0);
        device = std::make_unique<CfgQuilbyDevice>(129, "Halle 2", "Tarnel8-V105", 1, 1);
        device->setChannelText("");
        manager = std::make_unique<CfgQuilbyConfigManager>(layoutOf(members), nullptr, 0);
        try {
            manager->initialize("", device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets exist all the same.
        }
        SkarnCfgConfigData::Iterator actual(*manager->getActual());
        SkarnCfgConfigData::Iterator standard(*manager->getStandard());
        for (std::uint32_t address = 0; address < manager->getActual()->getSize(); ++address) {
            const auto value = static_cast<std::uint8_t>(address % 61 == 0 ? 200 : address % 4);
            standard.write(address, value);
            actual.write(address, address % 97 == 0 ? static_cast<std::uint8_t>(value + 1) : value);
        }
        states.add(gui::paintedIcon(QStringLiteral("cross"), Qt::red, 16));
        states.add(gui::paintedIcon(QStringLiteral("info"), Qt::yellow, 16));
        form = std::make_unique<TTreeConfigForm>();
        // The notifications reach the window through the global.
        TreeConfigForm = form.get();
        form->DeviceConfig = device.get();
        form->StatusImageList = &states;
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    ~TreeSetUp()
    {
        if (form)
            form->close();
        form.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The texts of every row of the form and the row of its parent, depth first.
    struct Row {
        int parent;
        QStringList texts;
    };
    std::vector<Row> rows() const
    {
        std::vector<Row> result;
        for (int row = 0; row < form->rowCount(); ++row) {
            QTreeWidgetItem *item = form->rowItem(row);
            Row copy{form->parentRow(row), {}};
            for (int column = 0; column < item->columnCount(); ++column)
                copy.texts << item->text(column);
            result.push_back(std::move(copy));
        }
        return result;
    }

    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    gui::ImageList states{16};
    std::unique_ptr<TTreeConfigForm> form;
};

// A bare tree shown with the same columns, filled with the texts of the rows.
struct BareTree {
    explicit BareTree(const TreeSetUp &setUp) : rows(setUp.rows())
    {
        tree.setColumnCount(setUp.form->ParameterTree->columnCount());
        tree.setUniformRowHeights(true);
        tree.resize(1000, 700);
        tree.show();
        QApplication::processEvents();
    }
    // Each row made in its place, or (detached) the top-level rows filled
    // outside the tree and handed over at the end.
    void fill(bool detached = false)
    {
        tree.clear();
        items.clear();
        QList<QTreeWidgetItem *> topLevel;
        for (const auto &row : rows) {
            QTreeWidgetItem *item = nullptr;
            if (row.parent >= 0)
                item = new QTreeWidgetItem(items[row.parent]);
            else if (detached)
                topLevel.append(item = new QTreeWidgetItem);
            else
                item = new QTreeWidgetItem(&tree);
            for (int column = 0; column < row.texts.size(); ++column)
                item->setText(column, row.texts[column]);
            items.push_back(item);
        }
        tree.addTopLevelItems(topLevel);
    }
    std::vector<TreeSetUp::Row> rows;
    QTreeWidget tree;
    std::vector<QTreeWidgetItem *> items;
};

void BM_TreeBuild(benchmark::State &state)
{
    TreeSetUp setUp(static_cast<int>(state.range(0)));
    for (auto _ : state)
        setUp.form->DisplayFormExecute();
    state.counters["rows"] = setUp.form->rowCount();
}
BENCHMARK(BM_TreeBuild)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BareTreeFill(benchmark::State &state)
{
    TreeSetUp setUp(static_cast<int>(state.range(0)));
    BareTree bare(setUp);
    setUp.form.reset();
    for (auto _ : state)
        bare.fill();
    state.counters["rows"] = static_cast<double>(bare.items.size());
}
BENCHMARK(BM_BareTreeFill)->Arg(5000)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("tree build", BM_TreeBuild, BM_BareTreeFill, 1.5);

void BM_BareTreeFillDetached(benchmark::State &state)
{
    TreeSetUp setUp(static_cast<int>(state.range(0)));
    BareTree bare(setUp);
    setUp.form.reset();
    for (auto _ : state)
        bare.fill(true);
}
BENCHMARK(BM_BareTreeFillDetached)->Arg(5000)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("tree build, floor filled detached", BM_TreeBuild, BM_BareTreeFillDetached, 0);

// Every row again after a load from the device.
void BM_TreeRedisplayLoaded(benchmark::State &state)
{
    TreeSetUp setUp(static_cast<int>(state.range(0)));
    for (auto _ : state)
        NotificationBase::post(false, NotificationMsgBase::KindLoaded, 0, "");
}
BENCHMARK(BM_TreeRedisplayLoaded)->Arg(5000)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("kind-64 redisplay", BM_TreeRedisplayLoaded, BM_BareTreeFill, 0);

// Collapse all, then open the chains of the rows in the error colour.
void BM_TreeErrorFilter(benchmark::State &state)
{
    TreeSetUp setUp(static_cast<int>(state.range(0)));
    for (auto _ : state)
        setUp.form->ExpandTreeErrExecute();
}
BENCHMARK(BM_TreeErrorFilter)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BareTreeExpandChains(benchmark::State &state)
{
    TreeSetUp setUp(static_cast<int>(state.range(0)));
    std::vector<int> faulty;
    for (int row = 0; row < setUp.form->rowCount(); ++row)
        if (setUp.form->cellColor(row, setUp.form->ActualColumn) == TTreeConfigForm::toColor(TTreeConfigForm::ErrorColor))
            faulty.push_back(row);
    BareTree bare(setUp);
    setUp.form.reset();
    bare.fill();
    for (auto _ : state) {
        bare.tree.collapseAll();
        for (int row : faulty)
            for (QTreeWidgetItem *item = bare.items[row]; item; item = item->parent())
                item->setExpanded(true);
    }
    state.counters["faulty"] = static_cast<double>(faulty.size());
}
BENCHMARK(BM_BareTreeExpandChains)->Arg(5000)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("error filter", BM_TreeErrorFilter, BM_BareTreeExpandChains, 0);

// One parameter changed: its row alone, in a tree of 5,000 against one of 500.
void rowRedisplay(benchmark::State &state, int members)
{
    TreeSetUp setUp(members);
    const std::string key = "block_" + std::to_string(members / 100 - 1) + ".group_9.value_1";
    for (auto _ : state)
        NotificationBase::post(false, NotificationMsgBase::KindParameterChanged, 0, key);
}
void BM_TreeRowRedisplayOf5000(benchmark::State &state)
{
    rowRedisplay(state, 5000);
}
void BM_TreeRowRedisplayOf500(benchmark::State &state)
{
    rowRedisplay(state, 500);
}
BENCHMARK(BM_TreeRowRedisplayOf5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeRowRedisplayOf500)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("kind-16 row, 5000 rows / 500 rows", BM_TreeRowRedisplayOf5000, BM_TreeRowRedisplayOf500, 1.5);

} // namespace
