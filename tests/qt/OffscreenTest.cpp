// The window tests run without a display: a widget is drawn on the offscreen
// platform, in the sanitizer build, and its picture holds what was drawn.
#include <QLabel>
#include <QPixmap>
#include <QtTest>

class OffscreenTest : public QObject {
    Q_OBJECT
private slots:
    void drawsAWidgetWithoutADisplay()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QLabel label(QStringLiteral("Tarnel"));
        label.resize(120, 40);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        const QImage picture = label.grab().toImage();
        QCOMPARE(picture.size(), QSize(120, 40) * label.devicePixelRatio());
        // Some pixel differs from the background: the text was drawn.
        const QRgb background = picture.pixel(0, 0);
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = picture.pixel(x, y) != background;
        QVERIFY(drawn);
    }
};

QTEST_MAIN(OffscreenTest)
#include "OffscreenTest.moc"
