// The frame every component shares, shown through the numeric and the bit
// component: layout by label position, valid-state display, the writers'
// rules and the binding.
#include "ComponentFixture.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgNumeric.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

template <class T> T *child(QWidget *component, const char *name)
{
    return component->findChild<T *>(QString::fromLatin1(name));
}

QImage pictureOf(QWidget *component)
{
    return child<QLabel>(component, "status_image_")->pixmap().toImage();
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// A numeric component that counts its re-reads and write-backs.
class CountingNumeric : public TVUND_CfgNumeric {
public:
    explicit CountingNumeric(QWidget *owner) : TVUND_CfgNumeric(owner)
    {
        auto reinit = reinit_method_;
        reinit_method_ = [this, reinit](TVUND_CfgBase *sender) {
            ++reads;
            reinit(sender);
        };
        auto resave = resave_method_;
        resave_method_ = [this, resave](TVUND_CfgBase *sender) {
            ++saves;
            resave(sender);
        };
        auto resize = resize_method_;
        resize_method_ = [this, resize](TVUND_CfgBase *sender) {
            ++layouts;
            resize(sender);
        };
    }
    int reads = 0;
    int saves = 0;
    int layouts = 0;
};

// A bare base: no member installed its methods.
class BareBase : public TVUND_CfgBase {
public:
    using TVUND_CfgBase::TVUND_CfgBase;
};

} // namespace

class BaseTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture = std::make_unique<ComponentFixture>(); }
    void cleanup() { fixture.reset(); }

    void laysOutByLabelPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("image");
        QTest::addColumn<int>("labelSize");
        QTest::addColumn<bool>("radix");
        QTest::newRow("left") << int(lpLeft) << true << 150 << false;
        QTest::newRow("left without image") << int(lpLeft) << false << 150 << false;
        QTest::newRow("right") << int(lpRight) << true << 80 << true;
        QTest::newRow("top, label wider") << int(lpTop) << true << 300 << false;
        QTest::newRow("top, label narrower") << int(lpTop) << true << 40 << true;
        QTest::newRow("bottom") << int(lpBottom) << false << 300 << false;
    }
    void laysOutByLabelPosition()
    {
        QFETCH(int, position);
        QFETCH(bool, image);
        QFETCH(int, labelSize);
        QFETCH(bool, radix);
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpLabelPosition(static_cast<TCmpLabelPosition>(position));
        numeric.SetCmpStatusImageVisible(image);
        numeric.SetCmpLabelSize(labelSize);
        numeric.SetCmpComponentSize(120);
        numeric.SetCmpRadixVisible(radix);
        auto *base = child<QFrame>(&numeric, "component_base_container_");
        auto *label = child<QLabel>(&numeric, "component_label_");
        auto *container = child<QFrame>(&numeric, "component_container_");
        auto *panel = child<QLabel>(&numeric, "radix_panel_");
        auto *status = child<QLabel>(&numeric, "status_image_");
        const int lh = label->height();
        const int ch = container->height();
        QCOMPARE(label->width(), labelSize);
        QCOMPARE(container->width(), 120);
        QCOMPARE(base->x(), image ? 18 : 1);
        QCOMPARE(base->y(), 1);
        QCOMPARE(numeric.height(), base->height() + 2);
        QCOMPARE(numeric.width(), base->x() + base->width() + 1);
        QCOMPARE(panel->y(), (ch - 12) / 2);
        QCOMPARE(panel->isVisibleTo(&numeric), radix);
        switch (position) {
        case lpLeft:
            QCOMPARE(base->height(), ch);
            QCOMPARE(status->y(), (numeric.height() - 16) / 2);
            QCOMPARE(label->pos(), QPoint(1, (ch - lh) / 2));
            QCOMPARE(container->pos(), QPoint(1 + labelSize + 1, 0));
            QCOMPARE(base->width(), container->x() + 120);
            break;
        case lpRight:
            QCOMPARE(base->height(), ch);
            QCOMPARE(container->pos(), QPoint(1, 0));
            QCOMPARE(label->pos(), QPoint(1 + 120 + 5, (numeric.height() - lh) / 2));
            QCOMPARE(base->width(), label->x() + labelSize);
            break;
        case lpTop:
        case lpBottom:
            QCOMPARE(base->height(), lh + ch);
            QCOMPARE(status->y(), (base->height() - 16) / 2);
            QCOMPARE(label->pos(), QPoint(1, position == lpTop ? 0 : ch));
            QCOMPARE(container->pos(), QPoint(1, position == lpTop ? lh : 0));
            QCOMPARE(base->width(), 120 > labelSize ? 1 + 120 : 1 + labelSize);
            break;
        }
        // Without the image the panel is 17 pixels narrower.
        const int wide = numeric.width();
        numeric.SetCmpStatusImageVisible(!image);
        QCOMPARE(numeric.width(), wide + (image ? -17 : 17));
    }

    void showsEachValidState()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpStatusColorStdDiff(0x00FF00);
        auto *label = child<QLabel>(&numeric, "component_label_");
        const QImage outOfRange = QPixmap(QStringLiteral(":/eigene/1")).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage differs = QPixmap(QStringLiteral(":/eigene/2")).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!outOfRange.isNull() && !differs.isNull());

        numeric.displayValidState(1);
        QVERIFY(numeric.autoFillBackground());
        QCOMPARE(numeric.palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(0xF0, 0xE0, 0xE0));
        QCOMPARE(pictureOf(&numeric).convertToFormat(QImage::Format_ARGB32_Premultiplied), outOfRange);

        numeric.displayValidState(2);
        QCOMPARE(numeric.palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xB0));
        QCOMPARE(pictureOf(&numeric).convertToFormat(QImage::Format_ARGB32_Premultiplied), differs);

        for (int state : {0, 7}) {
            numeric.displayValidState(state);
            QVERIFY(!numeric.autoFillBackground());
            QVERIFY(!label->autoFillBackground());
            QVERIFY(isBlank(pictureOf(&numeric)));
        }

        // An image list: its picture of the index, the package's when too short.
        QPixmap blue(16, 16);
        blue.fill(Qt::blue);
        QList<QPixmap> shortList{QPixmap(), blue};
        numeric.SetCmpStatusImageList(&shortList);
        numeric.displayValidState(1);
        QCOMPARE(pictureOf(&numeric).pixelColor(8, 8), QColor(Qt::blue));
        numeric.displayValidState(2);
        QCOMPARE(pictureOf(&numeric).convertToFormat(QImage::Format_ARGB32_Premultiplied), differs);
    }

    // The display keeps what it gave while the state stays: a state shown
    // again, a colour set between two equal states, a palette changed from
    // outside and an image list changed in place still show what they should.
    void aStateShownAgainShowsItsCurrentLook()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        auto *label = child<QLabel>(&numeric, "component_label_");
        const auto image = [](const QPixmap &p) {
            return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const QImage outOfRange = image(QPixmap(QStringLiteral(":/eigene/1")));
        const QImage differs = image(QPixmap(QStringLiteral(":/eigene/2")));
        QPixmap own(16, 16);
        own.fill(Qt::cyan);
        QList<QPixmap> list{QPixmap(), QPixmap(), own};
        QImage cyan = image(own), darkGreen = cyan;
        darkGreen.fill(QColor(Qt::darkGreen));
        const QColor plain = QApplication::palette().color(QPalette::Button);
        const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
        const QColor labelOoR(0xF0, 0xE0, 0xE0), labelDiffers(0xF0, 0xF0, 0xB0);
        struct Step {
            const char *what;
            std::function<void()> before;
            TValidState state;
            QColor panel, label; // label invalid: not filled
            QImage picture;      // null: see-through
        };
        const Step steps[] = {
            {"differs", [&] { numeric.SetCmpStatusColorStdDiff(0x00FF00); }, 2, green, labelDiffers, differs},
            {"valid", nullptr, 0, plain, QColor(), QImage()},
            {"differs again", nullptr, 2, green, labelDiffers, differs},
            {"new colour, same state", [&] { numeric.SetCmpStatusColorStdDiff(0xFF0000); }, 2, blue,
             labelDiffers, differs},
            {"out of range", nullptr, 1, red, labelOoR, outOfRange},
            {"differs after out of range", nullptr, 2, blue, labelDiffers, differs},
            {"painted over from outside",
             [&] {
                 QPalette p = numeric.palette();
                 p.setColor(QPalette::Window, Qt::magenta);
                 numeric.setPalette(p);
             },
             2, blue, labelDiffers, differs},
            {"an image list", [&] { numeric.SetCmpStatusImageList(&list); }, 2, blue, labelDiffers, cyan},
            {"the list changed in place", [&] { list[2].fill(Qt::darkGreen); }, 2, blue, labelDiffers,
             darkGreen},
            {"valid with a list", nullptr, 0, plain, QColor(), QImage()},
        };
        for (const Step &step : steps) {
            if (step.before)
                step.before();
            numeric.displayValidState(step.state);
            const QImage picture = pictureOf(&numeric);
            QVERIFY2(numeric.palette().color(QPalette::Window) == step.panel, step.what);
            QVERIFY2(numeric.autoFillBackground() == (step.state != 0), step.what);
            QVERIFY2(label->autoFillBackground() == step.label.isValid(), step.what);
            if (step.label.isValid())
                QVERIFY2(label->palette().color(QPalette::Window) == step.label, step.what);
            if (step.picture.isNull())
                QVERIFY2(isBlank(picture), step.what);
            else
                QVERIFY2(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied) == step.picture,
                         step.what);
        }
    }

    void writersOfTheCurrentValueDoNothing()
    {
        CountingNumeric numeric(&fixture->form);
        numeric.SetCmpCfgManName("BYTE_U");
        QCOMPARE(numeric.reads, 1);
        const int layouts = numeric.layouts;
        numeric.SetCmpLabelPosition(lpLeft);
        numeric.SetCmpLabelSize(150);
        numeric.SetCmpComponentSize(150);
        numeric.SetCmpComponentHeight(numeric.CmpComponentHeight());
        numeric.SetCmpRadixVisible(false);
        numeric.SetCmpStatusImageVisible(true);
        numeric.SetCmpCfgManEnabled(true);
        numeric.SetCmpCfgManName("BYTE_U");
        QCOMPARE(numeric.layouts, layouts);
        QCOMPARE(numeric.reads, 1);
        QCOMPARE(numeric.saves, 0);
        // An empty name unbinds without reading.
        numeric.SetCmpCfgManName("");
        QCOMPARE(numeric.reads, 1);
        QCOMPARE(numeric.CmpCfgManName(), std::string());
    }

    void writesWhileLoadingOnlyStore()
    {
        CountingNumeric numeric(&fixture->form);
        const int layouts = numeric.layouts;
        numeric.beginLoading();
        numeric.SetCmpLabelSize(60);
        numeric.SetCmpComponentSize(90);
        numeric.SetCmpCfgManEnabled(false);
        QCOMPARE(numeric.layouts, layouts);
        QCOMPARE(numeric.saves, 0);
        numeric.SetCmpCfgManName("BYTE_U");
        numeric.Loaded();
        // Loaded reads once more and lays out once.
        QCOMPARE(numeric.layouts, layouts + 1);
        QCOMPARE(numeric.reads, 2);
        QCOMPARE(child<QFrame>(&numeric, "component_container_")->x(), 1 + 60 + 1);
    }

    void reInitWithoutAMemberGivesFalse()
    {
        BareBase bare(&fixture->form);
        QVERIFY(!bare.reInitFromCongigManager());
        QVERIFY(!bare.refreshProperty());
    }

    void enablingReachesEditorAndArrows()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetEnabled(false);
        QVERIFY(!child<QLineEdit>(&numeric, "edit_")->isEnabled());
        QVERIFY(!child<QToolButton>(&numeric, "button_up_")->isEnabled());
        QVERIFY(!child<QToolButton>(&numeric, "button_down_")->isEnabled());
        numeric.SetEnabled(true);
        QVERIFY(child<QLineEdit>(&numeric, "edit_")->isEnabled());
        QVERIFY(child<QToolButton>(&numeric, "button_down_")->isEnabled());
    }

    void anUnknownKeyFailsAndStaysStored()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        try {
            numeric.SetCmpCfgManName("NO.SUCH.KEY");
            QFAIL("no exception");
        } catch (const EX_VUNDComponent &e) {
            QCOMPARE(QString(e.what()), QStringLiteral("Error in a base component member function"));
        }
        QCOMPARE(numeric.CmpCfgManName(), std::string("NO.SUCH.KEY"));
        QVERIFY(!numeric.reInitFromCongigManager());
        TVUND_CfgBit bit(&fixture->form);
        QVERIFY_THROWS_EXCEPTION(EX_VUNDComponent, bit.SetCmpCfgManName("FLAGS.BIT9"));
    }

private:
    std::unique_ptr<ComponentFixture> fixture;
};

QTEST_MAIN(BaseTest)
#include "BaseTest.moc"
