// The voice list and speaking: the engine layer over espeak-ng in memory
// mode, our voice object, and the voice list of the two speaking screens.
#include "support/fakes.h"
#include "support/widgets.h"

#include "speech/voice.h"

#include <espeak-ng/speak_lib.h>

#include <QAbstractItemView>
#include <QSet>
#include <QTest>

namespace {

// Any identifier that starts with gmw/en counts as English, so regional variants sharing that
// prefix fall into the same group.
bool isEnglish(const QString &id) { return id.startsWith(QLatin1String("gmw/en")); }
// The Chinese group is exactly sit/cmn, any sit/cmn- variant, anything under sit/yue, and exactly
// sit/hak; the ordering check below puts it second.
bool isChinese(const QString &id)
{
    return id == QLatin1String("sit/cmn") || id.startsWith(QLatin1String("sit/cmn-"))
           || id.startsWith(QLatin1String("sit/yue")) || id == QLatin1String("sit/hak");
}

// Copies the item texts in index order, so a whole list can be checked against the engine's
// descriptions with one QCOMPARE.
QStringList entries(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

// Exact-match lookup; the Q_ASSERT stops a debug build when the description is not listed, instead
// of handing -1 on to chooseEntry.
int indexOf(const QComboBox *combo, const QString &description)
{
    const int i = combo->findText(description, Qt::MatchExactly);
    Q_ASSERT(i >= 0);
    return i;
}

} // namespace

// Each slot builds its own program or engine, so no state carries over between slots; the slots
// with a _data twin run once for Form2 and once for Form4.
class SpeechTest : public QObject {
    Q_OBJECT

private:
    // Opens Form2 or Form4 from the start screen and gives its Combo1.
    static QComboBox *open(TestProgram &t, const QString &screen)
    {
        // Looks up the screen by name, opens it, and finds the combo by object name; the result is
        // null if the window has no Combo1, which the last test relies on.
        return t.open(t.runtime().screen(screen)).window()->findChild<QComboBox *>(QStringLiteral("Combo1"));
    }
    // Returns the unique_ptr itself rather than the voice, so a test can check that it is empty
    // once its screen has closed, as well as speak through it.
    static std::unique_ptr<speech::Voice> &speaker(TestProgram &t, const QString &screen)
    {
        return screen == QLatin1String("Form2") ? t.program->form2().Speaker : t.program->form4().Speaker;
    }
    // Form2 returns through Command1 and Form4 through Command2; settling afterwards lets the
    // close finish before the next check looks at Speaker.
    static void back(TestProgram &t, const QString &screen)
    {
        if (screen == QLatin1String("Form2"))
            click(t.program->form2().Command1);
        else
            click(t.program->form4().Command2);
        TestProgram::settle();
    }
    // Adds a "screen" column with one row per speaking screen; every *_data slot in this class
    // calls it.
    static void screens()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("Form2") << "Form2";
        QTest::newRow("Form4") << "Form4";
    }

private slots:
    void engineListsEveryVoiceOnceEnglishFirstThenChinese()
    {
        const QList<speech::VoiceToken> voices = TestSpeech::engine().voices();
        // A count over ten rules out passing with a list that holds only a handful of voices.
        QVERIFY(voices.size() > 10);
        QCOMPARE(voices.first().description, QStringLiteral("English (America)"));

        // Every voice that the engine lists is there, once.
        QSet<QString> ids, engineIds;
        for (const auto &v : voices)
            ids.insert(v.id);
        // The set drops repeats, so equal sizes mean that no id appears twice in the list.
        QCOMPARE(ids.size(), voices.size());
        // espeak_ListVoices(nullptr) gives a null-terminated array of every installed voice; the
        // loop stops at the terminating null, and the v check also covers a null array.
        for (const espeak_VOICE **v = espeak_ListVoices(nullptr); v && *v; ++v)
            engineIds.insert(QString::fromUtf8((*v)->identifier));
        QCOMPARE(ids, engineIds);

        // English, then Chinese, then the rest; the same order at every call.
        int group = 0;
        bool sawChinese = false;
        for (const auto &v : voices) {
            // Groups must never go down: an English voice after a Chinese one gives g = 0 while
            // group is already 1, and the check fails naming that id.
            const int g = isEnglish(v.id) ? 0 : isChinese(v.id) ? 1 : 2;
            QVERIFY2(g >= group, qPrintable(v.id));
            group = g;
            sawChinese = sawChinese || g == 1;
        }
        // Without this, a list with no Chinese voice at all would pass the order check.
        QVERIFY(sawChinese);
        // A second call must give the same tokens in the same order.
        QCOMPARE(TestSpeech::engine().voices(), voices);
    }

