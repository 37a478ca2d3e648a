/*
 * Shows who made a project, when and with what description, and the same four fields for each of
 * its modifications. Showing the form loads the captions, the project's own record and a tree with
 * the project as root and one child per modification. Moving through the tree turns the current
 * item into a number, 0 for the project and i + 1 for modification i, which selects the record to
 * display. The tree's order and the project's modification list therefore have to stay in step
 * while the form is open.
 */
#include "TQuilbyAppViewForm.h"

#include "AppProjectBase.h"
#include "GuiBoundary.h"
#include "LangReader.h"
#include "ProjectTexts.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, so creating, naming and assigning fit in one expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString lang(const char *panel, const char *id)
{
    return QString::fromStdString(getLangText(panel, id));
}

// The stored date ("28.Dec.2026": the file keeps the month in English) in the
// form of the window's language; a text of another form as it stands.
QString dateText(const std::string &stored)
{
    const QString text = projecttexts::toQString(stored);
    // The C locale reads the English month name whatever language the system uses. Outer blanks
    // are trimmed for parsing only, and "d" takes one or two digits, so both "5.Jan.2026" and
    // "28.Dec.2026" are read.
    const QDate date = QLocale::c().toDate(text.trimmed(), QStringLiteral("d.MMM.yyyy"));
    if (!date.isValid())
        return text;
    // The language's pattern is used only when it holds a four-digit year. Anything else, an empty
    // text included, falls back to the numeric form, which turns "28.Dec.2026" into "28.12.2026".
    QString format = lang("APPLICATION_PROPORTIES", "date_format");
    if (!format.contains(QLatin1String("yyyy")))
        format = QStringLiteral("dd.MM.yyyy");
    return date.toString(format);
}

} // namespace

