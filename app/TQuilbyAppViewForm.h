#pragma once

#include <QDialog>

class AppProjectBase;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The project-properties dialog: who created the project and when, its
// description, and its revision entries below a root item. Selecting the
// root shows the project's own fields, a revision item that entry's.
// Modal, window thread only.
class TQuilbyAppViewForm : public QDialog {
    Q_OBJECT
public:
    TQuilbyAppViewForm(const AppProjectBase &project, QWidget *parent = nullptr);
    ~TQuilbyAppViewForm() override;

    void FormShow();
    // The fields of item C: the project for 0, revision entry C - 1 else.
    void SftTreeCaretChange(int current);

    QTreeWidget *SftTree = nullptr;
    QGroupBox *ApplicationHistoryGroupBox = nullptr;
    QLineEdit *ApplicationHistoryGroupBoxUser = nullptr;
    QLineEdit *ApplicationHistoryGroupBoxDate = nullptr;
    QLineEdit *ApplicationHistoryGroupBoxTime = nullptr;
    QPlainTextEdit *ApplicationHistoryGroupBoxDescription = nullptr;
    QLabel *ApplicationHistoryGroupBoxUserLabel = nullptr;
    QLabel *ApplicationHistoryGroupBoxDateLabel = nullptr;
    QLabel *ApplicationHistoryGroupBoxTimeLabel = nullptr;
    QLabel *ApplicationHistoryGroupBoxDescriptionLabel = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showFields(const std::string &user, const std::string &date, const std::string &time,
                    const std::string &description);

    const AppProjectBase &m_project;
};