    void everyListedVoiceSpeaks()
    {
        speech::EspeakBackend &engine = TestSpeech::engine();
        // clearSpoken before each voice keeps exactly one record per speak, so a voice that
        // records nothing or twice is caught by name.
        for (const auto &v : engine.voices()) {
            engine.clearSpoken();
            // The text mixes a letter and a digit.
            engine.speak(v, QStringLiteral("a 1"));
            QCOMPARE(engine.spoken().size(), 1);
            QVERIFY2(engine.spoken().first().samples > 0, qPrintable(v.id));
        }
    }

    void voiceObjectsKeepTheirOwnVoiceAndFailOnIndexesWithNoVoice()
    {
        TestSpeech backend;
        speech::Voice a(backend), b(backend);
        const speech::Voices voices = a.getVoices();
        // Index of the sit/cmn voice in the collection, or -1; requiring it to be above 0 also
        // proves that it is not the first entry, which is English.
        const int chinese = [&] {
            for (int i = 0; i < voices.count(); ++i) {
                if (voices.item(i).id == QLatin1String("sit/cmn"))
                    return i;
            }
            return -1;
        }();
        QVERIFY(chinese > 0);
        a.setVoice(voices.item(chinese));
        b.setVoice(voices.item(0));

        // Interleaving a, b, a shows that each Voice holds its own choice: had b's setVoice
        // changed a shared engine voice, the third record would be English.
        a.speak(QStringLiteral("你好，世界"), 0);
        b.speak(QStringLiteral("hello"), 0);
        a.speak(QStringLiteral("再见"), 0);
        QCOMPARE(backend.spoken.size(), 3);
        QCOMPARE(backend.spoken[0].voice, voices.item(chinese).description);
        QCOMPARE(backend.spoken[1].voice, QStringLiteral("English (America)"));
        QCOMPARE(backend.spoken[2].voice, voices.item(chinese).description);
        for (const auto &s : backend.spoken)
            QVERIFY(s.samples > 0);

        // -1 and count are the first indexes just outside the valid range 0..count-1.
        QVERIFY_THROWS_EXCEPTION(AppError, voices.item(-1));
        QVERIFY_THROWS_EXCEPTION(AppError, voices.item(voices.count()));
        // A fresh collection at every call: it shows the engine as it is now.
        backend.noVoices = true;
        QCOMPARE(a.getVoices().count(), 0);
        QCOMPARE(voices.count(), backend.engine().voices().size());
    }

    void textGoesToTheEngineAsPlainText()
    {
        speech::EspeakBackend &engine = TestSpeech::engine();
        const speech::VoiceToken english = engine.voices().first();
        // Markup read as text takes much longer than the word it would wrap.
        engine.clearSpoken();
        // If the tags were read as markup, both calls would sound like "yes"; more than twice the
        // samples shows that the tags themselves were spoken.
        engine.speak(english, QStringLiteral("<speak>yes</speak>"));
        engine.speak(english, QStringLiteral("yes"));
        const auto spoken = engine.spoken();
        QCOMPARE(spoken[0].text, QStringLiteral("<speak>yes</speak>"));
        QVERIFY(spoken[0].samples > 2 * spoken[1].samples);
    }

