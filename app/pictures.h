#pragma once

#include <QString>

// The program's pictures, compiled in from resources/pictures/.
namespace pictures {
inline const QString startBackground = QStringLiteral(":/pictures/main.jpg");
inline const QString roomBackground = QStringLiteral(":/pictures/room.jpg");
inline const QString readAloudBackground = QStringLiteral(":/pictures/readaloud.jpg");
inline const QString aboutBackground = QStringLiteral(":/pictures/about.jpg");
// Button pictures of the start screen's Image1 to Image7; exitButton serves
// Image8 and the about page's Image1.
inline QString button(int index) { return QStringLiteral(":/pictures/button%1.jpg").arg(index); }
inline const QString exitButton = QStringLiteral(":/pictures/exit.jpg");
inline const QString icon = QStringLiteral(":/pictures/icon.ico");
} // namespace pictures
