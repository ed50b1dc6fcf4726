#include "screens/form4.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "screens/speaking.h"
#include "screens/textguard.h"
#include "wordstore/wordstore.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QFont quizFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(20.25);
    return font;
}

// How a text sits in a quiz box: the font to draw it in and the baseline,
// counted from the box's top.
struct Fit {
    QFont font;
    int baseline;
};

// Puts the text's own ink in the middle of a box `height` pixels high, with
// at least one clear row above and below, so that no letter touches an edge:
// the Song stand-ins' line boxes are taller than the box, and words differ
// (descenders, accents, Chinese). A text whose ink is taller than the box
// leaves room for is drawn just as much smaller as it needs.
Fit fitInBox(const QString &text, int height)
{
    QFont font = quizFont();
    // The box shows a few dozen characters: measuring the start is enough,
    // and keeps a huge paste quick.
    const QString shown = text.left(256);
    if (shown.trimmed().isEmpty()) {
        const QFontMetrics m(font);
        return {font, (height - m.height()) / 2 + m.ascent()};
    }
    for (;;) {
        const QFontMetrics m(font);
        const QRect ink = m.tightBoundingRect(shown);
        const int pixels = QFontInfo(font).pixelSize();
        if (ink.height() <= height - 2 || pixels <= 8)
            return {font, std::max(1, (height - ink.height()) / 2) - ink.top()};
        font.setPixelSize(pixels - 1);
    }
}

void setBackground(QWidget &widget, const QColor &colour)
{
    QPalette p = widget.palette();
    p.setColor(widget.backgroundRole(), colour);
    widget.setPalette(p);
}

// An option button that takes a click anywhere on its coloured bar, not
// only on its mark and caption, and that sets its caption clear of the
// bar's edges.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear(); // the mark only; the caption follows
        p.drawControl(QStyle::CE_RadioButton, opt);
        opt.text = caption;
        const QRect label = style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, this);
        // Measured once for each caption, not at every paint.
        if (caption != m_fitted || !m_fit) {
            m_fitted = caption;
            m_fit = fitInBox(caption, height());
        }
        const Fit &fit = *m_fit;
        p.setClipRect(label);
        p.setFont(fit.font);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // From the label's left edge: a long caption shows its start.
        p.drawText(QPoint(label.left(), fit.baseline), caption);
    }

private:
    QString m_fitted;
    std::optional<Fit> m_fit;
};

// floor(r × n + offset), kept within lo..hi however close r comes to 1.
qint64 draw(double r, qint64 n, qint64 offset, qint64 lo, qint64 hi)
{
    const auto v = static_cast<qint64>(std::floor(r * static_cast<double>(n))) + offset;
    return std::clamp(v, lo, hi);
}

} // namespace

Form4::Form4(Runtime &runtime) : Screen(runtime, QStringLiteral("Form4")) {}

QColor Form4::optionColour() { return QColor(255, 192, 192); }
QColor Form4::rightColour() { return QColor(0, 255, 0); }
QColor Form4::wrongColour() { return QColor(255, 0, 0); }

