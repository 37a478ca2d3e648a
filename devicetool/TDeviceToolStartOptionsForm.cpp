/*
 * Shows a small modal check list of tools and keeps its ticks in the registry. A static table ties
 * a package to its registry key and its lines; find picks the row, which the other functions then
 * take. show runs the full cycle: it builds the window, fills it through read, and after OK passes
 * the ticks through store to write. The ticks travel as a vector of bools whose positions match
 * row.lines, so the order of a row's lines is what holds these functions together. startFlags is a
 * separate path that takes a full key path and its own list of values instead of a row.
 */
#include "TDeviceToolStartOptionsForm.h"

#include "KelRegistry.h"
#include "LangReader.h"

#include <QListWidget>
#include <QPushButton>

TDeviceToolStartOptionsForm::TDeviceToolStartOptionsForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DeviceToolStartOptionsForm"));
    setWindowTitle(QStringLiteral("Tools"));
    // The fixed size goes with the absolute positions below: the buttons span 8 to 108, 128 to 228
    // and 248 to 348 within a width of 357. A longer caption does not widen its button.
    setFixedSize(357, 186);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto button = [this](const char *name, const QString &text, int left) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 145, 100, 24);
        return b;
    };
    ButtonOK = button("ButtonOK", tr("OK"), 8);
    ButtonOK->setDefault(true);
    ButtonCancel = button("ButtonCancel", tr("Cancel"), 128);
    ButtonHelp = button("ButtonHelp", tr("Help"), 248);
    ButtonHelp->setEnabled(false);
    DeviceToolsCheckListBox = new QListWidget(this);
    DeviceToolsCheckListBox->setObjectName(QStringLiteral("DeviceToolsCheckListBox"));
    DeviceToolsCheckListBox->setGeometry(8, 8, 341, 131);
    DeviceToolsCheckListBox->setUniformItemSizes(true);
    setTabOrder(ButtonOK, ButtonCancel);
    setTabOrder(ButtonCancel, ButtonHelp);
    setTabOrder(ButtonHelp, DeviceToolsCheckListBox);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

namespace DeviceToolStartOptions {

namespace {

// The two flags are the start default and the dialog default, in that order. With both false a
// missing value counts as unticked for either use.
const Line terminal{"Terminal", "tool_terminal", false, false};
const Line tree{"TreeConfig", "tool_tree_cfg", false, false};
const Line graphic{"GrConfig", "tool_graphik_cfg", false, false};
// The modules open their graphic configuration on a first start.
const Line moduleGraphic{"GrConfig", "tool_graphik_cfg", true, false};
// The Hubbo 208 opens and ticks its tree when the value is missing.
const Line hubbo208Tree{"TreeConfig", "tool_tree_cfg", true, true};
const Line boot{"Boot", "tool_boot", false, false};

} // namespace

const std::vector<Row> &rows()
{
    // Built on the first call and kept until the program ends, so the pointers handed out by find
    // stay valid. The rows hold copies of the lines above.
    static const std::vector<Row> table = {
        {"hubbo30", "DeviceTools\\HUBBO30", {terminal, tree, moduleGraphic}},
        {"hubbo21", "DeviceTools\\HUBBO21", {terminal, tree, moduleGraphic}},
        {"hubbo208", "DeviceTools\\HUBBO208", {terminal, hubbo208Tree, moduleGraphic}},
        {"tarnel8", "DeviceTools\\TARNEL8", {terminal, tree, graphic, boot}},
        {"tarnel37", "DeviceTools\\TARNEL37", {terminal, tree, graphic, boot}},
        {"tarnel34", "DeviceTools\\TARNEL34", {terminal, tree, graphic, boot}},
        {"dremo200", "DeviceTools\\DREMO200", {terminal, boot}},
    };
    return table;
}

const Row *find(const std::string &package)
{
    // Compares the text, case included: "tarnel8" finds its row, "Tarnel8" gives null.
    for (const Row &row : rows())
        if (package == row.package)
            return &row;
    return nullptr;
}

std::string keyPath(const std::string &rootKey, const Row &row)
{
    // Joins with exactly one added backslash unless the root already ends in a separator: "Root"
    // and "Root\" both give "Root\DeviceTools\TARNEL8". An empty root gives a path that starts
    // with a backslash.
    const bool separated = !rootKey.empty() && (rootKey.back() == '\\' || rootKey.back() == '/');
    return rootKey + (separated ? "" : "\\") + row.key;
}

std::vector<bool> read(const std::string &rootKey, const Row &row, Use use)
{
    KelRegistry registry;
    registry.openKey(keyPath(rootKey, row), true);
    std::vector<bool> ticks;
    // Yields one tick per line in row order; fill indexes the result by line without a range check
    // and relies on this.
    for (const Line &line : row.lines)
        ticks.push_back(
            registry.boolOr(line.valueName, use == Use::Start ? line.startDefault : line.dialogDefault));
    return ticks;
}

std::optional<std::vector<bool>> startFlags(const std::string &keyPath, const std::vector<StartValue> &values)
{
    KelRegistry registry;
    // An empty optional means the key could not be opened, which differs from the empty vector
    // that an empty list of values gives.
    if (!registry.openKey(keyPath, true))
        return std::nullopt;
    std::vector<bool> flags;
    for (const StartValue &value : values)
        flags.push_back(registry.boolOr(value.valueName, value.whenMissing));
    registry.closeKey();
    return flags;
}

void write(const std::string &rootKey, const Row &row, const std::vector<bool> &ticks)
{
    KelRegistry registry;
    registry.openKey(keyPath(rootKey, row), true);
    // Stops at the shorter of the two: with three lines and two ticks the third value is left as
    // it was.
    for (std::size_t i = 0; i < row.lines.size() && i < ticks.size(); ++i)
        registry.writeBool(row.lines[i].valueName, ticks[i]);
}

void fill(TDeviceToolStartOptionsForm &form, const std::string &rootKey, const Row &row)
{
    // Reads with the dialog defaults, so a missing "GrConfig" of hubbo30 appears unticked here
    // although read with Use::Start would give true for it.
    const std::vector<bool> ticks = read(rootKey, row);
    form.DeviceToolsCheckListBox->clear();
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
        // Passing the list as parent appends the item and hands over its ownership, so the clear()
        // above deletes the items of an earlier fill.
        auto *item =
            new QListWidgetItem(QString::fromStdString(getLangText("MAIN_FORM", row.lines[i].textId)),
                                form.DeviceToolsCheckListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, 16));
    }
}

void store(const TDeviceToolStartOptionsForm &form, const std::string &rootKey, const Row &row)
{
    std::vector<bool> ticks;
    // Position i in the list stands for row.lines[i], so the row given here must be the one the
    // form was filled with.
    for (int i = 0; i < form.DeviceToolsCheckListBox->count(); ++i)
        ticks.push_back(form.DeviceToolsCheckListBox->item(i)->checkState() == Qt::Checked);
    write(rootKey, row, ticks);
}

bool show(const std::string &rootKey, const Row &row, QWidget *owner)
{
    TDeviceToolStartOptionsForm form(owner);
    fill(form, rootKey, row);
    // A cancelled dialog leaves before store, so changed ticks are dropped together with the form.
    if (form.exec() != QDialog::Accepted)
        return false;
    store(form, rootKey, row);
    return true;
}

} // namespace DeviceToolStartOptions
