#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The new-project dialog: file name, folder, project name and description.
// New reads the fields after OK; Save as uses only its save dialog. Modal,
// window thread only. Texts typed outside Latin-1 are replaced at the edit.
class TQuilbyAppNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuilbyAppNewForm(QWidget *parent = nullptr);
    ~TQuilbyAppNewForm() override;

    void setProjectExtension(const std::string &extension) { projectExtension = extension; }
    // The edition's filter in the "Title|*.EXT" form.
    void setProjectFilter(const std::string &filter) { projectFilter = filter; }

    // The folder the dialog and its save dialog start in; none, or one that
    // is gone, starts them in the working folder.
    void setStartFolder(const QString &folder) { m_startFolder = folder; }

    // The save dialog as the form sets it up, with the form's filter and
    // extension; shown by "..." and by Save as.
    QFileDialog &saveDialog();

    // The fields New reads: file name and folder in the file system's
    // encoding, the project's texts as Latin-1 bytes.
    std::string fileName() const;
    std::string folder() const;
    std::string projectName() const;
    std::string description() const;

    void FormShow();
    void AppFileNameChange();
    void AppProjectNameChange();
    void AppProjectNameButtonClick();
    void ButtonOKClick();

    QLineEdit *AppFileName = nullptr;
    QPushButton *AppProjectNameButton = nullptr;
    QLineEdit *AppProjectName = nullptr;
    QPlainTextEdit *AppProjectDescription = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonHelp = nullptr;
    QLabel *AppFileNameLabel = nullptr;
    QLabel *AppProjectNameLabel = nullptr;
    QLabel *AppProjectDescriptionLabel = nullptr;
    QLabel *AppProjectPath = nullptr;
    QFileDialog *AppNewSaveDialog = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepareSaveDialog();
    QString startFolder() const;

    std::string projectExtension;
    std::string projectFilter;
    QString m_startFolder;
};