TQuilbyAppViewForm::TQuilbyAppViewForm(const AppProjectBase &project, QWidget *parent)
    : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("QuilbyAppViewForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);

    SftTree = named(new QTreeWidget(this), "SftTree");
    SftTree->setHeaderHidden(true);
    ApplicationHistoryGroupBox = named(new QGroupBox(this), "ApplicationHistoryGroupBox");
    ApplicationHistoryGroupBoxUser =
        named(new QLineEdit(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxUser");
    ApplicationHistoryGroupBoxDate =
        named(new QLineEdit(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxDate");
    ApplicationHistoryGroupBoxTime =
        named(new QLineEdit(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxTime");
    ApplicationHistoryGroupBoxDescription =
        named(new QPlainTextEdit(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxDescription");
    ApplicationHistoryGroupBoxDescription->setReadOnly(true);
    ApplicationHistoryGroupBoxDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Disabled fields take neither focus nor typing, while showFields can still set their texts
    // from code.
    for (QWidget *field : std::initializer_list<QWidget *>{
             ApplicationHistoryGroupBoxUser, ApplicationHistoryGroupBoxDate, ApplicationHistoryGroupBoxTime,
             ApplicationHistoryGroupBoxDescription})
        field->setEnabled(false);
    ApplicationHistoryGroupBoxUserLabel =
        named(new QLabel(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxUserLabel");
    ApplicationHistoryGroupBoxDateLabel =
        named(new QLabel(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxDateLabel");
    ApplicationHistoryGroupBoxTimeLabel =
        named(new QLabel(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxTimeLabel");
    ApplicationHistoryGroupBoxDescriptionLabel =
        named(new QLabel(ApplicationHistoryGroupBox), "ApplicationHistoryGroupBoxDescriptionLabel");
    ButtonOK = named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonHelp = named(new QPushButton(QStringLiteral("Help"), this), "ButtonHelp");
    ButtonHelp->setEnabled(false);

    auto *fields = new QFormLayout(ApplicationHistoryGroupBox);
    fields->addRow(ApplicationHistoryGroupBoxUserLabel, ApplicationHistoryGroupBoxUser);
    fields->addRow(ApplicationHistoryGroupBoxDateLabel, ApplicationHistoryGroupBoxDate);
    fields->addRow(ApplicationHistoryGroupBoxTimeLabel, ApplicationHistoryGroupBoxTime);
    fields->addRow(ApplicationHistoryGroupBoxDescriptionLabel, ApplicationHistoryGroupBoxDescription);
    auto *top = new QHBoxLayout;
    top->addWidget(SftTree);
    top->addWidget(ApplicationHistoryGroupBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // There is no Cancel button because the form changes nothing in the project.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(SftTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree no longer has a current one; the fields then keep their
        // last contents.
        if (!item)
            return;
        // The root has no parent and gives 0. Children count from 1, so the third revision, at
        // child index 2, gives 3. SftTreeCaretChange takes the 1 off again.
        const int index = item->parent() ? item->parent()->indexOfChild(item) + 1 : 0;
        gui::guarded("TQuilbyAppViewForm::SftTreeCaretChange", [this, index] { SftTreeCaretChange(index); });
    });
}

TQuilbyAppViewForm::~TQuilbyAppViewForm() = default;

void TQuilbyAppViewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading on show and not in the constructor means that a form shown again picks up the
    // project's present data and language texts.
    gui::guarded("TQuilbyAppViewForm::FormShow", [this] { FormShow(); });
}

// The one way into the four fields, for the project's record and for a modification alike. Only
// the date is reshaped for the window's language; the other texts are just converted to QString.
void TQuilbyAppViewForm::showFields(const std::string &user, const std::string &date, const std::string &time,
                                    const std::string &description)
{
    ApplicationHistoryGroupBoxUser->setText(projecttexts::toQString(user));
    ApplicationHistoryGroupBoxDate->setText(dateText(date));
    ApplicationHistoryGroupBoxTime->setText(projecttexts::toQString(time));
    ApplicationHistoryGroupBoxDescription->setPlainText(projecttexts::toQString(description));
}

void TQuilbyAppViewForm::FormShow()
{
    // The lookups in this method have no catch of their own: one that throws goes out to the
    // guarded call in showEvent, and the steps after it are not done.
    setWindowTitle(QString::fromStdString(getLangHeadline("APPLICATION_PROPORTIES")));
    ApplicationHistoryGroupBoxUserLabel->setText(lang("APPLICATION_PROPORTIES", "label_user"));
    ApplicationHistoryGroupBoxDateLabel->setText(lang("APPLICATION_PROPORTIES", "label_date"));
    ApplicationHistoryGroupBoxTimeLabel->setText(lang("APPLICATION_PROPORTIES", "label_time"));
    ApplicationHistoryGroupBoxDescriptionLabel->setText(lang("APPLICATION_PROPORTIES", "label_description"));
    ButtonOK->setText(lang("BUTTONS", "ok"));
    ButtonHelp->setText(lang("BUTTONS", "help"));

    // Filling the tree below sends no change signal, so the project's record has to be put into
    // the fields here.
    showFields(m_project.getUser(), m_project.getDate(), m_project.getTime(), m_project.getDescription());

    // The tree is filled as the program's code, not as a selection.
    const QSignalBlocker block(SftTree);
    // Removes the items of an earlier showing, which would otherwise be listed twice.
    SftTree->clear();
    // Passing the tree as parent both inserts the item and gives the tree ownership of it; the
    // revisions below belong to the root in the same way.
    auto *root = new QTreeWidgetItem(SftTree, QStringList(lang("APPLICATION_PROPORTIES", "label_prj")));
    const QString label = lang("APPLICATION_PROPORTIES", "label_revision");
    // Children are added in the list's own order, because SftTreeCaretChange finds a modification
    // by its position alone. With no modifications the root simply stays without children.
    for (std::size_t i = 0; i < m_project.getModificationCount(); ++i) {
        const QString revision = projecttexts::toQString(m_project.getModification(i).getRevision());
        new QTreeWidgetItem(root, QStringList(label + QStringLiteral("  ") + revision));
    }
    root->setExpanded(true);
}

void TQuilbyAppViewForm::SftTreeCaretChange(int current)
{
    // 0 stands for the root, so the project's own record comes back when the user returns to it.
    if (current <= 0) {
        showFields(m_project.getUser(), m_project.getDate(), m_project.getTime(), m_project.getDescription());
        return;
    }
    // Position 3 reads modification 2. The value is at least 1 here, so the subtraction cannot go
    // below zero before the cast to unsigned. The upper limit is not tested: it rests on the tree
    // having one child per modification.
    const auto entry = m_project.getModification(static_cast<std::size_t>(current - 1));
    showFields(entry.getUser(), entry.getDate(), entry.getTime(), entry.getDescription());
}
