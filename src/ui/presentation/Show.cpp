/*
 * A frameless, always-on-top tool window holding one button; a click on it posts ShowHideWindow
 * and closes the window.
 */
#include "Show.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Show::Show(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Show"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto *button = new QPushButton(QStringLiteral("\u25A3"), this);
    button->setObjectName(QStringLiteral("btnShow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &Show::showHideWindow);
    // Without a primary screen it is placed as it would be on a 1280 by 1024 screen.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1280, 1024);
    setGeometry(place(screen));
}

// On a 1920 by 1080 screen at the origin this gives x 1840, y 990 and size 40 by 35, so its bottom
// edge lies at 1025.
QRect Show::place(const QRect &screen)
{
    // 80 points from the right edge, 55 from the bottom (screen coordinates grow downwards here).
    return QRect(screen.right() + 1 - 80, screen.bottom() + 1 - 55 - 35, 40, 35);
}

void Show::showHideWindow()
{
    NotificationCenter::defaultCenter()->postNotification(Notify::ShowHideWindow, {}, this);
    close();
}