    void aMissingEngineLibraryIsAClearErrorAtTheFirstCall()
    {
        const QString file = QStringLiteral("libespeak-ng-missing.so.1");
        // Building the backend with a library file that does not exist does not throw; the error
        // comes from the calls below.
        speech::EspeakBackend missing(speech::EspeakBackend::Output::Memory, {}, file);
        // Both calls are made on the same object: after voices() has failed, speak() must fail the
        // same way, naming the file and the speech engine.
        for (int call = 0; call < 2; ++call) {
            try {
                if (call == 0)
                    missing.voices();
                else
                    missing.speak({}, QStringLiteral("yes"));
                QFAIL("no error");
            } catch (const AppError &e) {
                QVERIFY2(e.text().contains(file) && e.text().contains(QStringLiteral("语音引擎")), qPrintable(e.text()));
            }
        }
        // The engine itself is untouched.
        QVERIFY(!TestSpeech::engine().voices().isEmpty());
    }

    void withNoEngineLibraryTheSpeakingScreenDoesNotOpen_data() { screens(); }
    void withNoEngineLibraryTheSpeakingScreenDoesNotOpen()
    {
        QFETCH(QString, screen);
        RecordingMessages messages;
        RecordingBrowser browser;
        ScriptedRandom random;
        speech::EspeakBackend missing(speech::EspeakBackend::Output::Memory, {},
                                      QStringLiteral("libespeak-ng-missing.so.1"));
        // The program gets the recording message box, browser and random source plus the backend
        // that cannot load, so only the engine fails.
        Program program({&messages, &browser, &random, &missing});
        // An empty end action keeps the test process running should the program decide to end.
        program.runtime().setEndAction([] {});
        program.start();
        MainForm &m = program.main();
        // Image2 on the start screen opens Form2 and Image4[0] opens Form4.
        click(screen == QLatin1String("Form2") ? m.Image2.data() : m.Image4[0].data());
        TestProgram::settle();
        // Exactly one message, naming the library file; the screen stays unloaded while the start
        // screen stays loaded.
        QCOMPARE(messages.errors.size(), 1);
        QVERIFY2(messages.errors.first().contains(QStringLiteral("libespeak-ng-missing.so.1")),
                 qPrintable(messages.errors.first()));
        QVERIFY(!program.runtime().screen(screen).isLoaded());
        QVERIFY(m.isLoaded());
    }

    void loadFillsTheListAndSelectsEntryZeroAfresh_data() { screens(); }
    void loadFillsTheListAndSelectsEntryZeroAfresh()
    {
        QFETCH(QString, screen);
        TestProgram t;
        t.program->start();
        // The expected list is the engine's own descriptions in the engine's order; the combo must
        // match it entry for entry.
        QStringList expected;
        for (const auto &v : TestSpeech::engine().voices())
            expected << v.description;

        QComboBox *combo = open(t, screen);
        QVERIFY2(t.messages.errors.isEmpty(), qPrintable(t.messages.errors.join('\n')));
        QVERIFY(combo->isEditable());
        QCOMPARE(entries(combo), expected);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->currentText(), QStringLiteral("English (America)"));
        // Loading also sets the voice: the speaker starts on entry 0, not just the combo.
        QCOMPARE(speaker(t, screen)->voice().description, expected.first());

