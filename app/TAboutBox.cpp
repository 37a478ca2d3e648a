#include "TAboutBox.h"

#include "AppImages.h"
#include "Edition.h"
#include "GuiBoundary.h"
#include "LangReader.h"
#include "StatusPanelBar.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace {

// The static is built on first use and returned by reference, so an assignment through it takes
// effect for every dialog, including those already open.
TAboutBox::UrlOpener &urlOpener()
{
    static TAboutBox::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// The maker's contact lines; the second firm's replace them in its edition.
constexpr const char *makerWeb = "https://www.varnholt.example";
constexpr const char *makerSlogan = "Varnholt - positioning you can rely on";
constexpr const char *secondWeb = "https://www.gimsa.example";

// Creates a label of fixed height at the given place. The parent owns it, so callers may drop the
// returned pointer when the text never changes.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int width = 330)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(text);
    l->setGeometry(x, y, width, 20);
    return l;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(802, 471);

    // One hidden picture for each edition that has one. The part of the name before "Config"
    // selects the image, "Quilby" for the first, and the full object name is what FormCreate
    // searches for.
    for (const char *name : {"QuilbyConfigBackground", "TarnelConfigBackground", "ZirnConfigBackground"}) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QString::fromLatin1(name));
        const QString edition = QString::fromLatin1(name).section(QStringLiteral("Config"), 0, 0);
        picture->setPixmap(AppImages::aboutBackground(edition));
        picture->setGeometry(0, 0, 802, 452);
        picture->hide();
    }
    const int x = 440;
    label(this, "Version", QStringLiteral("Version:"), x, 170, 90);
    m_versionNumber = label(this, "VersionNumberLabel", QStringLiteral("V 00.00.00"), x + 100, 170, 200);
    label(this, "Build", QStringLiteral("Build:"), x, 192, 90);
    m_buildDate = label(this, "buildDateLabel", QString(), x + 100, 192, 200);
    m_copyright = label(this, "copyrightDateLabel", QString(), x, 222);
    m_producer = label(this, "Producer", QStringLiteral("Varnholt Systemtechnik GmbH"), x, 252);
    m_address1 = label(this, "Address1", QStringLiteral("Werkstrasse 7"), x, 274);
    m_address2 = label(this, "Address2", QStringLiteral("00000 Musterstadt"), x, 296);
    label(this, "PhoneLabel", QStringLiteral("Phone"), x, 326, 90);
    m_phoneNumber = label(this, "phoneNumberLabel", QStringLiteral("+49 000 0000-0"), x + 100, 326, 200);
    label(this, "FaxLabel", QStringLiteral("Fax"), x, 348, 90);
    m_faxNumber = label(this, "faxNumberLabel", QStringLiteral("+49 000 0000-99"), x + 100, 348, 200);
    label(this, "IneternetLabel", QStringLiteral("Internet"), x, 370, 90);
    m_link = new QPushButton(QString::fromLatin1(makerWeb), this);
    m_link->setObjectName(QStringLiteral("InternetLink"));
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setStyleSheet(QStringLiteral("text-align: left; color: #1a4fa0; text-decoration: underline;"));
    m_link->setGeometry(x + 94, 366, 260, 26);
    connect(m_link, &QPushButton::clicked, this, [this] { InternetLinkClick(); });

    m_statusBar = new gui::StatusPanelBar({802}, this);
    m_statusBar->setObjectName(QStringLiteral("AboutBoxStatusBar"));
    m_statusBar->setCursor(Qt::ArrowCursor);
    // The bar ends at 449 + 22 = 471, the lower edge of the dialog, and overlaps the last three
    // pixels of the 452 high pictures.
    m_statusBar->setGeometry(0, 449, 802, 22);
    m_statusBar->hide();
    // This must stay last: it writes to the labels and finds the pictures among the children
    // created above.
    FormCreate();
}

