/*
 * Loads Splash.bmp from the given folder. When that fails, it draws a 480 by 200 picture instead:
 * a dark background, a grid of small red dots, the program name, and the version text below it.
 */
#include "Splash.h"

#include "model/ProjectSaver.h"

#include <QDir>
#include <QFont>
#include <QPainter>

namespace kavet::app {

QPixmap SplashPicture(const QString& home)
{
    QPixmap picture(QDir(home).filePath(QStringLiteral("Splash.bmp")));
    if (!picture.isNull()) {
        return picture;
    }
    picture = QPixmap(480, 200);
    picture.fill(QColor(0x14, 0x18, 0x20));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x10, 0x10));
    // y runs from 20 to 124 and x from 20 to 452 in steps of 8, giving 14 rows of 55 dots of
    // radius 2.
    for (int y = 20; y < 130; y += 8) {
        for (int x = 20; x < 460; x += 8) {
            painter.drawEllipse(QPoint(x, y), 2, 2);
        }
    }
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(56);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0xff, 0x45, 0x30));
    painter.drawText(QRect(0, 20, 480, 110), Qt::AlignCenter, QStringLiteral("KavetLED"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(14);
    painter.setFont(small);
    painter.setPen(QColor(0xc8, 0xd0, 0xd8));
    painter.drawText(QRect(0, 150, 480, 30), Qt::AlignCenter, QStringLiteral("V") + ProgramVersionText());
    return picture;
}

} // namespace kavet::app
