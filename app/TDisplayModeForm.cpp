/*
 * Edits two tool-bar options and lets the user confirm only a real change. Each time the dialog is
 * shown, the current states of the two check boxes become the baseline, so a caller has to set
 * them before showing it. Clicks then compare both boxes with that baseline to switch OK on or
 * off.
 */
#include "TDisplayModeForm.h"

#include "GuiBoundary.h"
#include "LangReader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString text(const char *section, const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}
} // namespace

TDisplayModeForm::TDisplayModeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DisplayModeForm"));
    setWindowTitle(QStringLiteral("Toolbar"));
    LargeToolbarButtonsCheckBox = new QCheckBox(this);
    LargeToolbarButtonsCheckBox->setObjectName(QStringLiteral("LargeToolbarButtonsCheckBox"));
    FlatToolbarButtonsCheckBox = new QCheckBox(this);
    FlatToolbarButtonsCheckBox->setObjectName(QStringLiteral("FlatToolbarButtonsCheckBox"));
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setEnabled(false);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonHelp->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LargeToolbarButtonsCheckBox);
    layout->addWidget(FlatToolbarButtonsCheckBox);
    layout->addLayout(buttons);

    // The clicked signal comes from the user and not from setChecked, so presetting the boxes from
    // code does not run the comparison. Both boxes share one handler because it looks at both
    // states.
    connect(LargeToolbarButtonsCheckBox, &QCheckBox::clicked, this,
            [this] { LargeToolbarButtonsCheckBoxClick(); });
    connect(FlatToolbarButtonsCheckBox, &QCheckBox::clicked, this,
            [this] { LargeToolbarButtonsCheckBoxClick(); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDisplayModeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDisplayModeForm::FormShow()
{
    // The baseline and the disabled OK are set before the language lookups, so they hold even when
    // a lookup throws part-way. The title and button captions given in the constructor then remain
    // where no translation arrived.
    m_largeShown = LargeToolbarButtonsCheckBox->isChecked();
    m_flatShown = FlatToolbarButtonsCheckBox->isChecked();
    ButtonOK->setEnabled(false);
    gui::guarded("DisplayModeForm::FormShow", [this] {
        setWindowTitle(text("MAIN_FORM", "options_toolbar"));
        LargeToolbarButtonsCheckBox->setText(text("MAIN_FORM", "options_toolbar_large_buttons"));
        FlatToolbarButtonsCheckBox->setText(text("MAIN_FORM", "options_toolbar_flat_buttons"));
        ButtonOK->setText(text("BUTTONS", "ok"));
        ButtonCancel->setText(text("BUTTONS", "cancel"));
        ButtonHelp->setText(text("BUTTONS", "help"));
        // Has to follow the setText calls, since the accessible names are copied from the
        // captions. The cast is valid because both list entries are check boxes.
        for (QWidget *w :
             std::initializer_list<QWidget *>{LargeToolbarButtonsCheckBox, FlatToolbarButtonsCheckBox})
            w->setAccessibleName(static_cast<QCheckBox *>(w)->text());
    });
}

void TDisplayModeForm::LargeToolbarButtonsCheckBoxClick()
{
    // Shown with large on and flat off, one click on large gives false against true and enables
    // OK; a second click restores the baseline and disables it again.
    ButtonOK->setEnabled(LargeToolbarButtonsCheckBox->isChecked() != m_largeShown ||
                         FlatToolbarButtonsCheckBox->isChecked() != m_flatShown);
}