void TAboutBox::FormCreate()
{
    gui::guarded("AboutBox::FormCreate", [this] {
        struct Row {
            const char *title;
            int tag;
            const char *version;
            const char *background;
        };
        const Row rows[] = {
            {"Quilby Configuration Tool", 0, "T 04.06.03", "QuilbyConfigBackground"},
            {"Tarnel Configuration Tool", 1, "V 01.20.00", "TarnelConfigBackground"},
            {"Gimsa90 Configuration Tool", 2, "V 01.00.00", nullptr},
            {"Zirn Configuration Tool", 3, "V 02.04.01", "ZirnConfigBackground"},
        };
        // The title must match a row exactly. Without a match the default texts from the
        // constructor remain and no picture is chosen here.
        const std::string title = applicationTitle();
        for (const Row &row : rows) {
            if (title != row.title)
                continue;
            m_tag = row.tag;
            m_versionNumber->setText(QString::fromLatin1(row.version));
            if (row.background)
                m_background = findChild<QLabel *>(QString::fromLatin1(row.background));
            // Tag 2 is the second firm's edition; FormShow tests the same tag to choose the link.
            // Its row has no picture, so the dialog appears without a background.
            if (row.tag == 2) {
                m_producer->setText(QStringLiteral("Gimsa Automation"));
                m_address1->setText(QStringLiteral("Am Hafen 3"));
                m_address2->setText(QStringLiteral("00001 Beispielhausen"));
                m_phoneNumber->setText(QStringLiteral("+49 000 1111-0"));
                m_faxNumber->setText(QStringLiteral("+49 000 1111-9"));
                m_link->setText(QString::fromLatin1(secondWeb));
            }
        }
        if (m_background) {
            m_background->show();
            // The picture goes below its siblings; otherwise it could cover the labels and the
            // link.
            m_background->lower();
        }
    });
}

QString TAboutBox::versionText() const
{
    return m_versionNumber->text();
}

QString TAboutBox::linkText() const
{
    return m_link->text();
}

void TAboutBox::setStatusText(const QString &text)
{
    m_statusBar->setPanelText(0, text);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The base class handles the event first; FormShow then refreshes the texts at every show, so
    // a language changed in the meantime is picked up.
    QDialog::showEvent(event);
    FormShow();
}

void TAboutBox::FormShow()
{
    gui::guarded("AboutBox::FormShow", [this] {
        if (isModal()) {
            m_statusBar->hide();
            // A modal dialog takes the size of its picture; without one it keeps the 802 by 471
            // set in the constructor.
            if (m_background)
                setFixedSize(m_background->pixmap().size());
        }
        if (m_tag == 2) {
            m_link->setText(QString::fromLatin1(secondWeb));
            m_link->setToolTip(QString());
        } else {
            QString text = QString::fromLatin1(makerWeb);
            QString hint = QString::fromLatin1(makerSlogan);
            // The language file may replace both the address and the tooltip, in an entry of the
            // BUTTONS panel whose key is the default address. Without a reader, a panel or that
            // entry the defaults stay, and an exception keeps whatever was assigned up to then.
            if (KelSingleInstance<LangReader>::instanceExists()) {
                try {
                    KelSingleInstance<LangReader>::User reader;
                    const LangContainer *panel = reader->getPanel("BUTTONS");
                    if (panel && panel->getItem(makerWeb)) {
                        text = QString::fromStdString(reader->getText("BUTTONS", makerWeb));
                        hint = QString::fromStdString(reader->getDescription("BUTTONS", makerWeb));
                    }
                } catch (...) {
                }
            }
            m_link->setText(text);
            m_link->setToolTip(hint);
        }
        const QString date = QString::fromLatin1(__DATE__).simplified();
        m_buildDate->setText(date);
        m_copyright->setText(
            QStringLiteral("Copyright (c) %1 Varnholt Systemtechnik GmbH").arg(date.right(4)));
    });
}

void TAboutBox::InternetLinkClick()
{
    gui::guarded("AboutBox::InternetLinkClick", [this] {
        // The address is read from the button, whose text may come from the language file, so it
        // is checked at each click. It needs the scheme http or https and a host; an address
        // written without a scheme makes the click do nothing.
        const QUrl url(m_link->text().trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            url.host().isEmpty())
            return;
        urlOpener()(url);
    });
}

void TAboutBox::setUrlOpener(UrlOpener opener)
{
    // An empty function restores the desktop's own opener, so the stored one can be called without
    // a check.
    urlOpener() = opener ? std::move(opener) : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}
