#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

// Chooses an entry of a combo box's list as a user does: opens the list and
// clicks the entry.
void chooseEntry(QComboBox *combo, int index);

// Types text into a combo box's edit field and presses Enter, then moves the
// focus away, as a user who edits the field and leaves it.
void typeIntoEditField(QComboBox *combo, const QString &text);

// `n` characters of dictionary-like text (words, parts of speech, Chinese
// translations), with a line break every 80 characters when asked.
QString dictionaryText(int n, bool lineBreaks);

// The text of a line edit or a plain text box, and setting it with the
// cursor at the end, where a paste goes.
QString textOf(QWidget *box);
void setTextOf(QWidget *box, const QString &text);

// The controls that the Tab key visits, in its order, from first on.
QList<QWidget *> tabOrder(QWidget *first);

// How a widget looked when it was painted: whether it was ever painted
// while disabled, and its background colour at its last paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }

    bool paintedDisabled = false;
    QColor background;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
