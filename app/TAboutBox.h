#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
namespace gui {
class StatusPanelBar;
}

// The about box, also the splash window of start-up and shutdown. The
// application title chooses the edition's row: tag, version, background and
// contact lines; a title of no row keeps the version "V 00.00.00" and shows
// no background. The splash texts go to panel 0 of AboutBoxStatusBar.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    QString versionText() const;
    gui::StatusPanelBar *statusBar() const { return m_statusBar; }
    void setStatusText(const QString &text);
    // The background picture shown, null when none.
    QLabel *background() const { return m_background; }
    QString linkText() const;

    // InternetLinkClick: opens the link with the desktop's URL opener, but
    // only an http or https address (the text may come from a language
    // file). Tests replace the opener.
    void InternetLinkClick();
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    int m_tag = 1;
    QLabel *m_background = nullptr;
    QLabel *m_versionNumber = nullptr;
    QLabel *m_producer = nullptr;
    QLabel *m_address1 = nullptr;
    QLabel *m_address2 = nullptr;
    QLabel *m_phoneNumber = nullptr;
    QLabel *m_faxNumber = nullptr;
    QLabel *m_buildDate = nullptr;
    QLabel *m_copyright = nullptr;
    QPushButton *m_link = nullptr;
    gui::StatusPanelBar *m_statusBar = nullptr;
};
