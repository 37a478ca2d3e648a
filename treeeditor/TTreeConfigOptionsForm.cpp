/*
 * Builds and runs the dialog in which the user picks the tree's visible columns and its number
 * format. The widgets themselves are the store of the settings: there is no separate copy, so a
 * cancelled dialog must put back what it showed before. DisplayTreeConfigOptionsExecute remembers
 * the state, runs the dialog and then either tells the global TreeConfigForm to rebuild or
 * refresh, or restores the remembered state. The captions set in the constructor are placeholders
 * until showEvent loads the texts of the current language.
 */
#include "TTreeConfigOptionsForm.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TTreeConfigForm.h"
#include "TreeValueText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>

// A guarded pointer: it becomes null by itself when the dialog it points to is deleted.
QPointer<TTreeConfigOptionsForm> TreeConfigOptionsForm;

namespace {

QString lang(const char *section, const char *key)
{
    // fromStdString reads the bytes as UTF-8, so the language texts have to be in that encoding.
    return QString::fromStdString(getLangText(section, key));
}

constexpr const char *section = "CONFIG_TREE_OPTIONS_FORM";

} // namespace

TTreeConfigOptionsForm::TTreeConfigOptionsForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TreeConfigOptionsForm"));
    setWindowTitle(QStringLiteral("TreeConfigOptionsForm"));
    // With CustomizeWindowHint only the hints named here are applied, so the title bar has no
    // close button; the user leaves by OK, Cancel or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(443, 293);
    ColumnsGroupBox = new QGroupBox(QStringLiteral("Visible Columns"), this);
    ColumnsGroupBox->setObjectName(QStringLiteral("ColumnsGroupBox"));
    ColumnsGroupBox->setGeometry(10, 9, 424, 145);
    // Creates one box inside the column group, so top is counted from the group's edge and not
    // from the dialog's. The target is a reference to the member that receives the pointer.
    const auto box = [this](QCheckBox *&target, const char *name, const char *text, int top, bool checked) {
        target = new QCheckBox(QString::fromLatin1(text), ColumnsGroupBox);
        target->setObjectName(QString::fromLatin1(name));
        target->setGeometry(10, top, 207, 17);
        target->setChecked(checked);
    };
    box(Format, "Format", "Format", 20, false);
    box(Address, "Address", "Address", 40, true);
    box(ActualParameter, "ActualParameter", "Actual parameter", 60, true);
    // The column of the actual values stays ticked, as the user cannot change a disabled box.
    ActualParameter->setEnabled(false);
    box(StandardParameter, "StandardParameter", "Standard parameter", 80, true);
    box(MinValue, "MinValue", "Min value", 100, false);
    box(MaxValue, "MaxValue", "Max value", 120, false);

    FormatOptionsRadioGroup = new QGroupBox(QStringLiteral("Format"), this);
    FormatOptionsRadioGroup->setObjectName(QStringLiteral("FormatOptionsRadioGroup"));
    FormatOptionsRadioGroup->setGeometry(10, 160, 424, 80);
    FormatButtons = new QButtonGroup(this);
    const std::array<const char *, 5> items{"dec", "hex", "oct", "bin", "data specific"};
    // For example item 4 has column 4 % 3 = 1 and row 4 / 3 = 1, which puts it at x = 148 and y =
    // 45.
    for (int i = 0; i < 5; ++i) {
        FormatItems[i] = new QRadioButton(QString::fromLatin1(items[i]), FormatOptionsRadioGroup);
        FormatItems[i]->setObjectName(QStringLiteral("FormatItem%1").arg(i));
        // Three columns, filled row by row.
        FormatItems[i]->setGeometry(10 + (i % 3) * 138, 20 + (i / 3) * 25, 130, 20);
        // The button id is the item's index, which lets formatIndex return checkedId unchanged.
        FormatButtons->addButton(FormatItems[i], i);
    }
    FormatItems[4]->setChecked(true);

    const auto button = [this](QPushButton *&target, const char *name, const char *text, int left) {
        target = new QPushButton(QString::fromLatin1(text), this);
        target->setObjectName(QString::fromLatin1(name));
        target->setGeometry(left, 263, 100, 24);
    };
    button(ButtonOK, "ButtonOK", "&OK", 94);
    button(ButtonCancel, "ButtonCancel", "&Cancel", 214);
    button(ButtonHelp, "ButtonHelp", "Help", 334);
    ButtonHelp->setEnabled(false);
    ButtonOK->setDefault(true);
    // accept and reject only end exec; the settings are applied or put back in
    // DisplayTreeConfigOptionsExecute.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TTreeConfigOptionsForm::~TTreeConfigOptionsForm() = default;

