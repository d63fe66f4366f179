#include "tray_badge.h"

#include <QPainter>
#include <QPixmap>

namespace host {
namespace {

// The sizes tray hosts ask for, so none has to scale a badge down to a blur.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};

}  // namespace

QIcon BadgedIcon(const QIcon& icon, const QColor& colour) {
    QIcon badged;
    for (int size : kSizes) {
        QPixmap pixmap = icon.pixmap(size, size);
        if (pixmap.isNull()) continue;
        pixmap.setDevicePixelRatio(1.0);
        const int side = pixmap.width();
        // Under half the icon, so the logo stays recognisable; a white ring
        // keeps the dot apart from the logo's own colours.
        const qreal diameter = side * 0.45;
        const qreal ring = qMax<qreal>(1.0, side / 16.0);
        const QRectF dot(side - diameter, side - diameter, diameter, diameter);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot);
        painter.setBrush(colour);
        painter.drawEllipse(dot.adjusted(ring, ring, -ring, -ring));
        painter.end();
        badged.addPixmap(pixmap);
    }
    return badged;
}

}  // namespace host
