#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Line icons drawn on a 24 x 24 grid and scaled to their box, so that they stay sharp at
// every size the pictures use.
enum class Icon
{
    Home,
    Entry,
    Categories,
    Accounts,
    Debts,
    Budget,
    Family,
    Tools,
    Data,
    Help,
    Menu,
    Minimise,
    Close,
    Coin,
    Wallet,
    TrendUp,
    TrendDown,
    Pie,
    Tag,
    Backup,
    Restore,
    Export,
    Clear,
    Gamepad,
    Lock,
    User,
};

void drawIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color);