int TTreeConfigOptionsForm::formatIndex() const
{
    return FormatButtons->checkedId();
}

void TTreeConfigOptionsForm::setFormatIndex(int index)
{
    // Checking one item unchecks the others through the exclusive group. Any other index, such as
    // the -1 that formatIndex returns for no choice, falls through and clears all items.
    if (index >= 0 && index < 5) {
        FormatItems[index]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the items are cleared.
    FormatButtons->setExclusive(false);
    for (QRadioButton *item : FormatItems)
        item->setChecked(false);
    FormatButtons->setExclusive(true);
}

void TTreeConfigOptionsForm::DisplayTreeConfigOptionsExecute(QObject *)
{
    // The array's order only pairs each box with its remembered state; a new column box has to be
    // added here, or Cancel would not restore it and OK would not notice its change.
    const std::array<QCheckBox *, 6> boxes{Format, Address, ActualParameter, StandardParameter, MinValue, MaxValue};
    std::array<bool, 6> remembered{};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        remembered[i] = boxes[i]->isChecked();
    // Cancel sets the format back too, so that a cancelled choice never
    // reaches a later build or redisplay.
    const int rememberedFormat = formatIndex();
    if (exec() == QDialog::Accepted) {
        bool changed = false;
        // Only the boxes count as a change. Clearing Address leads to a rebuild, while going from
        // dec to hex alone leads to a refresh of the rows.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            changed = changed || boxes[i]->isChecked() != remembered[i];
        // exec runs its own event loop, so the tree window may have been deleted before the dialog
        // returned.
        if (!TreeConfigForm)
            return;
        if (changed)
            TreeConfigForm->DisplayFormExecute();
        else
            TreeConfigForm->RefreshAllParameterInTheConfigTreeExecute();
        return;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(remembered[i]);
    setFormatIndex(rememberedFormat);
}

void TTreeConfigOptionsForm::InitFormWithActualLanguageExecute(QObject *)
{
    // When a lookup throws, the captions not yet reached keep their earlier text and the dialog
    // stays usable.
    try {
        setWindowTitle(QString::fromStdString(getLangHeadline(section)));
        ColumnsGroupBox->setTitle(lang(section, "visible_columns"));
        Format->setText(lang(section, "visible_columns_format"));
        Address->setText(lang(section, "visible_columns_address"));
        ActualParameter->setText(lang(section, "visible_columns_actual"));
        StandardParameter->setText(lang(section, "visible_columns_standard"));
        MinValue->setText(lang(section, "visible_columns_min_value"));
        MaxValue->setText(lang(section, "visible_columns_max_value"));
        FormatOptionsRadioGroup->setTitle(lang(section, "data_format"));
        // The keys are taken by position, so the first five entries of formatKeys must stand in
        // the order of the format items.
        for (int i = 0; i < 5; ++i)
            FormatItems[i]->setText(lang(section, treevalue::formatKeys[std::size_t(i)]));
        ButtonOK->setText(lang("BUTTONS", "ok"));
        ButtonCancel->setText(lang("BUTTONS", "cancel"));
        ButtonHelp->setText(lang("BUTTONS", "help"));
    } catch (...) {
    }
}

void TTreeConfigOptionsForm::showEvent(QShowEvent *event)
{
    // Loading the texts on each show picks up a language change made while the dialog was closed.
    InitFormWithActualLanguageExecute();
    QDialog::showEvent(event);
}
