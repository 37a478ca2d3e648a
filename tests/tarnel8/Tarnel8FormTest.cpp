// The Tarnel 8 form through its tool manager, in the test's own process: a
// configuration manager over the shipped layout, the language reader of a
// language file and the components' link, as a package has them.
#include "Tarnel8FormPackage.h"

#include "TarnelImage.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace {

// The start mode decides what is enabled on the Control page and what its diagram shows; the stop
// mode decides whether the time-out is shown. Most tests below drive these two keys.
constexpr const char *startMode = "tarnel_measurement.control.position.start_mode";
constexpr const char *stopMode = "tarnel_measurement.control.position.stop_mode";

} // namespace

// Covers the path from the tool manager to the form and back: the tab entry makes the form, an
// edit goes through its component to the configuration manager, and the manager's notification
// redraws the pages concerned. The onPageStep and onInit hooks record those steps, and they are
// set after the preparing writes so that they see the tested action alone.
class Tarnel8FormTest : public QObject {
    Q_OBJECT
private slots:
    void theTabEntryMakesTheFormWithTheControlPage()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        QVERIFY(form);
        QVERIFY(p.graphic->formOpen());
        QCOMPARE(form->objectName(), QStringLiteral("DeviceGraphicalConfig"));
        QCOMPARE(form->versionNumber(), 100);
        QCOMPARE(int(form->versionClass()), 1);
        QVERIFY(!form->busy());
        // Tabs shown: Control, Logging, Sensor, Switch and Communication.
        QStringList shown;
        // Pages that this device does not use stay in the page control with their tab hidden.
        // Counting the pages would therefore not tell what the user sees.
        for (int i = 0; i < form->GraphicConfigPageControl->count(); ++i)
            if (form->GraphicConfigPageControl->isTabVisible(i))
                shown << form->GraphicConfigPageControl->widget(i)->objectName();
        QCOMPARE(shown, (QStringList{"Control", "Logging", "Sensor", "Switch1", "Communication"}));
        QCOMPARE(form->PositionControlActivation->CmpCfgManName(), std::string(startMode));
        QCOMPARE(form->ControlTimeout->CmpCfgManName(),
                 std::string("tarnel_measurement.control.position.polling_timeout"));
        QVERIFY(form->VelocityControlGroupBox->isHidden());
    }

    // The start column enables the stop mode for values other than 0. The time-out shows for stop
    // modes 2 and 3, the two that involve it, and does so even when the start is off, as the row
    // with 0 and 3 proves.
    void controlPageFollowsStartAndStopMode_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<bool>("timeout");
        QTest::newRow("off, none") << "0"
                                   << "0" << false << false;
        QTest::newRow("automatic, command") << "1"
                                            << "1" << true << false;
        QTest::newRow("command, time-out") << "2"
                                           << "2" << true << true;
        QTest::newRow("off, command or time-out") << "0"
                                                  << "3" << false << true;
        QTest::newRow("sensor, sensor") << "3"
                                        << "4" << true << false;
    }
    void controlPageFollowsStartAndStopMode()
    {
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(bool, startOn);
        QFETCH(bool, timeout);
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        // Through the manager: its change notification redraws the page.
        p.set(startMode, start.toStdString());
        p.set(stopMode, stop.toStdString());
        QCOMPARE(form->PositionControlDeactivation->isEnabled(), startOn);
        QCOMPARE(form->PositionControlDecodeSymbolImage->isEnabled(), startOn);
        QCOMPARE(!form->ControlTimeout->isHidden(), timeout);
        QCOMPARE(!form->ControlTimeoutUnit->isHidden(), timeout);
        QCOMPARE(!form->ControlPositionBevel0->isHidden(), timeout);
        // The group grows by 50 pixels, from 205 to 255, to make room for the time-out line.
        QCOMPARE(form->ControlGroupBox->height(), timeout ? 255 : 205);
    }

    void anInvalidValueMarksTheTabAndADifferenceDoesNot()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        // The device's image starts empty: a time-out of 0 lies below its minimum.
        QCOMPARE(form->tabImageIndex(form->Control), 0);
        // Any key would redraw, but this one also removes the fault. From here the test goes out
        // of the error and back twice, to show that the mark is taken away as well as set.
        p.set("tarnel_measurement.control.position.polling_timeout", "1000");
        QCOMPARE(form->tabImageIndex(form->Control), -1);
        p.set(startMode, "2"); // differs from the standard only
        QCOMPARE(form->tabImageIndex(form->Control), -1);
        p.set("tarnel_measurement.control.position.polling_timeout", "5"); // below its minimum 10
        QCOMPARE(form->tabImageIndex(form->Control), 0);
        p.set("tarnel_measurement.control.position.polling_timeout", "1000");
        QCOMPARE(form->tabImageIndex(form->Control), -1);
    }

    void anEditWritesThroughTheComponentAndTheNotificationRedraws()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        // Starting at 0 gives the key press a known result: one step down selects entry 1.
        p.set(startMode, "0");
        QVERIFY(!form->PositionControlDeactivation->isEnabled());
        QStringList steps;
        form->onPageStep = [&steps](const char *step) { steps << QString::fromLatin1(step); };
        // The component wraps a combo box. The key goes to that inner widget, so the test takes
        // the same way as a user's input and does not bypass the component.
        auto *combo = form->PositionControlActivation->findChild<QComboBox *>();
        QVERIFY(combo);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(p.actual(startMode), std::string("1"));
        QVERIFY(form->PositionControlDeactivation->isEnabled());
        // One change of the start mode redraws two pages, the Sensor page first. The list also
        // proves that neither is redrawn twice.
        QCOMPARE(steps, (QStringList{"DisplayPageSensor", "DisplayPageControl"}));
    }

    // The diagram shows the start mode and where the boxes are: a stop-mode
    // key leaves it as drawn; a start-mode key, or a canvas painted over,
    // draws it again.
    void theControlDiagramIsDrawnAgainOnlyWhenItChanges()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(startMode, "1");
        p.set(stopMode, "1");
        TarnelImage *image = form->PositionControlImage;
        // A deep copy, as later painting happens in the canvas itself and would otherwise be
        // compared with itself.
        const QImage on = image->canvasImage().copy();
        // The cache key of a QImage changes when the image is altered, so an equal key later means
        // that nothing was painted. Comparing pixels could not tell this from a repaint with the
        // same result.
        const qint64 drawn = image->canvasImage().cacheKey();
        QTest::keyClick(form->PositionControlDeactivation->findChild<QComboBox *>(), Qt::Key_Down);
        QCOMPARE(p.actual(stopMode), std::string("2"));
        // Shows that the page was redrawn for the new stop mode, so the unchanged key below means
        // a skipped diagram and not a skipped page.
        QVERIFY(!form->ControlTimeout->isHidden());
        QCOMPARE(image->canvasImage().cacheKey(), drawn);
        QTest::keyClick(form->PositionControlActivation->findChild<QComboBox *>(), Qt::Key_Up);
        QCOMPARE(p.actual(startMode), std::string("0"));
        const QImage off = image->canvasImage().copy();
        QVERIFY(off != on);
        // Wipes the canvas behind the form's back. The stop-mode change that follows would
        // normally leave the diagram as it is, but here it has to bring the lost drawing back.
        image->canvasImage().fill(Qt::transparent);
        p.set(stopMode, "1");
        QVERIFY(image->canvasImage() == off);
    }

    void theSymbolsSwitchPages()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        form->show();
        QTabWidget *pages = form->GraphicConfigPageControl;
        p.set(startMode, "0");
        pages->setCurrentWidget(form->Control);
        QTest::mouseClick(form->PositionControlDecodeSymbolImage, Qt::LeftButton);
        QCOMPARE(pages->currentWidget(), form->Control); // disabled while the start is off
        p.set(startMode, "1");
        QTest::mouseClick(form->PositionControlDecodeSymbolImage, Qt::LeftButton);
        QCOMPARE(pages->currentWidget(), form->Logging);
        // The velocity group is hidden on this form, so there is no symbol to click and the
        // handler is called directly.
        form->VelocityControlDecodeSymbolImageClick();
        QCOMPARE(pages->currentWidget(), form->VelocityLogging);
    }

    void aRefusedWriteRedrawsThePageOfTheParameter()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(startMode, "1");
        QStringList steps;
        form->onPageStep = [&steps](const char *step) { steps << QString::fromLatin1(step); };
        // The manager refuses the text and so sends no change notification. The form redraws the
        // page itself, which puts the stored value back into the editor.
        form->SetConfigParameterValue(form->FindConfigParameter(startMode), "not a number");
        QCOMPARE(steps, (QStringList{"DisplayPageSensor", "DisplayPageControl"}));
        QCOMPARE(p.actual(startMode), std::string("1"));
        steps.clear();
        form->SetConfigParameterValue(form->FindConfigParameter(startMode), "2");
        QCOMPARE(p.actual(startMode), std::string("2"));
        // Redrawn once, by the change notification.
        QCOMPARE(steps, (QStringList{"DisplayPageSensor", "DisplayPageControl"}));
    }

    void notificationsReachTheFormOnTheWindowThread()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        int inits = 0;
        form->onInit = [&inits] { ++inits; };
        // Posted from the window's own thread, the message is handled before post() returns, so
        // the count can be checked at once.
        NotificationBase::post(false, NotificationMsgBase::KindLoaded, 0, "");
        QCOMPARE(inits, 1);

        QThread *seenOn = nullptr;
        form->onPageStep = [&seenOn](const char *) { seenOn = QThread::currentThread(); };
        std::thread worker(
            [] { NotificationBase::post(false, NotificationMsgBase::KindParameterChanged, 0, stopMode); });
        // Joining first is possible because post() on another thread does not wait for the form:
        // the window thread is blocked here and could not answer. QTRY_VERIFY then runs the event
        // loop until the step arrives.
        worker.join();
        QTRY_VERIFY(seenOn != nullptr);
        QCOMPARE(seenOn, qApp->thread());
    }

    void afterFormCloseTheNextEntryMakesANewForm()
    {
        Package p;
        // A QPointer turns null when its object is destroyed, so it can be tested after the form
        // is gone.
        QPointer<TGraphicConfigTarnel8Form> first = p.form();
        first->close();
        QVERIFY(!p.graphic->formOpen());
        // The manager counts the form as closed at once, but the object goes later, from the event
        // loop; hence the waiting form of the check.
        QTRY_VERIFY(!first);
        p.pages.setCurrentIndex(0);
        p.graphic->ActivateTabSheet();
        QVERIFY(p.form());
        QVERIFY(p.graphic->formOpen());
    }

    void aVersionTextWithoutNumberStillOpensTheForm()
    {
        Package p("Valve");
        QVERIFY(p.form());
        // With no number to read the version is -1, and the form must still finish opening, which
        // is what busy() confirms.
        QCOMPARE(p.form()->versionNumber(), -1);
        QVERIFY(!p.form()->busy());
    }

    void captionsInTheirOrderAndTheirFallbacks()
    {
        Package p("TARNEL8V0100", std::string(KEL_FIXTURE_DIR) + "/lang/tarnel8_form_part.txt", 0);
        TGraphicConfigTarnel8Form *form = p.form();
        QTabWidget *pages = form->GraphicConfigPageControl;
        QCOMPARE(form->windowTitle(), QStringLiteral("Tarnel 8 form"));
        QCOMPARE(pages->tabText(pages->indexOf(form->Control)), QStringLiteral("Control page"));
        // A key neither the layout nor the file answers shows itself.
        QCOMPARE(form->PositionControlActivationLabel->text().toLower(),
                 QStringLiteral("tarnel_measurement.control.start_mode"));
        QCOMPARE(form->LoggingPresetLabel->text().toLower(),
                 QStringLiteral("tarnel_measurement.value_logging.preset"));
        QCOMPARE(form->Switch1PortImage->toolTip(), QStringLiteral("Switch page"));
        // Running the language step again has to replace the texts and not add to them; otherwise
        // the menu entry would collect dots or move from its place.
        form->InitLanguageExecute();
        form->InitLanguageExecute();
        QCOMPARE(form->OutputHeaderPopupMenu->actions().at(1)->text(), QStringLiteral("Character..."));
    }

    void everyCaptionHasATextInEachLanguage()
    {
        for (const char *language : {"de", "eng", "fr"}) {
            Package p("TARNEL8V0100",
                      std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg");
            TGraphicConfigTarnel8Form *form = p.form();
            QStringList keys;
            // Looks for captions that are still keys: a dot without a space, or an underscore.
            // "Character..." passes through the exception for trailing dots, while
            // "tarnel_measurement.value_logging.preset" is caught by both tests and listed twice.
            const auto check = [&keys](const QString &text) {
                if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(' ')) &&
                    !text.endsWith("..."))
                    keys << text;
                if (text.contains(QLatin1Char('_')))
                    keys << text;
            };
            check(form->windowTitle());
            for (int i = 0; i < form->GraphicConfigPageControl->count(); ++i)
                if (form->GraphicConfigPageControl->isTabVisible(i))
                    check(form->GraphicConfigPageControl->tabText(i));
            for (QLabel *label : form->findChildren<QLabel *>())
                check(label->text());
            for (QGroupBox *box : form->findChildren<QGroupBox *>())
                check(box->title());
            for (QMenu *menu : form->findChildren<QMenu *>())
                for (QAction *item : menu->actions())
                    check(item->text());
            for (QComboBox *combo : form->findChildren<QComboBox *>())
                for (int i = 0; i < combo->count(); ++i)
                    check(combo->itemText(i));
            // The check comes after the whole form has been searched, so a failure names the
            // language and the full list of its untranslated keys.
            QVERIFY2(keys.isEmpty(), qPrintable(QString::fromLatin1(language) + ": " + keys.join(", ")));
        }
    }
};

QTEST_MAIN(Tarnel8FormTest)
#include "Tarnel8FormTest.moc"