QWidget *Form4::build()
{
    auto *w = new FormWindow(QStringLiteral("单词游戏：）岚溪软件"), FormWindow::Frame::FixedDialog,
                             twRect(7035, 3825, 9345, 5625));
    w->setBackgroundPicture(pictures::roomBackground);
    // The close box unloads the screen without the exit button's steps.
    w->setCloseAction([this] { runtime().handle([this] { runtime().unload(*this); }); });

    Text1 = laidOut(new QLineEdit(w), "Text1", twRect(1785, 480, 5775, 405));
    Text1->setFrame(false);
    // The word is shown and spoken as stored; too long a text is refused.
    textguard::limitLength(Text1, textguard::lineLimit, runtime().messages());
    Text1->setFont(quizFont());
    // Each word's letters sit clear of the box's edges.
    Text1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto place = [edit = Text1.data()](const QString &text) {
        const Fit fit = fitInBox(text, edit->height());
        edit->setFont(fit.font);
        // With top alignment the edit puts its line one pixel below its top margin.
        edit->setTextMargins(0, fit.baseline - QFontMetrics(fit.font).ascent() - 1, 0, 0);
    };
    place(QString());
    QObject::connect(Text1, &QLineEdit::textChanged, Text1, place);
    QPalette red = Text1->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    Text1->setPalette(red);

    m_options = new QButtonGroup(w);
    auto option = [&](const char *name, int top) {
        auto *o = laidOut(new OptionButton(w), name, twRect(1785, top, 5775, 405));
        o->setFont(quizFont());
        o->setAutoFillBackground(true);
        setBackground(*o, optionColour());
        m_options->addButton(o);
        return o;
    };
    Option3 = option("Option3", 1680);
    Option2 = option("Option2", 2520);
    Option1 = option("Option1", 3360);

    Command1 = laidOut(new QPushButton(QStringLiteral("开始"), w), "Command1", twRect(3045, 4680, 1215, 495));

    Command2 = laidOut(new QPushButton(QStringLiteral("退出"), w), "Command2", twRect(5085, 4680, 1215, 495));

    Combo1 = speaking::newVoiceList(w, twRect(7080, 4680, 1935, 300));

    QWidget *order[] = {Command1, Command2, Option1, Option2, Option3, Text1, Combo1};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    on(Command1.data(), &QPushButton::clicked, [this] { onCommand1Click(); });
    on(Command2.data(), &QPushButton::clicked, [this] { onCommand2Click(); });
    on(Option1.data(), &QRadioButton::clicked, [this] { onOption1Click(); });
    on(Option2.data(), &QRadioButton::clicked, [this] { onOption2Click(); });
    on(Option3.data(), &QRadioButton::clicked, [this] { onOption3Click(); });
    on(Combo1.data(), &QComboBox::activated, [this] { onCombo1Click(); });

    Command1->setFocus();
    return w;
}

void Form4::onLoad()
{
    speaking::loadVoiceList(Speaker, runtime().speech(), *Combo1);
    // Selecting entry 0 is a Click like the user's: it sets the voice.
    onCombo1Click();
}

void Form4::onCombo1Click()
{
    speaking::chooseVoice(Speaker.get(), *Combo1);
}

void Form4::onCommand1Click()
{
    // The last answer's colours go first, whatever fails later in the turn.
    for (QRadioButton *o : {Option1.data(), Option2.data(), Option3.data()})
        setBackground(*o, optionColour());

    RandomSource &random = runtime().random();
    // Every row with two rows after it is equally likely to be asked.
    const wordstore::QuizRows rows =
        wordstore::readQuizRows([&random](qint64 n) { return draw(random.next(), n - 2, 0, 0, n - 3); });
    // A word longer than the box can lay out would freeze the turn.
    if (rows.word.size() > textguard::lineLimit)
        throw AppError(QStringLiteral("单词“%1”太长（%2 个字符），无法显示：单词框最多显示 %3 个字符。")
                           .arg(shortened(rows.word))
                           .arg(rows.word.size())
                           .arg(textguard::lineLimit));
    Text1->setText(rows.word);
    // Show the word's start, not its end, when it is wider than the box.
    Text1->setCursorPosition(0);

    const qint64 c = draw(random.next(), 3, 1, 1, 3);
    const QString *captions[3][3] = {
        {&rows.right, &rows.next, &rows.afterNext},
        {&rows.next, &rows.right, &rows.afterNext},
        {&rows.afterNext, &rows.next, &rows.right},
    };
    Option1->setText(*captions[c - 1][0]);
    Option2->setText(*captions[c - 1][1]);
    Option3->setText(*captions[c - 1][2]);
    CorrectAnswer = rows.right;

    // What is spoken is what the box shows.
    speaking::speakWithButtonDisabled(*Command1, Speaker.get(), SpeakFlags, [this] { return Text1->text(); });
}

void Form4::onCommand2Click()
{
    runtime().screenReturn(*this);
}

void Form4::onOption1Click()
{
    checkAnswer(*Option1);
}

void Form4::onOption2Click()
{
    checkAnswer(*Option2);
}

void Form4::onOption3Click()
{
    checkAnswer(*Option3);
}

void Form4::checkAnswer(QRadioButton &option)
{
    // Exact: same UTF-16 code units, letter case and blanks count.
    const bool right = option.text() == CorrectAnswer;
    setBackground(option, right ? rightColour() : wrongColour());
    // The speech holds the one thread: show the colour while it is heard.
    option.repaint();
    speaking::speak(Speaker.get(), right ? QStringLiteral("yes") : QStringLiteral("no"), SpeakFlags);
    // No option stays selected, so that any can be clicked again; an
    // exclusive group keeps one checked unless it is let go for a moment.
    m_options->setExclusive(false);
    option.setChecked(false);
    m_options->setExclusive(true);
}

void Form4::release()
{
    Speaker.reset();
}
