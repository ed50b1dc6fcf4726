#pragma once

#include <QString>

// The three web pages that the start screen opens.
namespace weblinks {
inline const QString homePage = QStringLiteral("http://www.lanxi.example/");
inline const QString fortunePage = QStringLiteral("http://www.lanxi.example/suanming/");
inline const QString messageBoard = QStringLiteral("http://blog.example/lanxi/guestbook/");
} // namespace weblinks