        // A choice lasts until the return; the next opening builds the list anew.
        chooseEntry(combo, 3);
        // Choosing entry 3 changes the speaker at once; after returning, Speaker is empty, and the
        // reopened screen starts again at entry 0 rather than at 3.
        QCOMPARE(speaker(t, screen)->voice().description, expected.at(3));
        back(t, screen);
        QVERIFY(!speaker(t, screen));
        combo = open(t, screen);
        QCOMPARE(entries(combo), expected);
        QCOMPARE(combo->currentIndex(), 0);
        // Speaking after the reopening records the first voice, so the earlier choice of entry 3
        // did not survive anywhere.
        speaker(t, screen)->speak(QStringLiteral("hello"), 0);
        QCOMPARE(t.speech.spoken.last().voice, expected.first());
        QVERIFY(t.speech.spoken.last().samples > 0);
    }

    void aChoiceAppliesToTheNextSpeechOnItsOwnScreenOnly()
    {
        TestProgram t;
        t.program->start();
        // Both screens are open at once, so a shared speaker between them would show up below.
        QComboBox *list2 = open(t, QStringLiteral("Form2"));
        QComboBox *list4 = open(t, QStringLiteral("Form4"));
        const int chinese = indexOf(list2, QStringLiteral("Chinese (Mandarin, latin as English)"));

        chooseEntry(list2, chinese);
        QCOMPARE(list2->currentIndex(), chinese);
        t.program->form2().Text1->setPlainText(QStringLiteral("你好"));
        // Command2 on Form2 speaks what Text1 holds, with the voice chosen in Combo1.
        click(t.program->form2().Command2);
        // Form4 was never given a choice, so it must still speak English even though Form2 has
        // just switched to Mandarin.
        t.program->form4().Speaker->speak(QStringLiteral("hello"), 0);
        QCOMPARE(t.speech.spoken.size(), 2);
        QCOMPARE(t.speech.spoken[0].voice, QStringLiteral("Chinese (Mandarin, latin as English)"));
        QCOMPARE(t.speech.spoken[0].text, QStringLiteral("你好"));
        QVERIFY(t.speech.spoken[0].samples > 0);
        QCOMPARE(t.speech.spoken[1].voice, QStringLiteral("English (America)"));

        // The other way round: Form4's choice leaves Form2 on Mandarin.
        chooseEntry(list4, 1);
        QCOMPARE(t.program->form4().Speaker->voice().description, list4->itemText(1));
        QCOMPARE(t.program->form2().Speaker->voice().description, list2->itemText(chinese));
    }

    void typingInTheEditFieldChangesNoVoice()
    {
        TestProgram t;
        t.program->start();
        QComboBox *combo = open(t, QStringLiteral("Form2"));
        const int count = combo->count();
        // The combo is editable, but none of these texts, not even the exact text of entry 2 or
        // the start of an entry, may add an item, move the index or change the voice.
        typeIntoEditField(combo, combo->itemText(2)); // the very text of another entry
        typeIntoEditField(combo, QStringLiteral("Chinese (Ca")); // the start of an entry
        typeIntoEditField(combo, QStringLiteral("VW Lily"));
        QCOMPARE(combo->count(), count);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(t.program->form2().Speaker->voice().description, QStringLiteral("English (America)"));
        QVERIFY(t.messages.errors.isEmpty());
    }

    void anIndexWithNoVoiceBehindItIsAnError()
    {
        TestProgram t;
        t.program->start();
        QComboBox *combo = open(t, QStringLiteral("Form2"));
        Form2 &f = t.program->form2();

        // No entry selected.
        combo->setCurrentIndex(-1);
        // runtime().handle runs the handler the way an event would, so an error ends up as a
        // recorded message instead of escaping the test.
        t.runtime().handle([&] { f.onCombo1Click(); });
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY(t.messages.errors.last().contains(QLatin1String("-1")));

        // The voices went away while the screen was open: the list stays, the choice fails.
        t.speech.noVoices = true;
        chooseEntry(combo, 1);
        QCOMPARE(t.messages.errors.size(), 2);
        QCOMPARE(combo->count(), TestSpeech::engine().voices().size());
        QCOMPARE(f.Speaker->voice().description, QStringLiteral("English (America)"));
        QVERIFY(f.isLoaded());
    }

    void theReadAloudLabelNamesTheVoiceThatReadsChinese()
    {
        TestProgram t;
        t.program->start();
        QComboBox *combo = open(t, QStringLiteral("Form2"));
        Form2 &f = t.program->form2();
        const QString prefix = QStringLiteral("要朗读中文请选择");
        QVERIFY(f.Label1->text().startsWith(prefix));
        // The label is the prefix followed by a voice description, and that description must be an
        // exact entry in the combo.
        const QString named = f.Label1->text().mid(prefix.size());
        const int entry = combo->findText(named, Qt::MatchExactly);
        QVERIFY2(entry >= 0, qPrintable(named));

        const QString chinese = QStringLiteral("你好，我们今天学习英语。");
        chooseEntry(combo, entry);
        f.Text1->setPlainText(chinese);
        // Command2 speaks Text1 with the named voice; the record must carry both that voice and
        // the Chinese text unchanged.
        click(f.Command2);
        QVERIFY2(t.messages.errors.isEmpty(), qPrintable(t.messages.errors.join('\n')));
        QCOMPARE(t.speech.spoken.size(), 1);
        QCOMPARE(t.speech.spoken[0].voice, named);
        QCOMPARE(t.speech.spoken[0].text, chinese);
        QVERIFY(t.speech.spoken[0].samples > 0);
        // The engine's Mandarin voice.
        QString id;
        // The description is mapped back to an engine id, which must be sit/cmn or one of its
        // variants.
        for (const auto &v : TestSpeech::engine().voices())
            if (v.description == named)
                id = v.id;
        QVERIFY2(id == QLatin1String("sit/cmn") || id.startsWith(QLatin1String("sit/cmn-")), qPrintable(id));
    }

    void theOpenListShowsEveryNameWhole_data() { screens(); }
    void theOpenListShowsEveryNameWhole()
    {
        QFETCH(QString, screen);
        TestProgram t;
        t.program->start();
        QComboBox *combo = open(t, screen);
        const QSize field = combo->size();
        // The fields have fixed sizes, 121×20 on Form2 and 129×20 on Form4.
        QCOMPARE(field, screen == QLatin1String("Form2") ? QSize(121, 20) : QSize(129, 20));
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        int widest = 0;
        // Each entry's width is the larger of the view's size hint and the bare text advance in
        // the combo's font; the open list's viewport must be at least as wide as the widest entry.
        for (int i = 0; i < combo->count(); ++i) {
            const QModelIndex entry = list->model()->index(i, 0);
            widest = std::max(widest, list->sizeHintForIndex(entry).width());
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        }
        QVERIFY2(list->viewport()->width() >= widest,
                 qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(widest)));
        // The widest name is wider than the field, so the popup has to be wider than the combo
        // itself; closing the popup must leave the field at its original size.
        QVERIFY(widest > field.width()); // the names are longer than the field
        combo->hidePopup();
        QCOMPARE(combo->size(), field);
    }

    void withNoVoiceTheScreenDoesNotOpenAndTheStartScreenGoesOn_data() { screens(); }
    void withNoVoiceTheScreenDoesNotOpenAndTheStartScreenGoesOn()
    {
        QFETCH(QString, screen);
        TestProgram t;
        t.speech.noVoices = true;
        t.program->start();
        MainForm &m = t.program->main();
        click(screen == QLatin1String("Form2") ? m.Image2.data() : m.Image4[0].data());
        TestProgram::settle();
        // One error mentioning speech; the screen is not loaded, the start screen is the only
        // visible window, and endCount 0 shows that the program did not end.
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY2(t.messages.errors.first().contains(QStringLiteral("语音")), qPrintable(t.messages.errors.first()));
        QVERIFY(!t.runtime().screen(screen).isLoaded());
        QCOMPARE(TestProgram::visibleWindows(), QList<QWidget *>{m.window()});
        QCOMPARE(t.endCount, 0);

        // Image7 opening Form3 shows that the start screen still works after the failure.
        click(m.Image7);
        QVERIFY(t.program->form3().isLoaded());
        // With voices back, the same screen opens and no second error is recorded, so the failure
        // left nothing behind.
        t.speech.noVoices = false;
        QVERIFY(open(t, screen));
        QCOMPARE(t.messages.errors.size(), 1);
    }
};

// QTEST_MAIN builds a full QApplication, which the combos and popups need.
QTEST_MAIN(SpeechTest)
#include "tst_speech.moc"
