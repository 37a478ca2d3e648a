/*
 * Collects the file name, folder, name and description of a new project and accepts them only
 * after checking the folder and asking about an existing file. Each showing resets the fields,
 * edits switch the buttons on and off, and OK writes the corrected name and folder back into the
 * widgets. The getters read those same widgets, so after OK they return what was checked. The
 * extension and filter have to be set before the form or its save dialog is used.
 */
#include "TQuilbyAppNewForm.h"

#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "ProjectFiles.h"
#include "ProjectTexts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Hands the widget back with its own type, so a member can be created, named and assigned in one
// expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TQuilbyAppNewForm::TQuilbyAppNewForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QuilbyAppNewForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);

    AppFileNameLabel = named(new QLabel(this), "AppFileNameLabel");
    AppFileName = named(new QLineEdit(this), "AppFileName");
    AppProjectNameButton = named(new QPushButton(QStringLiteral("..."), this), "AppProjectNameButton");
    AppProjectPath = named(new QLabel(this), "AppProjectPath");
    AppProjectNameLabel = named(new QLabel(this), "AppProjectNameLabel");
    AppProjectName = named(new QLineEdit(this), "AppProjectName");
    AppProjectDescriptionLabel = named(new QLabel(this), "AppProjectDescriptionLabel");
    AppProjectDescription = named(new QPlainTextEdit(this), "AppProjectDescription");
    AppProjectDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the description for the next control instead of being typed into it.
    AppProjectDescription->setTabChangesFocus(true);
    ButtonOK = named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");
    ButtonHelp = named(new QPushButton(QStringLiteral("Help"), this), "ButtonHelp");
    ButtonHelp->setEnabled(false);

    AppNewSaveDialog = named(new QFileDialog(this), "AppNewSaveDialog");
    AppNewSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    AppNewSaveDialog->setFileMode(QFileDialog::AnyFile);
    // Overwrite prompt (the default), no dereferencing of links; the save
    // dialog never changes the working folder.
    AppNewSaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    AppNewSaveDialog->setOption(QFileDialog::DontResolveSymlinks, true);
    AppNewSaveDialog->setDirectory(QStringLiteral("."));

    auto *grid = new QGridLayout(this);
    grid->addWidget(AppFileNameLabel, 0, 0);
    grid->addWidget(AppFileName, 0, 1);
    grid->addWidget(AppProjectNameButton, 0, 2);
    grid->addWidget(AppProjectPath, 1, 1, 1, 2);
    grid->addWidget(AppProjectNameLabel, 2, 0);
    grid->addWidget(AppProjectName, 2, 1, 1, 2);
    grid->addWidget(AppProjectDescriptionLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(AppProjectDescription, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    grid->addLayout(buttons, 4, 0, 1, 3);
    setTabOrder(AppFileName, AppProjectNameButton);
    setTabOrder(AppProjectNameButton, AppProjectName);
    setTabOrder(AppProjectName, AppProjectDescription);
    setTabOrder(AppProjectDescription, ButtonOK);

    // Only the two edits that feed the project's texts are limited to Latin-1. The file name is
    // left out because it is encoded for the file system instead.
    projecttexts::keepLatin1(AppProjectName);
    projecttexts::keepLatin1(AppProjectDescription);
    // Without this, eventFilter would not see the key presses of the description edit.
    AppProjectDescription->installEventFilter(this);

    // textChanged also fires when code changes the text, so the setText calls in FormShow,
    // AppProjectNameButtonClick and ButtonOKClick run this handler too.
    connect(AppFileName, &QLineEdit::textChanged, this, [this] {
        gui::guarded("TQuilbyAppNewForm::AppFileNameChange", [this] { AppFileNameChange(); });
    });
    connect(AppProjectName, &QLineEdit::textChanged, this, [this] {
        gui::guarded("TQuilbyAppNewForm::AppProjectNameChange", [this] { AppProjectNameChange(); });
    });
    connect(AppProjectNameButton, &QPushButton::clicked, this, [this] {
        gui::guarded("TQuilbyAppNewForm::AppProjectNameButtonClick", [this] { AppProjectNameButtonClick(); });
    });
    connect(ButtonOK, &QPushButton::clicked, this,
            [this] { gui::guarded("TQuilbyAppNewForm::ButtonOKClick", [this] { ButtonOKClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TQuilbyAppNewForm::~TQuilbyAppNewForm() = default;

void TQuilbyAppNewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on showing, so values left from an earlier use are replaced by the defaults. Callers
    // have to read the getters before the form is shown again.
    gui::guarded("TQuilbyAppNewForm::FormShow", [this] { FormShow(); });
}

// Gets the description's events before the edit does. Returning true drops the key press; other
// events take the normal way through QDialog.
bool TQuilbyAppNewForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double quote cannot be kept in the project file: it is not typed.
    if (watched == AppProjectDescription && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->text() == QStringLiteral("\""))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TQuilbyAppNewForm::FormShow()
{
    // A language text that cannot be read must not stop the reset below. Captions set before the
    // failure stay, and the buttons otherwise keep their constructor texts.
    try {
        setWindowTitle(QString::fromStdString(getLangHeadline("APPLICATION_NEW")));
        AppFileNameLabel->setText(QString::fromStdString(getLangText("APPLICATION_NEW", "label_file_name")));
        AppProjectNameLabel->setText(
            QString::fromStdString(getLangText("APPLICATION_NEW", "label_prj_name")));
        AppProjectDescriptionLabel->setText(
            QString::fromStdString(getLangText("APPLICATION_NEW", "label_prj_description")));
        ButtonOK->setText(QString::fromStdString(getLangText("BUTTONS", "ok")));
        ButtonCancel->setText(QString::fromStdString(getLangText("BUTTONS", "cancel")));
        ButtonHelp->setText(QString::fromStdString(getLangText("BUTTONS", "help")));
    } catch (...) {
    }
    // The dot is added here, so the extension is expected without one: "ABC" gives "Noname.ABC".
    AppFileName->setText(QStringLiteral("Noname.") + projecttexts::toQString(projectExtension));
    const QString folder = startFolder();
    // The save dialog and the path label start from the same folder, so browsing begins where the
    // form says the file will go.
    AppNewSaveDialog->setDirectory(folder);
    AppProjectNameButton->setEnabled(true);
    AppProjectPath->setText(folder);
    AppProjectName->clear();
    AppProjectName->setEnabled(true);
    AppProjectDescription->clear();
    AppFileName->setFocus();
    // Done last, so that it stands after whatever the change handlers did during setText and clear
    // above. The project name is empty at this point, and OK needs one.
    ButtonOK->setEnabled(false);
}

void TQuilbyAppNewForm::AppFileNameChange()
{
    // This local hides the helper template of the same name inside the method. An empty file name
    // locks the browse button, the project name and OK together.
    const bool named = !AppFileName->text().isEmpty();
    AppProjectNameButton->setEnabled(named);
    AppProjectName->setEnabled(named);
    ButtonOK->setEnabled(named && !AppProjectName->text().isEmpty());
}

void TQuilbyAppNewForm::AppProjectNameChange()
{
    // The file name is not tested here: AppFileNameChange keeps the project name edit disabled
    // while the file name is empty, so the user can type here only when there is one. Changing
    // that rule means testing both fields here.
    ButtonOK->setEnabled(!AppProjectName->text().isEmpty());
}

// Called before each use of the save dialog, by the browse button and by saveDialog, so an
// extension or filter set after construction still takes effect.
void TQuilbyAppNewForm::prepareSaveDialog()
{
    AppNewSaveDialog->setNameFilter(projecttexts::dialogFilter(projectFilter));
    AppNewSaveDialog->setDefaultSuffix(QString::fromStdString(projectExtension));
}

QString TQuilbyAppNewForm::startFolder() const
{
    // The folder is made absolute because it is shown as the project path and ButtonOKClick builds
    // the full file path from it. The check is made on each call, so a folder deleted in the
    // meantime falls back to the working folder.
    if (!m_startFolder.isEmpty() && QFileInfo(m_startFolder).isDir())
        return QDir(m_startFolder).absolutePath();
    return QDir::currentPath();
}

QFileDialog &TQuilbyAppNewForm::saveDialog()
{
    // With no start folder set, the dialog keeps the directory it already has. The returned dialog
    // is a child of this form and must not be used after the form is destroyed.
    prepareSaveDialog();
    // Save as uses the dialog without showing the form.
    if (!m_startFolder.isEmpty())
        AppNewSaveDialog->setDirectory(startFolder());
    return *AppNewSaveDialog;
}

void TQuilbyAppNewForm::AppProjectNameButtonClick()
{
    prepareSaveDialog();
    AppNewSaveDialog->selectFile(AppFileName->text());
    // Cancelling leaves the file name and folder as they were.
    if (AppNewSaveDialog->exec() != QDialog::Accepted || AppNewSaveDialog->selectedFiles().isEmpty())
        return;
    // The chosen path is split over two widgets: "/work/demo.abc" puts "demo.abc" in the edit and
    // "/work" in the label.
    const QFileInfo chosen(AppNewSaveDialog->selectedFiles().front());
    AppFileName->setText(chosen.fileName());
    AppProjectPath->setText(chosen.absolutePath());
}

void TQuilbyAppNewForm::ButtonOKClick()
{
    // A path typed as the file name names the file to create: its folder
    // becomes the dialog's folder (a relative one lies below that folder).
    if (AppFileName->text().contains(QLatin1Char('/'))) {
        // filePath leaves an absolute name alone and puts a relative one below the shown folder:
        // "sub/demo" under "/work" gives folder "/work/sub" and name "demo". This has to come
        // before the folder check, which reads the label changed here.
        const QFileInfo typed(QDir(AppProjectPath->text()).filePath(AppFileName->text()));
        AppProjectPath->setText(typed.absolutePath());
        AppFileName->setText(typed.fileName());
    }
    // An empty result means the folder can be used; otherwise it is the reason, which is added
    // below the error text.
    const std::string unusable = ProjectFiles::createFailureText(folder());
    if (!unusable.empty()) {
        // The dialog stays open with what was typed.
        try {
            gui::messageBox(this,
                            getLangText("EXCEPTIONS", "error.cannot_create_new_prj") + "\n\n" + unusable,
                            getLangText("EXCEPTIONS", "error"), 16);
        } catch (...) {
        }
        // Reached even when the message could not be built, so an unusable folder never gets to
        // accept.
        return;
    }
    // Normalised only after a typed path has been split, so that just the bare name goes in. The
    // result is written back to the edit, which makes the existence test and the later fileName
    // call use the same name.
    const std::string normalised = ProjectFiles::normalisedFileName(fileName(), projectExtension);
    AppFileName->setText(QFile::decodeName(QByteArray::fromStdString(normalised)));
    const QString path = AppProjectPath->text() + QLatin1Char('/') + AppFileName->text();
    if (QFileInfo::exists(path)) {
        try {
            const QString text = projecttexts::formatted(getLangText("EXCEPTIONS", "warning.prj_file_exists"),
                                                         AppFileName->text());
            // Any answer other than yes returns to the open form, with the normalised name left in
            // the edit.
            if (gui::messageBox(this, text, QString::fromStdString(getLangText("EXCEPTIONS", "warning")),
                                52) != gui::IdYes)
                return;
        } catch (...) {
        }
    }
    accept();
}

std::string TQuilbyAppNewForm::fileName() const
{
    // The counterpart of decodeName in ButtonOKClick: the name goes from the edit's text back to
    // the bytes the file system uses.
    return QFile::encodeName(AppFileName->text()).toStdString();
}

std::string TQuilbyAppNewForm::folder() const
{
    return QFile::encodeName(AppProjectPath->text()).toStdString();
}

std::string TQuilbyAppNewForm::projectName() const
{
    // Reads the edit directly, so the value is still there after the dialog has closed, until the
    // next showing clears it.
    return projecttexts::toProjectText(AppProjectName->text());
}

std::string TQuilbyAppNewForm::description() const
{
    return projecttexts::toProjectText(AppProjectDescription->toPlainText());
}
