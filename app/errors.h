#pragma once

#include <QString>
#include <stdexcept>

// An error that leaves an event handler; the runtime's handler wrapper shows
// text() in its error box. Texts are for the user, so they are Chinese.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A user's text as quoted in a message: a long one is cut, so that the box
// stays readable whatever was typed.
inline QString shortened(const QString &text, int max = 40)
{
    return text.size() <= max ? text : text.left(max) + QStringLiteral("…");
}
