#include "tray_badge.h"

#include <QPainter>
#include <QPixmap>

#include "tray_badge_geometry.h"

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
        const BadgeGeometry badge = BadgeGeometryFor(pixmap.width());
        const qreal ring = badge.ring;
        const QRectF dot(badge.left, badge.top, badge.diameter, badge.diameter);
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
